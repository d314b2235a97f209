// A whole conversion through the driver. The first byte chooses the request:
// bit 0 the direction, bit 1 "Ignore original firmware format", bits 2..4 the
// firmware kind (taken modulo the number of kinds); the rest is the input file.
// Whatever the input, the conversion ends with the controls enabled, the image
// buffer released, no file left open, and at most one message: none after a
// success, exactly one after a failure. What it wrote, or left alone, is
// checked against a plain byte-by-byte reading of the format.

#include "Abort.h"
#include "ConversionDriver.h"
#include "FuzzSupport.h"
#include "ReferenceLoader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct THostObservation {
    std::vector<std::string> Messages;
    int DisableCalls = 0;
    int EnableCalls = 0;
    bool Enabled = true;
};

THostObservation GObserved;
const std::string GInputName = ScratchName("convert.in");
const std::string GOutputName = ScratchName("convert.out");
const TScratchFiles GCleanUp({GInputName, GOutputName});
const std::string PreviousOutput = "the output of an earlier conversion\n";

TConversionDriver& Driver()
{
    static TConversionDriver Instance(THostServices{
        .SetControlsEnabled =
            [](bool Enabled) {
                ++(Enabled ? GObserved.EnableCalls : GObserved.DisableCalls);
                GObserved.Enabled = Enabled;
            },
        .SetProgress = [](std::int32_t Position) { FUZZ_CHECK(Position >= 0 && Position <= 100); },
        .ProcessMessages = [] {},
        .ErrorBox = [](const std::string& Text) { GObserved.Messages.push_back(Text); },
    });
    return Instance;
}

// The reference's image buffer, filled with 0xFF like the driver's; after a
// load only the bytes it touched are filled again.
class TReferenceImage {
public:
    TReferenceLoad Load(std::string_view Text, bool Swap, const std::string& Name, std::int32_t StartAddress)
    {
        std::fill_n(FBuffer.begin(), FTouched, 0xFF);
        TReferenceLoad Result = TReferenceLoader(FBuffer.data(), ImageBufferSize, Name, StartAddress).Load(Text, Swap);
        FTouched = Result.TouchedEnd;
        return Result;
    }
    // Whether Bytes equal the image from offset 0 on.
    bool Holds(std::string_view Bytes) const
    {
        return Bytes.size() <= FBuffer.size() && std::memcmp(FBuffer.data(), Bytes.data(), Bytes.size()) == 0;
    }

private:
    std::vector<std::uint8_t> FBuffer = std::vector<std::uint8_t>(static_cast<std::size_t>(ImageBufferSize), 0xFF);
    std::size_t FTouched = 0;
};

TReferenceImage GReference;
std::string GOutput;  // reused, so that a large output costs no fresh memory

std::string MessageOf(const TReferenceLoad& Load)
{
    switch (Load.End) {
    case TReferenceLoad::TEnd::Loaded: return "";
    case TReferenceLoad::TEnd::Message: return Load.Message;
    case TReferenceLoad::TEnd::OutOfMemory: return "Out of memory.";
    case TReferenceLoad::TEnd::CheckSumError: return "Check sum error.";
    }
    return "";
}

void CheckSreToBin(std::string_view Input, bool S3Mode, bool Aborted, const std::string& NameBefore,
                   std::int32_t StartBefore)
{
    TConversionDriver& Conversion = Driver();
    const TReferenceLoad Expected = GReference.Load(Input, S3Mode, NameBefore, StartBefore);
    ReadScratchFile(GOutputName, GOutput);
    const std::string& Output = GOutput;
    FUZZ_CHECK(Conversion.FRecord.SRecordName() == Expected.Name);
    FUZZ_CHECK(Conversion.FRecord.StartAddress() == Expected.StartAddress);
    if (Aborted) {
        FUZZ_CHECK(GObserved.Messages[0] == MessageOf(Expected));
        FUZZ_CHECK(Output == PreviousOutput);  // loading failed before the output was opened
        return;
    }
    FUZZ_CHECK(Expected.End == TReferenceLoad::TEnd::Loaded);
    FUZZ_CHECK(Conversion.FBufferSize == Expected.Extent);
    FUZZ_CHECK(Output.size() == static_cast<std::size_t>(Expected.Extent));
    // Offsets that no record filled keep the buffer's 0xFF fill, in both.
    FUZZ_CHECK(GReference.Holds(Output));
}

