#pragma once
// TSRecord: the S-record engine. Loads Motorola S-record text into an image
// buffer, writes image buffers as S-record text in a plain or a region-by-region
// layout, reads and writes binary images and probes file sizes.
//
// Failures: a file that cannot be opened raises "File not found.", malformed
// text "Incorrect byte value." or "Invalid S-Record format." as a failure value
// (EFailure, Failure.h) that names the file and, in a load, the line. A
// checksum mismatch or a record outside the buffer raises OnCheckSumError /
// OnOutOfMemory, whose handler words it by raising a failure, to which the load
// adds why, file and line; without a handler the load aborts silently (EAbort).
// Read and write failures after a file was opened pass to the caller as
// EInOutError once the file is closed.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class TLineReader;
class TSRecord;
class TStoredRuns;

using TNotifyEvent = std::function<void(TSRecord* Sender)>;
using TProgressEvent = std::function<void(TSRecord* Sender, std::int32_t iValue)>;

// One record line that ReadSREFile accepted: its kind ('0', '2', '3', '7' or
// '8') and, for a data record, the image bytes it stored. An S2 record stores
// its own checksum byte behind its data, so Length is its count - 3.
struct TLoadedRecord {
    char Kind;
    std::int32_t Offset;  // buffer offset of the first byte stored
    std::int32_t Length;  // bytes stored; 0 for header and end records
    // Whether the count byte and the count bytes after it (address, data,
    // checksum; pairs missing at the end of the line as 0) sum to 0xFF. The
    // loader refuses S0, S3 and S7 records that fail this, but takes S2 and
    // S8 records and records it ignores whatever their checksum.
    bool ChecksumMatches;
    // The line as the loader read it (a line end may follow): valid for the
    // length of the load, and for a load of text in memory as long as the text.
    std::string_view Text;
};
using TRecordEvent = std::function<void(TSRecord* Sender, const TLoadedRecord& Record)>;
using TTextEvent = std::function<void(TSRecord* Sender, std::string_view Text)>;

class TSRecord {
public:
    // Properties: read and written directly, no side effects.
    const std::string& SRecordName() const noexcept { return FSRecordName; }
    void SetSRecordName(std::string Value) { FSRecordName = std::move(Value); }
    std::int32_t StartAddress() const noexcept { return FStartAddress; }
    void SetStartAddress(std::int32_t Value) noexcept { FStartAddress = Value; }

    // Events: each fires only when assigned; the sender is always this component.
    TProgressEvent OnProgress;
    TNotifyEvent OnOutOfMemory;
    TNotifyEvent OnCheckSumError;
    // After every record line accepted, before OnProgress: lets an inspector
    // count records and collect the ranges they cover.
    TRecordEvent OnRecordLoaded;
    // When assigned, the writers hand it their text, in order and in pieces,
    // instead of opening the named file, which is neither created nor
    // changed: lets a host compare what would be written with a file.
    TTextEvent OnWriteText;

    // 1-based number of the line ReadSREFile is decoding; 0 outside a load.
    // Lets a handler of the load's events name the line it is called for.
    std::int32_t CurrentLine() const noexcept { return FCurrentLine; }
    // The end of the highest data byte the last load stored (an S2 record's
    // checksum byte not counted); 0 when it stored none or failed. A loaded
    // extent below it would drop data: records out of order, or S2 records
    // whose lengths add up to less than their addresses reach.
    std::int32_t LoadedDataEnd() const noexcept { return FLoadedDataEnd; }

    static std::uint32_t RoundUpTo4(std::uint32_t N) noexcept;
    // Reverses the byte order of every 32-bit word in the first RoundUpTo4(N) bytes.
    static void SwapWords(std::uint8_t* Buffer, std::int32_t N) noexcept;

    // How the loader finds the buffer: filled by the caller beforehand (no
    // fill, the default), or not yet filled, when the loader sets every byte
    // that no record stores to Fill, also when the load fails. The buffer then
    // ends as one filled beforehand would, without its stored bytes being
    // written twice.
    void SetUnstoredFill(std::optional<std::uint8_t> Fill) noexcept { FUnstoredFill = Fill; }

    // Loading (returns the loaded extent).
    std::int32_t ReadSREFile(const std::string& FileName, std::uint8_t* Buffer,
                             std::int32_t Count, bool Swap);
    // The same for the S-record text of a file already read into memory.
    std::int32_t ReadSREText(std::string_view Text, std::uint8_t* Buffer, std::int32_t Count, bool Swap);
    // ReadSREText by the plain decoder alone, one line after the other and
    // without the shortcut for whole record lines: the reference that a load
    // must match byte for byte and event for event, for tests and fuzz targets.
    std::int32_t ReferenceReadSREText(std::string_view Text, std::uint8_t* Buffer, std::int32_t Count, bool Swap);

    // Binary files.
    std::int32_t FileSizeOf(const std::string& FileName);
    // Raises "File too large." when the file holds more than Count bytes,
    // rather than dropping the rest.
    std::int32_t ReadBinFile(const std::string& FileName, std::uint8_t* Buffer, std::int32_t Count);
    void WriteBinFile(const std::string& FileName, const std::uint8_t* Buffer, std::int32_t Count);

    // Writing S-record files: header, data records per range, end record.
    void WriteHeaderRecord(const std::string& FileName);
    void WriteDataRecords(const std::string& FileName, const std::uint8_t* Buffer,
                          std::int32_t Address, std::int32_t Count, bool S3Mode);
    void WriteEndRecord32(const std::string& FileName);
    void WriteEndRecord24(const std::string& FileName);
    void WriteRegions(const std::string& FileName, const std::uint8_t* Buffer, std::int32_t Count,
                      std::span<const std::int32_t> Boundaries, bool S3Mode);

private:
    friend class TLineDecoder;  // raises OnOutOfMemory

    std::int32_t LoadLines(const std::string& FileName, TLineReader& Lines, TStoredRuns& Stored,
                           std::uint8_t* Buffer, std::int32_t Count, bool Swap, bool TakeWholeLines);
    // Raises one of the load's failure events, whose handler words the
    // failure; Reason says why, for a host that says more.
    [[noreturn]] void RaiseByEvent(const TNotifyEvent& Event, const std::string& Reason);

    std::string FSRecordName;
    std::int32_t FStartAddress = 0;
    std::int32_t FCurrentLine = 0;
    std::int32_t FLoadedDataEnd = 0;
    std::optional<std::uint8_t> FUnstoredFill;
};
