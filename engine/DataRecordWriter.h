#pragma once
// The data records of one address range, appended to an existing S-record
// file: the work of WriteDataRecords, shared with WriteRegions so that all
// ranges of an image go through one output block.

#include <cstddef>
#include <cstdint>
#include <string>

#include "OutputBlock.h"

class TSRecord;

struct TDataRange {
    const std::uint8_t* Bytes;  // the range's first byte
    std::int32_t Address;       // its buffer offset
    std::int32_t Count;         // its length; 0 or less writes no record
};

// The output block of Owner for ranges of up to Count bytes: as large as their
// text, but never more than a fixed maximum, which is smaller when the text
// goes to OnWriteText.
std::size_t OutputBlockSizeFor(const TSRecord& Owner, std::int32_t Count, bool S3Mode) noexcept;

// Opens FileName for appending ("File not found." when that fails), writes the
// range's records through Block and closes the file; with OnWriteText assigned,
// hands them to it instead. OnProgress follows every record formatted. On any
// failure the records formatted so far are written out and the file closed
// before the failure passes on.
void AppendDataRecords(TSRecord& Owner, const std::string& FileName, const TDataRange& Range,
                       bool S3Mode, TOutputBlock& Block);
