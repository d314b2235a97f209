// Arbitrary bytes inspected as info and verify inspect a file. The first byte
// chooses the kind (bits 0..2, modulo 7, with 7 for "recognise it") and the
// form (bits 3..4: 0 and 3 tell it by the content, 1 S-record, 2 binary).
// Whatever the bytes, the inspection returns without touching memory outside
// its buffers, leaves no file open, and reports what it found consistently:
// merged ascending ranges, missing ranges that no data record covers, the
// lines of bad checksums in order, and the first fault before any other.
// Against an image rebuilt from the data records alone (each record's data
// bytes, never an S2 record's checksum byte, stored in file order): every
// byte counted as covered holds the rebuilt byte, no conflict means that the
// first data stored equals the last everywhere, and when verify passes the
// file, every byte of its kind's layout is the rebuilt one.

#include "CommandLine.h"
#include "FuzzSupport.h"
#include "ImageInspection.h"
#include "InspectionCommands.h"
#include "RecordBytes.h"
#include "RegionLayout.h"
#include "SRecord.h"

#include <algorithm>
#include <array>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string GInputName = ScratchName("inspect.bin");
const TScratchFiles GCleanUp({GInputName});

// Non-empty, ascending, neither overlapping nor touching: merged.
bool AreMerged(const std::vector<TByteRange>& Ranges)
{
    for (std::size_t Index = 0; Index < Ranges.size(); ++Index) {
        if (Ranges[Index].Length <= 0 || Ranges[Index].Offset < 0)
            return false;
        if (Index > 0 && Ranges[Index].Offset <= EndOf(Ranges[Index - 1]))
            return false;
    }
    return true;
}

bool Overlap(const TByteRange& First, const TByteRange& Second)
{
    return First.Offset < EndOf(Second) && Second.Offset < EndOf(First);
}

// Every range of Inner lies within a range of Outer.
bool LiesWithin(const std::vector<TByteRange>& Inner, const std::vector<TByteRange>& Outer)
{
    return std::all_of(Inner.begin(), Inner.end(), [&Outer](const TByteRange& Range) {
        return std::any_of(Outer.begin(), Outer.end(), [&Range](const TByteRange& Around) {
            return Around.Offset <= Range.Offset && EndOf(Range) <= EndOf(Around);
        });
    });
}

// The data bytes of the file's S2 and S3 records stored in file order, read
// plainly: lines split at LF (CR LF), a pair missing at the end of a line
// (a lone digit included) read as 0,
// as the loader reads them. Last: the last data stored to a byte, First: the
// first; Stored: whether any record stored data there. Record offsets, before
// any word swap.
struct TRebuilt {
    std::vector<std::uint8_t> Last = std::vector<std::uint8_t>(ImageBufferSize, 0xFF);
    std::vector<std::uint8_t> First = std::vector<std::uint8_t>(ImageBufferSize, 0xFF);
    std::vector<bool> Stored = std::vector<bool>(ImageBufferSize, false);
    std::vector<TByteRange> Touched;  // set back after each input, not the whole buffer

    void Clear()
    {
        for (const TByteRange& Range : Touched)
            for (std::int64_t At = Range.Offset; At < std::int64_t{Range.Offset} + Range.Length; ++At) {
                Last[static_cast<std::size_t>(At)] = First[static_cast<std::size_t>(At)] = 0xFF;
                Stored[static_cast<std::size_t>(At)] = false;
            }
        Touched.clear();
    }
};

unsigned PairAt(std::string_view Line, std::size_t Pair)
{
    const std::size_t At = 2 + 2 * Pair;
    if (At + 1 >= Line.size())
        return 0;
    const auto Digit = [](char C) -> unsigned {
        return C <= '9' ? static_cast<unsigned>(C - '0') : static_cast<unsigned>((C | 0x20) - 'a' + 10);
    };
    return 16 * Digit(Line[At]) + Digit(Line[At + 1]);
}

void Rebuild(std::string_view Text, TRebuilt& Image)
{
    while (!Text.empty()) {
        const std::size_t End = std::min(Text.find('\n'), Text.size());
        std::string_view Line = Text.substr(0, End);
        // One CR before the LF goes with the line end.
        if (End < Text.size() && !Line.empty() && Line.back() == '\r')
            Line.remove_suffix(1);
        Text.remove_prefix(std::min(End + 1, Text.size()));
        if (Line.size() < 2 || (Line[0] != 'S' && Line[0] != 's') || (Line[1] != '2' && Line[1] != '3'))
            continue;
        const bool S2 = Line[1] == '2';
        const std::size_t AddressBytes = S2 ? 3 : 4;
        const auto Stored = static_cast<std::uint8_t>(PairAt(Line, 0) - (S2 ? 3u : 5u));
        const std::size_t DataLength = S2 ? (Stored > 0 ? Stored - 1u : 0u) : Stored;
        std::int64_t Offset = 0;
        for (std::size_t Byte = 0; Byte < AddressBytes; ++Byte)
            Offset = (Offset << 8) | PairAt(Line, 1 + Byte);
        if (S2)
            Offset -= RecordBytes::kS2AddressBase;
        Image.Touched.push_back({static_cast<std::int32_t>(Offset), static_cast<std::int32_t>(DataLength)});
        for (std::size_t Byte = 0; Byte < DataLength; ++Byte) {
            const auto At = static_cast<std::size_t>(Offset) + Byte;
            const auto Value = static_cast<std::uint8_t>(PairAt(Line, 1 + AddressBytes + Byte));
            Image.Last[At] = Value;
            if (!Image.Stored[At])
                Image.First[At] = Value;
            Image.Stored[At] = true;
        }
    }
}

