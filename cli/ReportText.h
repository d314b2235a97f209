#pragma once
// Wording shared by info, verify and diff.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "ImageInspection.h"

// A message about one file in the GNU form: "tarnwick-cli: FILE: text", or
// "tarnwick-cli: FILE:LINE: text" for a line of an S-record file.
void PrintFileMessage(std::ostream& Errors, const std::string& FileName, const TFault& Fault);

// "0x0012A0-0x0012A3": first and last offset of the range.
std::string RangeText(const TByteRange& Range);

// "1 byte", "4 bytes".
std::string CountText(std::int64_t Count, std::string_view Noun);

// The caption of a kind, "unknown" for none.
std::string_view KindName(TFirmwareKind Kind);

// "good", noting when S2 or S8 records carried checksums that no
// one verified (a file in the manufacturer's layout holds none that is wrong).
std::string ChecksumText(const TImageReport& Report);

// "manufacturer's layout" or "not the manufacturer's layout".
std::string_view LayoutText(bool ManufacturerLayout);
