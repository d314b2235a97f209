#include "ImageInspection.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <string_view>

#include "Abort.h"
#include "ConversionDriver.h"
#include "ErrorBox.h"
#include "FileAccess.h"
#include "FileOpening.h"
#include "InOutError.h"
#include "SRecordLayout.h"
#include "Sha256.h"

namespace {

constexpr std::size_t kFormProbeBlock = 4096;

bool IsBlank(char Character) noexcept
{
    return std::isspace(static_cast<unsigned char>(Character)) != 0;
}

// Runs Action; its first failure becomes the image's fault, worded as the
// conversion driver words it. Line numbers come from Record while it loads.
template <typename TAction>
void CaptureFault(TFirmwareImage& Image, const TSRecord* Record, TAction&& Action)
{
    std::optional<TFault> Fault;
    const auto Note = [&](const std::string& Text) {
        if (!Fault)
            Fault = TFault{Record != nullptr ? Record->CurrentLine() : 0, Text};
    };
    const TErrorBoxScope Capture(Note);
    try {
        Action();
    } catch (const EAbort&) {
        Note("Operation aborted.");  // every abort here is worded first
    } catch (const EInOutError& Error) {
        Note(Error.Operation == TIoOperation::Read ? "File read error." : "File write error.");
    } catch (const std::bad_alloc&) {
        Note("Out of memory.");
    } catch (const std::exception& Error) {
        Note(std::string(Error.what()) + '.');
    }
    if (Fault && !Image.Fault)
        Image.Fault = std::move(Fault);
}

std::int64_t LengthOf(const std::string& FileName)
{
    TFile File;
    OpenOrAbort(File, FileName, TFileMode::ReadOnly);
    return File.Length();
}

TFirmwareKind KindOfSize(std::int64_t Size, const std::array<std::int32_t, FirmwareKindCount>& Sizes)
{
    for (int Kind = 1; Kind < FirmwareKindCount; ++Kind)
        if (Size == Sizes[static_cast<std::size_t>(Kind)])
            return static_cast<TFirmwareKind>(Kind);
    return fkUnknown;
}

// Size, form, kind and an empty image buffer; false after a fault.
bool PrepareImage(TFirmwareImage& Image, TFileForm Form, std::optional<TFirmwareKind> Kind)
{
    CaptureFault(Image, nullptr, [&] {
        Image.FileSize = LengthOf(Image.FileName);
        Image.Form = Form;
        Image.Kind = Kind ? *Kind : KindOfSize(Image.FileSize, Form == TFileForm::SRecord ? SRESizes : BINSizes);
        Image.Buffer = std::make_unique<TImageBuffer>(static_cast<std::size_t>(ImageBufferSize));
    });
    return !Image.Fault;
}

std::size_t CountIndexOf(char Kind) noexcept
{
    const auto* Found = std::find(RecordKinds.begin(), RecordKinds.end(), Kind);
    return static_cast<std::size_t>(Found - RecordKinds.begin());
}

// Extends the last run when the new one starts inside it or right behind it,
// as the records of one run follow each other.
void AddRange(std::vector<TByteRange>& Ranges, std::int32_t Offset, std::int32_t Length)
{
    if (Length <= 0)
        return;
    if (!Ranges.empty()) {
        TByteRange& Last = Ranges.back();
        const std::int64_t LastEnd = std::int64_t{Last.Offset} + Last.Length;
        if (Offset >= Last.Offset && Offset <= LastEnd) {
            Last.Length = static_cast<std::int32_t>(std::max<std::int64_t>(LastEnd, std::int64_t{Offset} + Length) -
                                                    Last.Offset);
            return;
        }
    }
    Ranges.push_back({Offset, Length});
}

// Records may come in any order: sorts the runs and merges what touches.
std::vector<TByteRange> MergedRanges(std::vector<TByteRange> Ranges)
{
    std::sort(Ranges.begin(), Ranges.end(),
              [](const TByteRange& A, const TByteRange& B) { return A.Offset < B.Offset; });
    std::vector<TByteRange> Merged;
    for (const TByteRange& Range : Ranges)
        AddRange(Merged, Range.Offset, Range.Length);
    return Merged;
}

// Byte for byte the file Tarnwick writes for the image's kind: written again
// through the engine's writers into a temporary file and compared. Only an
// image of the kind's size can give a file of the kind's size.
bool MatchesManufacturerLayout(const TFirmwareImage& Image)
{
    const TFirmwareKind Kind = Image.Kind;
    if (Kind == fkUnknown || Image.ImageSize != BINSizes[Kind] || Image.FileSize != SRESizes[Kind])
        return false;
    // The full flash has no region table: it is written as one run.
    return HoldsSRecordImage(Image.FileName, Image.Buffer->Data(), Image.ImageSize, Kind, Kind == fkFullFlash,
                             Image.StartAddress);
}

}  // namespace

