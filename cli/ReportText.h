#pragma once
// Wording shared by info, verify and diff.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ImageInspection.h"

// A message about one file in the GNU form: "tarnwick-cli: FILE: text", or
// "tarnwick-cli: FILE:LINE: text" for a line of an S-record file.
void PrintFileMessage(std::ostream& Errors, const std::string& FileName, const TFault& Fault);

// The fault's message and its reason: "File not found. (Permission denied)".
std::string FaultText(const TFault& Fault);

// "0x0012A0-0x0012A3": first and last offset of the range.
std::string RangeText(const TByteRange& Range);

// The first Most of Count items, each named by Name(Index), joined by ", ",
// then " and N more" for the rest ("and N more ranges" with MoreNoun
// "more range"); "none" for none.
std::string FirstNamedText(std::size_t Count, std::size_t Most, const std::function<std::string(std::size_t)>& Name,
                           std::string_view MoreNoun = {});

// "0x000010-0x00001F, 0x000040-0x00004F and 3 more ranges": at most Most of
// the ranges named; "none" for none.
std::string RangeListText(const std::vector<TByteRange>& Ranges, std::size_t Most);

// The bytes of all the ranges together.
std::int64_t TotalLength(const std::vector<TByteRange>& Ranges);

// "1 byte", "4 bytes".
std::string CountText(std::int64_t Count, std::string_view Noun);

// The caption of a kind, "unknown" for none.
std::string_view KindName(TFirmwareKind Kind);

// "good", or "bad in 2 records: lines 3, 17": every record's checksum is
// checked, those of S2 and S8 records included.
std::string ChecksumText(const TFirmwareImage& Image);

// "manufacturer's layout" or "not the manufacturer's layout".
std::string_view LayoutText(bool ManufacturerLayout);

// "stores 0x41 at offset 0x000123, which line 5 stored as 0x42" and, for a
// run, "; 3 more bytes after it differ too": what a later line contradicts.
std::string ContradictionText(const TContradiction& Contradiction);

// "the S2 checksum byte stored behind its data is left at offset 0x000123,
// where the image needs a data byte".
std::string DamageText(const TLeftChecksum& Damage);
