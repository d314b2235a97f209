#pragma once
// A loaded S-record image whose extent stops short of data its records
// stored: the binary written would lose that data. The extent of S3 records
// is the end of the last one loaded, so a record out of order, or one above
// the image's end before the last, lies beyond it; the extent of S2 records
// is the sum of their lengths, which a record at a higher address passes.

#include <cstdint>
#include <string>

// Why the image of Extent bytes drops data stored up to DataEnd (exclusive);
// empty when it does not. S3Mode: the load was one of S3 records.
std::string DroppedDataReason(std::int32_t DataEnd, std::int32_t Extent, bool S3Mode);
