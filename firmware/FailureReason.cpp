#include "FailureReason.h"

#include <cstdio>
#include <system_error>

#include "ConversionDriver.h"
#include "FirmwareCatalogue.h"

std::string FailureReason(const std::string& Text, int Cause, const TSRecord* Record)
{
    if (Cause != 0)
        return std::generic_category().message(Cause);
    // The two failures of a load that the engine reports by event.
    if (Record == nullptr || Record->CurrentLine() == 0)
        return "";
    if (Text == OutOfMemoryText) {
        char Why[96];
        std::snprintf(Why, sizeof Why, "the record at 0x%08X does not fit in the image of %d bytes",
                      static_cast<unsigned>(Record->RefusedRecordAddress()), ImageBufferSize);
        return Why;
    }
    if (Text == CheckSumErrorText && Record->CurrentLineCutShort())
        return "the line is shorter than its count says";
    return "";
}
