// Binary images: raw bytes from offset 0, no header or trailer.

#include <algorithm>
#include <limits>

#include "FileOpening.h"
#include "SRecord.h"

std::int32_t TSRecord::FileSizeOf(const std::string& FileName)
{
    FCurrentFileName = FileName;
    TFile File;
    // Opened for writing as well, so that a read-only file is refused.
    OpenOrAbort(File, FileName, TFileMode::ReadWrite);
    const std::int64_t Length = File.Length();
    File.Close();
    // A file of 2 GiB or more reports the largest count, which no expected size equals.
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(Length, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t TSRecord::ReadBinFile(const std::string& FileName, std::uint8_t* Buffer,
                                   std::int32_t Count)
{
    FCurrentFileName = FileName;
    TFile File;
    OpenOrAbort(File, FileName, TFileMode::ReadWrite);
    const std::size_t Read = Count > 0 ? File.Read(Buffer, static_cast<std::size_t>(Count)) : 0;
    File.Close();
    return static_cast<std::int32_t>(Read);
}

void TSRecord::WriteBinFile(const std::string& FileName, const std::uint8_t* Buffer,
                            std::int32_t Count)
{
    FCurrentFileName = FileName;
    TFile File;
    OpenOrAbort(File, FileName, TFileMode::CreateTruncate);
    if (Count > 0)
        File.Write(Buffer, static_cast<std::size_t>(Count));
    File.Close();
}
