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
        .ErrorBox = [](const TFailure& Failure) { GObserved.Messages.push_back(Failure.Text()); },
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

// The driver's refusal of an image that was loaded whole, if any: a binary
// image without data, one that ends before data the records stored, or an S3
// image cut inside a word, whose swap would drop bytes.
std::string RefusalOf(std::int32_t Extent, bool S3Mode, bool FromSRecords, std::int32_t DataEnd = 0)
{
    if (FromSRecords && Extent == 0)
        return "Nothing to convert.";
    if (FromSRecords && DataEnd > Extent)
        return "Incorrect file format.";
    if (S3Mode && Extent % 4 != 0)
        return "Incorrect file format.";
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
    const std::string Refusal =
        Expected.End == TReferenceLoad::TEnd::Loaded ? RefusalOf(Expected.Extent, S3Mode, true, Expected.DataEnd) : MessageOf(Expected);
    if (Aborted) {
        FUZZ_CHECK(GObserved.Messages[0] == Refusal);
        FUZZ_CHECK(Output == PreviousOutput);  // a failed conversion leaves the output as it was
        return;
    }
    FUZZ_CHECK(Refusal.empty());
    FUZZ_CHECK(Conversion.FBufferSize == Expected.Extent);
    FUZZ_CHECK(Output.size() == static_cast<std::size_t>(Expected.Extent));
    // Offsets that no record filled keep the buffer's 0xFF fill, in both.
    FUZZ_CHECK(GReference.Holds(Output));
}

void CheckBinToSre(std::string_view Input, const TConversionRequest& Request, bool Aborted)
{
    const bool S3Mode = IsS3Style(Request.FirmwareKind);
    const std::string Header = S3Mode ? "S00600004844521B\r\n" : "S004000000FB\r\n";
    ReadScratchFile(GOutputName, GOutput);
    const std::string& Output = GOutput;
    const std::int32_t Count = static_cast<std::int32_t>(Input.size());
    std::string Refusal = RefusalOf(Count, S3Mode, false);
    if (!Request.IgnoreFormat) {
        // The input is far shorter than any region layout, or the kind has none.
        Refusal = RegionsOf(Request.FirmwareKind).empty() ? "Version not supported." : "Incorrect file format.";
    }
    if (!Refusal.empty()) {
        FUZZ_CHECK(Aborted);
        FUZZ_CHECK(GObserved.Messages[0] == Refusal);
        FUZZ_CHECK(Output == PreviousOutput);
        return;
    }
    FUZZ_CHECK(!Aborted);
    FUZZ_CHECK(Output.compare(0, Header.size(), Header) == 0);
    // The output loads back to the input: whole words in S3 records, whole
    // bytes with their checksum byte behind each S2 record's data.
    const TReferenceLoad Back = GReference.Load(Output, S3Mode, "", 0);
    const std::int32_t Records = (Count + (S3Mode ? 31 : 15)) / (S3Mode ? 32 : 16);
    FUZZ_CHECK(Back.End == TReferenceLoad::TEnd::Loaded);
    FUZZ_CHECK(Back.Extent == (S3Mode ? Count : Count + Records));
    FUZZ_CHECK(GReference.Holds(Input));
    const std::int32_t Start = Driver().FRecord.StartAddress();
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
