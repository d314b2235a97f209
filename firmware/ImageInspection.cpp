#include "ImageInspection.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Abort.h"
#include "ConversionDriver.h"
#include "DroppedData.h"
#include "Failure.h"
#include "InOutError.h"
#include "RegionLayout.h"
#include "SRecordLayout.h"
#include "Sha256.h"
#include "WholeFile.h"

namespace {

TFault FaultOf(const TFailure& Failure)
{
    return {Failure.Line, Failure.Text(), FailureReason(Failure)};
}

// Runs Action; its failure becomes the image's fault, worded as the
// conversion driver words it, unless the image has one already.
template <typename TAction>
void CaptureFault(TFirmwareImage& Image, TAction&& Action)
{
    std::optional<TFault> Fault;
    try {
        Action();
    } catch (const EFailure& Failure) {
        Fault = FaultOf(Failure.Failure());
    } catch (const EAbort&) {
        Fault = FaultOf({TMessage::OperationAborted});  // the loads here word every failure
    } catch (const EInOutError& Error) {
        Fault = FaultOf(FailureOf(Error));
    } catch (const std::bad_alloc&) {
        Fault = FaultOf({TMessage::OutOfMemory});
    } catch (const std::exception& Error) {
        Fault = TFault{0, std::string(Error.what()) + '.', ""};
    }
    if (Fault && !Image.Fault)
        Image.Fault = std::move(Fault);
}

// Control characters other than blanks, and DEL, do not occur in text;
// bytes from 0x80 on may be UTF-8.
bool IsTextByte(std::uint8_t Byte) noexcept
{
    if (Byte >= 0x20)
        return Byte != 0x7F;
    return Byte == '\t' || Byte == '\n' || Byte == '\v' || Byte == '\f' || Byte == '\r';
}

// The first line the loader decodes (it begins with S or s) and every line
// before it, which the loader skips, are text.
bool ReadsAsSRecordText(std::span<const std::uint8_t> Bytes)
{
    bool AtLineStart = true;
    bool InRecordLine = false;
    for (const std::uint8_t Byte : Bytes) {
        if (!IsTextByte(Byte))
            return false;
        if (Byte == '\n') {
            if (InRecordLine)
                return true;
            AtLineStart = true;
            continue;
        }
        InRecordLine = InRecordLine || (AtLineStart && (Byte == 'S' || Byte == 's'));
        AtLineStart = false;
    }
    return InRecordLine;
}

std::size_t CountIndexOf(char Kind) noexcept
{
    const auto* Found = std::find(RecordKinds.begin(), RecordKinds.end(), Kind);
    return static_cast<std::size_t>(Found - RecordKinds.begin());
}

// The bytes that the kind's manufacturer layout writes: its region ranges, or
// the whole flash, which is written as one run; none for the unknown kind.
std::vector<TByteRange> LayoutRegionsOf(TFirmwareKind Kind)
{
    if (Kind == fkUnknown)
        return {};
    if (Kind == fkFullFlash)
        return {{0, ImageBufferSize}};
    std::vector<TByteRange> Regions;
    for (const TRegionRange& Range : RegionLayout(RegionsOf(Kind), IsS3Style(Kind)))
        Regions.push_back({static_cast<std::int32_t>(Range.Offset), static_cast<std::int32_t>(Range.Length)});
    return MergedRanges(std::move(Regions));
}

// Form, size and kind of the bytes of File, and an image buffer for them,
// not yet filled: the load fills what it does not store with 0xFF, as a
// conversion's does.
bool PrepareImage(TFirmwareImage& Image, const TWholeFile& File, TFileForm Form, std::optional<TFirmwareKind> Kind)
{
    Image.Form = Form;
    Image.FileSize = static_cast<std::int64_t>(File.Size());
    const std::int32_t Direction = Form == TFileForm::SRecord ? DirectionSreToBin : DirectionBinToSre;
    Image.Kind = Kind ? *Kind : KindOfSize(Image.FileSize, Direction);
    CaptureFault(Image, [&] {
        Image.Buffer =
            std::make_unique<TImageBuffer>(static_cast<std::size_t>(ImageBufferSize));
    });
    return !Image.Fault;
}

// What a store of Loaded, the record on the sender's current line, is.
TRecordStore StoreOf(const TSRecord& Sender, const TLoadedRecord& Loaded)
{
    // An S2 record's last byte stored is its checksum.
    return {Loaded.Offset, Loaded.Length, Loaded.Kind == '2' ? Loaded.Length - 1 : Loaded.Length,
            Sender.CurrentLine(), Loaded.Text};
}

// The stores of a file whose records are not in ascending order, worked out
// byte by byte: its text loaded again into Buffer (as it was the first time),
// each store kept this time.
TStoreReplay ReplayOutOfOrder(const TWholeFile& File, TImageBuffer& Buffer, bool S3Mode)
{
    std::vector<TRecordStore> Stores;
    TSRecord Record;
    Record.SetUnstoredFill(TImageBuffer::kFill);
    Record.OnRecordLoaded = [&](TSRecord* Sender, const TLoadedRecord& Loaded) {
        if (Loaded.Length > 0)
            Stores.push_back(StoreOf(*Sender, Loaded));
    };
    // The faults were noted the first time; this load stops where that one did.
    TFirmwareImage Again;
    CaptureFault(Again, [&] { Record.ReadSREText(File.Text(), Buffer.Data(), ImageBufferSize, S3Mode); });
    return ReplayStores(Stores);
}

TFirmwareImage LoadSRecordText(const TWholeFile& File, std::optional<TFirmwareKind> Kind)
{
    TFirmwareImage Image;
    if (!PrepareImage(Image, File, TFileForm::SRecord, Kind))
        return Image;
    TSRecord Record;
    Record.SetUnstoredFill(TImageBuffer::kFill);
    std::vector<TByteRange> Ranges;
    // Nearly every file's records come in ascending order, worked out as they
    // load; a file of any other order is loaded again, each store kept.
    TAscendingReplay Ascending;
    bool InOrder = true;
    Record.OnRecordLoaded = [&](TSRecord* Sender, const TLoadedRecord& Loaded) {
        ++Image.RecordCounts[CountIndexOf(Loaded.Kind)];
        AppendRange(Ranges, Loaded.Offset, Loaded.Length);
        if (InOrder && Loaded.Length > 0)
            InOrder = Ascending.Add(StoreOf(*Sender, Loaded));
        if (!Loaded.ChecksumMatches)
            Image.ChecksumErrorLines.push_back(Sender->CurrentLine());
    };
    Record.OnCheckSumError = [&](TSRecord* Sender) {
        Image.ChecksumErrorLines.push_back(Sender->CurrentLine());
        Fail(TMessage::CheckSumError);
    };
    Record.OnOutOfMemory = [](TSRecord*) { Fail(TMessage::OutOfMemory); };
    const bool S3Mode = IsS3Style(Image.Kind);
    CaptureFault(Image, [&] {
        Image.ImageSize = Record.ReadSREText(File.Text(), Image.Buffer->Data(), ImageBufferSize, S3Mode);
    });
    Image.Header = Record.SRecordName();
    Image.StartAddress = Record.StartAddress();
    Image.Ranges = MergedRanges(std::move(Ranges));
    TStoreReplay Replay = InOrder ? Ascending.Finish() : ReplayOutOfOrder(File, *Image.Buffer, S3Mode);
    Image.Covered = std::move(Replay.Data);
    Image.LeftChecksums = std::move(Replay.LeftChecksums);
    Image.Contradictions = std::move(Replay.Contradictions);
    // sre2bin refuses an image that would drop stored data, and so does a look at it.
    if (!Image.Fault) {
        const std::string Dropped = DroppedDataReason(Record.LoadedDataEnd(), Image.ImageSize, S3Mode);
        if (!Dropped.empty())
            Image.Fault = TFault{0, MessageText(TMessage::IncorrectFileFormat), Dropped};
    }
    return Image;
}

// At most one image buffer, as a conversion reads; a larger file is refused
// rather than cut.
TFirmwareImage LoadBinaryBytes(const TWholeFile& File, std::optional<TFirmwareKind> Kind)
{
    TFirmwareImage Image;
    if (File.Size() > static_cast<std::size_t>(ImageBufferSize)) {
        Image.Form = TFileForm::Binary;
        Image.FileSize = static_cast<std::int64_t>(File.Size());
        Image.Kind = Kind.value_or(fkUnknown);
        Image.Fault = TFault{0, MessageText(TMessage::FileTooLarge), ""};
        return Image;
    }
    if (!PrepareImage(Image, File, TFileForm::Binary, Kind))
        return Image;
    std::uint8_t* Buffer = Image.Buffer->Data();
    if (File.Size() > 0)
        std::memcpy(Buffer, File.Bytes().data(), File.Size());
    std::fill(Buffer + File.Size(), Buffer + ImageBufferSize, TImageBuffer::kFill);
    Image.ImageSize = static_cast<std::int32_t>(File.Size());
    return Image;
}

// Text in UTF-16 (either byte order, with or without a byte-order mark):
// its first units are text bytes with a zero high byte.
bool IsUtf16Text(std::span<const std::uint8_t> Bytes)
{
    if (Bytes.size() < 4)
        return false;
    std::size_t At = 0;
    bool LowFirst = Bytes[1] == 0;
    if ((Bytes[0] == 0xFF && Bytes[1] == 0xFE) || (Bytes[0] == 0xFE && Bytes[1] == 0xFF)) {
        LowFirst = Bytes[0] == 0xFF;
        At = 2;
    }
    constexpr std::size_t kUnitsLooked = 4096;
    const std::size_t End = std::min(Bytes.size() & ~std::size_t{1}, At + 2 * kUnitsLooked);
    for (; At < End; At += 2) {
        const std::uint8_t Low = LowFirst ? Bytes[At] : Bytes[At + 1];
        const std::uint8_t High = LowFirst ? Bytes[At + 1] : Bytes[At];
        if (High != 0 || !IsTextByte(Low))
            return false;
    }
    return true;
}

// Text mostly of blank lines (at least half its bytes blanks), with no line
// for the loader to decode and larger than any binary: S-record text without
// records says more of it than "File too large.".
bool IsBlankTextLargerThanAnyImage(std::span<const std::uint8_t> Bytes)
{
    if (Bytes.size() <= static_cast<std::size_t>(ImageBufferSize))
        return false;
    std::size_t Blanks = 0;
    for (const std::uint8_t Byte : Bytes) {
        if (!IsTextByte(Byte))
            return false;
        Blanks += Byte == ' ' || (Byte >= '\t' && Byte <= '\r') ? 1 : 0;
    }
    return Blanks >= Bytes.size() / 2;
}

TFileForm FormOf(std::span<const std::uint8_t> Bytes)
{
    return ReadsAsSRecordText(Bytes) || IsBlankTextLargerThanAnyImage(Bytes) ? TFileForm::SRecord : TFileForm::Binary;
}

TFirmwareImage LoadHeldImage(const TWholeFile& File, const TReading& How)
{
    const TFileForm Form = How.Form.value_or(FormOf(File.Bytes()));
    // Text in another encoding is no binary of a size that no kind has.
    if (!How.Form && Form == TFileForm::Binary &&
        KindOfSize(static_cast<std::int64_t>(File.Size()), DirectionBinToSre) == fkUnknown && IsUtf16Text(File.Bytes())) {
        TFirmwareImage Image;
        Image.Form = TFileForm::Binary;
        Image.FileSize = static_cast<std::int64_t>(File.Size());
        Image.Kind = How.Kind.value_or(fkUnknown);
        Image.Fault = TFault{0, MessageText(TMessage::IncorrectFileFormat),
                             "text in UTF-16, which is not read as S-records; save it as ASCII or UTF-8"};
        return Image;
    }
    if (Form == TFileForm::SRecord) {
        TFirmwareImage Image = LoadSRecordText(File, How.Kind);
        // A binary that happens to read as text goes on as a binary, as
        // bin2sre takes it, unless sre2bin would convert it.
        const bool BinarySize = KindOfSize(Image.FileSize, DirectionBinToSre) != fkUnknown;
        if (How.Form || !BinarySize || (!Image.Fault && Image.DataRecordCount() > 0))
            return Image;
    }
    return LoadBinaryBytes(File, How.Kind);
}

// The file, or the fault that kept it from being read into Image.
std::unique_ptr<TWholeFile> ReadWhole(TFirmwareImage& Image, const std::string& FileName)
{
    std::unique_ptr<TWholeFile> File;
    CaptureFault(Image, [&] { File = std::make_unique<TWholeFile>(FileName); });
    return File;
}

// Byte for byte the file Tarnwick writes for the image's kind. Only an image
// of the kind's size can give a file of the kind's size.
bool MatchesManufacturerLayout(const TFirmwareImage& Image, std::string_view Text)
{
    const TFirmwareKind Kind = Image.Kind;
    if (Kind == fkUnknown || Image.ImageSize != BINSizes[Kind] || Image.FileSize != SRESizes[Kind])
        return false;
    // The full flash has no region table: it is written as one run.
    return TextHoldsSRecordImage(Text, Image.Buffer->Data(), Image.ImageSize, Kind, Kind == fkFullFlash,
                                 Image.StartAddress);
}

std::optional<std::vector<TByteRange>> MissingRegions(const TFirmwareImage& Image)
{
    const std::vector<TByteRange> Regions = LayoutRegionsOf(Image.Kind);
    if (Regions.empty())
        return std::nullopt;
    return Uncovered(Regions, Image.Covered);
}

// The left checksum bytes that lie in Missing, both ascending.
std::vector<TLeftChecksum> LeftIn(const std::vector<TLeftChecksum>& Left, const std::vector<TByteRange>& Missing)
{
    std::vector<TLeftChecksum> Inside;
    auto Range = Missing.begin();
    for (const TLeftChecksum& Byte : Left) {
        while (Range != Missing.end() && EndOf(*Range) <= Byte.Offset)
            ++Range;
        if (Range != Missing.end() && Range->Offset <= Byte.Offset)
            Inside.push_back(Byte);
    }
    return Inside;
}

}  // namespace

