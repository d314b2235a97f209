// Arbitrary bytes inspected as info and verify inspect a file. The first byte
// chooses the kind (bits 0..2, modulo 7, with 7 for "recognise it") and the
// form (bits 3..4: 0 and 3 tell it by the content, 1 S-record, 2 binary).
// Whatever the bytes, the inspection returns without touching memory outside
// its buffers, leaves no file open, and reports what it found consistently:
// merged ascending ranges, missing ranges that no data record covers, the
// lines of bad checksums in order, and the first fault before any other.

#include "FuzzSupport.h"
#include "ImageInspection.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

const std::string GInputName = ScratchName("inspect.bin");
const TScratchFiles GCleanUp({GInputName});

std::int64_t EndOf(const TByteRange& Range)
{
    return std::int64_t{Range.Offset} + Range.Length;
}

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
    CheckNoDescriptorLeak();
    return 0;
}
