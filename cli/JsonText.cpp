#include "JsonText.h"

TJson JsonRanges(const std::vector<TByteRange>& Ranges)
{
    TJson List = TJson::array();
    for (const TByteRange& Range : Ranges)
        List.push_back({{"offset", Range.Offset}, {"length", Range.Length}});
    return List;
}
