// Binary images: raw bytes from offset 0, no header or trailer.

#include <algorithm>
#include <limits>

#include "Failure.h"
#include "FileOpening.h"
#include "SRecord.h"
#include "StandardStreams.h"

namespace {

// A file, not a stream: its length says how much it holds.
bool HasLength(const std::string& FileName)
{
    return !IsStream(FileName);
}

}  // namespace

std::int32_t TSRecord::FileSizeOf(const std::string& FileName)
{
    TFile File;
    // For reading only: read-only firmware (a CD, another user's file) is
    // recognised as any other.
    OpenOrAbort(File, FileName, TFileMode::ReadOnly);
    const std::int64_t Length = File.Length();
    File.Close();
    // A file of 2 GiB or more reports the largest count, which no expected size equals.
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(Length, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t TSRecord::ReadBinFile(const std::string& FileName, std::uint8_t* Buffer,
                                   std::int32_t Count)
{
    TFile File;
    OpenOrAbort(File, FileName, TFileMode::ReadOnly);
    const std::size_t Room = static_cast<std::size_t>(std::max(Count, 0));
    if (HasLength(FileName) && File.Length() > static_cast<std::int64_t>(Room))
        Fail({TMessage::FileTooLarge, FileName});
    const std::size_t Read = File.Read(Buffer, Room);
    // A stream shows what it holds only by being read: one byte beyond the
    // room means that the rest would have been dropped.
    std::uint8_t Beyond;
    if (Read == Room && File.Read(&Beyond, 1) != 0)
        Fail({TMessage::FileTooLarge, FileName});
    File.Close();
    return static_cast<std::int32_t>(Read);
}

void TSRecord::WriteBinFile(const std::string& FileName, const std::uint8_t* Buffer,
                            std::int32_t Count)
{
    TFile File;
    OpenOrAbort(File, FileName, TFileMode::CreateTruncate);
    if (Count > 0)
        File.Write(Buffer, static_cast<std::size_t>(Count));
    File.Close();
}
