#include "DroppedData.h"

#include <cstdio>

std::string DroppedDataReason(std::int32_t DataEnd, std::int32_t Extent, bool S3Mode)
{
    if (DataEnd <= Extent)
        return "";
    char Why[128];
    std::snprintf(Why, sizeof Why,
                  S3Mode ? "records out of order: data stored up to 0x%06X lies beyond the image's end 0x%06X"
                         : "data stored up to 0x%06X lies beyond the image's end 0x%06X, which the S2 records' "
                           "lengths add up to",
                  static_cast<unsigned>(DataEnd), static_cast<unsigned>(Extent));
    return Why;
}