// Where the byte a record stored at Offset lies in the image: words reversed
// up to the loaded extent rounded up, for the kinds of S3 records.
std::size_t IndexOf(std::size_t Offset, const TFirmwareImage& Image)
{
    const bool Swapped =
        IsS3Style(Image.Kind) && Offset < TSRecord::RoundUpTo4(static_cast<std::uint32_t>(Image.ImageSize));
    return Swapped ? Offset ^ 3 : Offset;
}

bool VerifyPasses(const std::string& FileName, const TReading& How)
{
    TCliOptions Options;
    Options.Command = TCliCommand::Verify;
    Options.FileNames = {FileName};
    Options.Kind = How.Kind;
    Options.Form = How.Form;
    std::ostringstream Out;
    std::ostringstream Errors;
    return RunVerify(Options, Out, Errors) == 0;
}

// The layout of a kind that has one, in record offsets; none for the unknown kind.
std::vector<TByteRange> LayoutOf(TFirmwareKind Kind)
{
    if (Kind == fkFullFlash)
        return {{0, ImageBufferSize}};
    std::vector<TByteRange> Layout;
    if (Kind != fkUnknown)
        for (const TRegionRange& Range : RegionLayout(RegionsOf(Kind), IsS3Style(Kind)))
            Layout.push_back({static_cast<std::int32_t>(Range.Offset), static_cast<std::int32_t>(Range.Length)});
    return Layout;
}

void CheckAgainstTheRebuiltImage(const std::uint8_t* Text, std::size_t Size, const TReading& How,
                                 const TImageReport& Report)
{
    const TFirmwareImage& Image = Report.Image;
    if (Image.Form != TFileForm::SRecord || Image.Fault)
        return;
    static TRebuilt Rebuilt;
    Rebuilt.Clear();
    Rebuild({reinterpret_cast<const char*>(Text), Size}, Rebuilt);
    const std::span<const std::uint8_t> Converted = Image.Image();
    for (const TByteRange& Range : Image.Covered)
        for (std::int64_t Offset = Range.Offset; Offset < EndOf(Range); ++Offset) {
            const std::size_t Index = IndexOf(static_cast<std::size_t>(Offset), Image);
            if (Index < Converted.size())
                FUZZ_CHECK(Converted[Index] == Rebuilt.Last[static_cast<std::size_t>(Offset)]);
        }
    if (Image.Contradictions.empty())
        for (const TByteRange& Range : Rebuilt.Touched)
            FUZZ_CHECK(std::equal(Rebuilt.First.begin() + Range.Offset, Rebuilt.First.begin() + Range.Offset + Range.Length,
                                  Rebuilt.Last.begin() + Range.Offset));
    if (!VerifyPasses(GInputName, How))
        return;
    // A pass: every byte of the kind's layout is the data a record gave it.
    for (const TByteRange& Range : LayoutOf(Image.Kind))
        for (std::int64_t Offset = Range.Offset; Offset < EndOf(Range); ++Offset) {
            const auto At = static_cast<std::size_t>(Offset);
            const std::size_t Index = IndexOf(At, Image);
            FUZZ_CHECK(Index < Converted.size() && Rebuilt.Stored[At] && Converted[Index] == Rebuilt.Last[At]);
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size == 0)
        return 0;
    TReading How;
    if ((Data[0] & 7) != 7)
        How.Kind = static_cast<TFirmwareKind>(Data[0] & 7);
    if (((Data[0] >> 3) & 3) == 1)
        How.Form = TFileForm::SRecord;
    if (((Data[0] >> 3) & 3) == 2)
        How.Form = TFileForm::Binary;
    WriteScratchFile(GInputName, Data + 1, Size - 1);

    const TImageReport Report = InspectFile(GInputName, How);
    const TFirmwareImage& Image = Report.Image;
    FUZZ_CHECK(Image.Form.has_value());
    FUZZ_CHECK(Image.FileSize == static_cast<std::int64_t>(Size - 1));
    if (How.Form)
        FUZZ_CHECK(Image.Form == How.Form);
    if (How.Kind)
        FUZZ_CHECK(Image.Kind == *How.Kind);
    FUZZ_CHECK(Image.ImageSize >= 0 && Image.ImageSize <= ImageBufferSize);
    FUZZ_CHECK(AreMerged(Image.Ranges) && AreMerged(Image.Covered));
    FUZZ_CHECK(LiesWithin(Image.Covered, Image.Ranges));
    FUZZ_CHECK(std::is_sorted(Image.ChecksumErrorLines.begin(), Image.ChecksumErrorLines.end()));
    if (!Image.ChecksumErrorLines.empty())
        FUZZ_CHECK(Image.FirstFault()->Line == Image.ChecksumErrorLines.front());
    else
        FUZZ_CHECK(Image.FirstFault() == Image.Fault);
    if (Report.Missing) {
        FUZZ_CHECK(Image.Form == TFileForm::SRecord && Image.Kind != fkUnknown && !Image.Fault);
        FUZZ_CHECK(AreMerged(*Report.Missing));
        for (const TByteRange& Missing : *Report.Missing)
            for (const TByteRange& Covered : Image.Covered)
                FUZZ_CHECK(!Overlap(Missing, Covered));
    }
    if (Image.Form == TFileForm::Binary && !Image.Fault)
        FUZZ_CHECK(Image.ImageSize == static_cast<std::int32_t>(Size - 1));
    CheckAgainstTheRebuiltImage(Data + 1, Size - 1, How, Report);
    CheckNoDescriptorLeak();
    return 0;
}