void CheckBinToSre(std::string_view Input, const TConversionRequest& Request, bool Aborted)
{
    TConversionDriver& Conversion = Driver();
    const bool S3Mode = IsS3Style(Request.FirmwareKind);
    const std::string Header = S3Mode ? "S00600004844521B\r\n" : "S004000000FB\r\n";
    ReadScratchFile(GOutputName, GOutput);
    const std::string& Output = GOutput;
    if (!Request.IgnoreFormat) {
        // The input is far shorter than any region layout, or the kind has none.
        FUZZ_CHECK(Aborted);
        const bool HasLayout = !RegionsOf(Request.FirmwareKind).empty();
        FUZZ_CHECK(GObserved.Messages[0] == (HasLayout ? "Incorrect file format." : "Version not supported."));
        FUZZ_CHECK(Output == Header);
        return;
    }
    FUZZ_CHECK(!Aborted);
    FUZZ_CHECK(Output.compare(0, Header.size(), Header) == 0);
    // The output loads back to the input.
    const TReferenceLoad Back = GReference.Load(Output, S3Mode, "", 0);
    const std::int32_t Count = static_cast<std::int32_t>(Input.size());
    const std::int32_t Records = (Count + (S3Mode ? 31 : 15)) / (S3Mode ? 32 : 16);
    FUZZ_CHECK(Back.End == TReferenceLoad::TEnd::Loaded);
    FUZZ_CHECK(Back.Extent == (S3Mode ? Count : Count + Records));
    if (!S3Mode) {
        FUZZ_CHECK(GReference.Holds(Input));
    } else {
        // Whole words come back as they were. The last 1 to 3 bytes were written
        // reversed among themselves, so the swap of their word on loading puts
        // them, in order, at its end, behind the 0xFF of the bytes past the image.
        const std::size_t Whole = Input.size() & ~std::size_t{3};
        const std::size_t Tail = Input.size() - Whole;
        std::string Expected(Input.substr(0, Whole));
        if (Tail > 0)
            Expected.append(4 - Tail, '\xFF').append(Input.substr(Whole));
        FUZZ_CHECK(GReference.Holds(Expected));
    }
    const std::int32_t Start = Conversion.FRecord.StartAddress();
    FUZZ_CHECK(Back.StartAddress == (S3Mode ? Start : Start & 0xFFFFFF));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size == 0)
        return 0;
    const std::uint8_t Options = Data[0];
    TConversionRequest Request;
    Request.InputName = GInputName;
    Request.OutputName = GOutputName;
    Request.Direction = (Options & 1) != 0 ? DirectionBinToSre : DirectionSreToBin;
    Request.IgnoreFormat = (Options & 2) != 0;
    Request.FirmwareKind = static_cast<TFirmwareKind>(((Options >> 2) & 7) % FirmwareKindCount);
    const std::string_view Input(reinterpret_cast<const char*>(Data + 1), Size - 1);
    WriteScratchFile(GInputName, Data + 1, Size - 1);
    WriteScratchFile(GOutputName, reinterpret_cast<const std::uint8_t*>(PreviousOutput.data()),
                     PreviousOutput.size());

    TConversionDriver& Conversion = Driver();
    const std::string NameBefore = Conversion.FRecord.SRecordName();
    const std::int32_t StartBefore = Conversion.FRecord.StartAddress();
    GObserved = THostObservation{};
    bool Aborted = false;
    try {
        Conversion.RunConversion(Request);
    } catch (const EAbort&) {
        Aborted = true;
    }

    FUZZ_CHECK(Conversion.FBuffer == nullptr);
    FUZZ_CHECK(!Conversion.IsRunning());
    FUZZ_CHECK(GObserved.Enabled && GObserved.DisableCalls == 1 && GObserved.EnableCalls == 1);
    FUZZ_CHECK(GObserved.Messages.size() == (Aborted ? 1u : 0u));
    if (Request.Direction == DirectionSreToBin)
        CheckSreToBin(Input, IsS3Style(Request.FirmwareKind), Aborted, NameBefore, StartBefore);
    else
        CheckBinToSre(Input, Request, Aborted);
    CheckNoDescriptorLeak();
    return 0;
}
