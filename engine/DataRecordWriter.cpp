#include "DataRecordWriter.h"

#include <algorithm>

#include "FileOpening.h"
#include "RecordBytes.h"
#include "RecordFormat.h"
#include "SRecord.h"

namespace {

// Large writes: the kernel takes 256 KiB writes into the page cache in larger
// pieces than 64 KiB ones. The block lies in huge pages, so its size costs no
// more fresh pages to touch.
constexpr std::size_t kLargestOutputBlock = 256 * 1024;
// A host takes the text in pieces that are still in the cache, and a block
// this small takes no fresh huge page.
constexpr std::size_t kLargestHostBlock = 32 * 1024;

void FormatRecords(TSRecord& Owner, TTextTarget& Target, const TDataRange& Range, bool S3Mode,
                   TOutputBlock& Block)
{
    const std::size_t PerRecord = S3Mode ? kS3DataBytes : kS2DataBytes;
    const std::uint8_t* Data = Range.Bytes;
    auto Offset = static_cast<std::uint32_t>(Range.Address);
    std::size_t Remaining = Range.Count > 0 ? static_cast<std::size_t>(Range.Count) : 0;
    while (Remaining > 0) {
        const std::size_t Count = std::min(Remaining, PerRecord);
        char* Out = Block.Reserve(Target, kLongestDataLine);
        Out = S3Mode ? FormatS3Record(Out, Offset, Data, Count)
                     : FormatS2Record(Out, Offset + static_cast<std::uint32_t>(RecordBytes::kS2AddressBase), Data, Count);
        Block.Commit(Out);
        Data += Count;
        Offset += static_cast<std::uint32_t>(Count);
        Remaining -= Count;
        if (Owner.OnProgress)
            Owner.OnProgress(&Owner, static_cast<std::int32_t>(Offset));
    }
}

}  // namespace

std::size_t OutputBlockSizeFor(const TSRecord& Owner, std::int32_t Count, bool S3Mode) noexcept
{
    const std::size_t Text = DataRecordsTextLength(Count > 0 ? static_cast<std::size_t>(Count) : 0, S3Mode);
    return std::clamp(Text, kLongestDataLine, Owner.OnWriteText ? kLargestHostBlock : kLargestOutputBlock);
}

void AppendDataRecords(TSRecord& Owner, const std::string& FileName, const TDataRange& Range,
                       bool S3Mode, TOutputBlock& Block)
{
    if (Owner.OnWriteText) {
        TTextTarget Host(Owner);
        FormatRecords(Owner, Host, Range, S3Mode, Block);
        Block.Flush(Host);
        return;
    }
    TFile File;
    OpenOrAbort(File, FileName, TFileMode::Append);
    TTextTarget Target(File);
    try {
        FormatRecords(Owner, Target, Range, S3Mode, Block);
        Block.Flush(Target);
    } catch (...) {
        // The lines formatted before the failure belong in the file; a second
        // failure while writing them must not hide the first.
        try {
            Block.Flush(Target);
        } catch (...) {
        }
        throw;
    }
    File.Close();
}