std::span<const std::uint8_t> TFirmwareImage::Image() const
{
    if (!Buffer)
        return {};
    return {Buffer->Data(), static_cast<std::size_t>(ImageSize)};
}

std::optional<TFault> TFirmwareImage::FirstFault() const
{
    // Reading stops at a fault, so every line found wrong before comes first.
    // The line that stopped reading carries the reason the loader gave.
    if (!ChecksumErrorLines.empty() && !(Fault && Fault->Line == ChecksumErrorLines.front()))
        return TFault{ChecksumErrorLines.front(), MessageText(TMessage::CheckSumError), ""};
    return Fault;
}

TFirmwareImage LoadImage(const std::string& FileName, const TReading& How)
{
    TFirmwareImage Unread;
    const std::unique_ptr<TWholeFile> File = ReadWhole(Unread, FileName);
    return File ? LoadHeldImage(*File, How) : std::move(Unread);
}

TImageReport InspectFile(const std::string& FileName, const TReading& How)
{
    TImageReport Report;
    const std::unique_ptr<TWholeFile> File = ReadWhole(Report.Image, FileName);
    if (!File)
        return Report;
    Report.Image = LoadHeldImage(*File, How);
    TFirmwareImage& Image = Report.Image;
    if (Image.Fault)
        return Report;
    if (How.Digest) {
        const std::span<const std::uint8_t> Bytes = Image.Image();
        Report.Sha256 = Sha256Hex(Bytes.data(), Bytes.size());
    }
    if (Image.Form == TFileForm::SRecord) {
        Report.Missing = MissingRegions(Image);
        if (Report.Missing)
            Report.Damaged = LeftIn(Image.LeftChecksums, *Report.Missing);
        CaptureFault(Image, [&] { Report.ManufacturerLayout = MatchesManufacturerLayout(Image, File->Text()); });
    }
    return Report;
}