std::span<const std::uint8_t> TFirmwareImage::Image() const
{
    if (!Buffer)
        return {};
    return {Buffer->Data(), static_cast<std::size_t>(ImageSize)};
}

TFileForm FormOf(const std::string& FileName)
{
    TFile File;
    OpenOrAbort(File, FileName, TFileMode::ReadOnly);
    char Block[kFormProbeBlock];
    bool AtLineStart = true;
    while (const std::size_t Read = File.Read(Block, sizeof Block)) {
        for (const char Character : std::string_view(Block, Read)) {
            if (Character == '\n')
                AtLineStart = true;
            else if (IsBlank(Character))
                AtLineStart = false;
            else
                return AtLineStart && (Character == 'S' || Character == 's') ? TFileForm::SRecord
                                                                             : TFileForm::Binary;
        }
    }
    return TFileForm::Binary;
}

TFirmwareImage LoadSRecordImage(const std::string& FileName, std::optional<TFirmwareKind> Kind)
{
    TFirmwareImage Image;
    Image.FileName = FileName;
    if (!PrepareImage(Image, TFileForm::SRecord, Kind))
        return Image;
    TSRecord Record;
    std::vector<TByteRange> Ranges;
    Record.OnRecordLoaded = [&](TSRecord*, const TLoadedRecord& Loaded) {
        ++Image.RecordCounts[CountIndexOf(Loaded.Kind)];
        AddRange(Ranges, Loaded.Offset, Loaded.Length);
    };
    Record.OnCheckSumError = [](TSRecord*) { ShowErrorBox(CheckSumErrorText); };
    Record.OnOutOfMemory = [](TSRecord*) { ShowErrorBox(OutOfMemoryText); };
    CaptureFault(Image, &Record, [&] {
        Image.ImageSize =
            Record.ReadSREFile(FileName, Image.Buffer->Data(), ImageBufferSize, IsS3Style(Image.Kind));
    });
    Image.Header = Record.SRecordName();
    Image.StartAddress = Record.StartAddress();
    Image.Ranges = MergedRanges(std::move(Ranges));
    return Image;
}

TFirmwareImage LoadBinaryImage(const std::string& FileName, std::optional<TFirmwareKind> Kind)
{
    TFirmwareImage Image;
    Image.FileName = FileName;
    if (!PrepareImage(Image, TFileForm::Binary, Kind))
        return Image;
    CaptureFault(Image, nullptr, [&] {
        TFile File;
        OpenOrAbort(File, FileName, TFileMode::ReadOnly);
        // At most one image buffer, as a conversion reads.
        Image.ImageSize = static_cast<std::int32_t>(File.Read(Image.Buffer->Data(), ImageBufferSize));
    });
    return Image;
}

TFirmwareImage LoadImage(const std::string& FileName, std::optional<TFirmwareKind> Kind)
{
    TFirmwareImage Unread;
    Unread.FileName = FileName;
    std::optional<TFileForm> Form;
    CaptureFault(Unread, nullptr, [&] { Form = FormOf(FileName); });
    if (!Form)
        return Unread;
    if (*Form == TFileForm::SRecord)
        return LoadSRecordImage(FileName, Kind);
    TFirmwareImage Image = LoadBinaryImage(FileName, Kind);
    if (!Image.Fault && Image.FileSize > ImageBufferSize)
        Image.Fault = TFault{0, "File too large."};
    return Image;
}

TImageReport InspectFile(const std::string& FileName, std::optional<TFirmwareKind> Kind)
{
    TImageReport Report{LoadImage(FileName, Kind), std::nullopt, {}};
    TFirmwareImage& Image = Report.Image;
    if (Image.Fault)
        return Report;
    const std::span<const std::uint8_t> Bytes = Image.Image();
    Report.Sha256 = Sha256Hex(Bytes.data(), Bytes.size());
    if (Image.Form == TFileForm::SRecord)
        CaptureFault(Image, nullptr, [&] { Report.ManufacturerLayout = MatchesManufacturerLayout(Image); });
    return Report;
}

std::vector<TByteRange> DifferingRanges(std::span<const std::uint8_t> First,
                                        std::span<const std::uint8_t> Second)
{
    std::vector<TByteRange> Ranges;
    const std::size_t Common = std::min(First.size(), Second.size());
    for (std::size_t At = 0; At < Common;) {
        if (First[At] == Second[At]) {
            ++At;
            continue;
        }
        const std::size_t Start = At;
        while (At < Common && First[At] != Second[At])
            ++At;
        Ranges.push_back({static_cast<std::int32_t>(Start), static_cast<std::int32_t>(At - Start)});
    }
    const std::size_t Longer = std::max(First.size(), Second.size());
    if (Longer > Common)
        Ranges.push_back({static_cast<std::int32_t>(Common), static_cast<std::int32_t>(Longer - Common)});
    return Ranges;
}
