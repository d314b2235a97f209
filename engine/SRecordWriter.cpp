// Writing S-record files record kind by record kind: header, data, end.

#include <array>

#include "DataRecordWriter.h"
#include "FileOpening.h"
#include "RecordFormat.h"
#include "SRecord.h"

namespace {

// Writes one short line to a file opened in Mode, or hands it to OnWriteText.
template <typename TFormat>
void WriteSingleLine(TSRecord& Owner, const std::string& FileName, TFileMode Mode, TFormat Format)
{
    std::array<char, kLongestHeaderLine> Line;
    const char* End = Format(Line.data());
    const std::string_view Text(Line.data(), static_cast<std::size_t>(End - Line.data()));
    if (Owner.OnWriteText) {
        Owner.OnWriteText(&Owner, Text);
        return;
    }
    TFile File;
    OpenOrAbort(File, FileName, Mode);
    File.Write(Text.data(), Text.size());
    File.Close();
}

}  // namespace

void TSRecord::WriteHeaderRecord(const std::string& FileName)
{
    WriteSingleLine(*this, FileName, TFileMode::CreateTruncate,
                    [this](char* Out) { return FormatS0Record(Out, FSRecordName); });
}

void TSRecord::WriteDataRecords(const std::string& FileName, const std::uint8_t* Buffer,
                                std::int32_t Address, std::int32_t Count, bool S3Mode)
{
    TOutputBlock Block(OutputBlockSizeFor(*this, Count, S3Mode));
    AppendDataRecords(*this, FileName, TDataRange{Buffer, Address, Count}, S3Mode, Block);
}

void TSRecord::WriteEndRecord32(const std::string& FileName)
{
    WriteSingleLine(*this, FileName, TFileMode::Append, [this](char* Out) {
        return FormatS7Record(Out, static_cast<std::uint32_t>(FStartAddress));
    });
}

void TSRecord::WriteEndRecord24(const std::string& FileName)
{
    WriteSingleLine(*this, FileName, TFileMode::Append, [this](char* Out) {
        return FormatS8Record(Out, static_cast<std::uint32_t>(FStartAddress));
    });
}
