// A whole conversion through the driver. The first byte chooses the request:
// bit 0 the direction, bit 1 "Ignore original firmware format", bits 2..4 the
// firmware kind (taken modulo the number of kinds); the rest is the input file.
// Whatever the input, the conversion ends with the controls enabled, the image
// buffer released, no file left open, and at most one message: none after a
// success, exactly one known text after a failure.

#include "Abort.h"
#include "ConversionDriver.h"
#include "FuzzSupport.h"

#include <string>
#include <vector>

#include <sys/stat.h>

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

std::int64_t SizeOf(const std::string& FileName)
{
    struct stat Status {};
    return ::stat(FileName.c_str(), &Status) == 0 ? static_cast<std::int64_t>(Status.st_size) : -1;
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
    WriteScratchFile(GInputName, Data + 1, Size - 1);

    TConversionDriver& Conversion = Driver();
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
    if (Aborted) {
        FUZZ_CHECK(GObserved.Messages.size() == 1);
        FUZZ_CHECK(IsKnownMessage(GObserved.Messages[0]));
    } else {
        FUZZ_CHECK(GObserved.Messages.empty());
        const std::int64_t OutputSize = SizeOf(GOutputName);
        if (Request.Direction == DirectionSreToBin)
            FUZZ_CHECK(OutputSize == Conversion.FBufferSize && OutputSize <= ImageBufferSize);
        else
            FUZZ_CHECK(OutputSize > 0);
    }
    CheckNoDescriptorLeak();
    return 0;
}
