// Arbitrary bytes loaded as an S-record file. The first byte chooses the word
// swap (bit 0) and the buffer: the 4 MiB image buffer (bit 1 clear), or a small
// buffer of 4 * (bits 2..7) bytes that puts every address near its edge.
// Whatever the text, the load either returns an extent inside the buffer
// without a message, or aborts after exactly one message or one event.

#include "ErrorBox.h"
#include "Abort.h"
#include "FirmwareCatalogue.h"
#include "FuzzSupport.h"
#include "SRecord.h"

#include <memory>
#include <string>
#include <vector>

namespace {

struct TLoadObservation {
    std::vector<std::string> Messages;
    int OutOfMemoryEvents = 0;
    int CheckSumEvents = 0;
    std::int32_t BufferSize = 0;
};

TLoadObservation GObserved;
const std::string GInputName = ScratchName("load.sre");
const TScratchFiles GCleanUp({GInputName});

TSRecord GRecord;

// Allocated once and exactly sized, so that AddressSanitizer sees a byte past its end.
std::uint8_t* ImageBuffer()
{
    static const std::unique_ptr<std::uint8_t[]> Buffer(
        new std::uint8_t[static_cast<std::size_t>(ImageBufferSize)]);
    return Buffer.get();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetErrorBoxHandler([](const std::string& Text) { GObserved.Messages.push_back(Text); });
    GRecord.OnOutOfMemory = [](TSRecord*) { ++GObserved.OutOfMemoryEvents; };
    GRecord.OnCheckSumError = [](TSRecord*) { ++GObserved.CheckSumEvents; };
    GRecord.OnProgress = [](TSRecord*, std::int32_t iValue) {
        FUZZ_CHECK(iValue >= 0 && iValue <= GObserved.BufferSize);
    };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size == 0)
        return 0;
    const std::uint8_t Options = Data[0];
    const bool Swap = (Options & 1) != 0;
    const bool SmallBuffer = (Options & 2) != 0;
    WriteScratchFile(GInputName, Data + 1, Size - 1);

    std::unique_ptr<std::uint8_t[]> Small;
    std::uint8_t* Buffer = ImageBuffer();
    std::int32_t Count = ImageBufferSize;
    if (SmallBuffer) {
        Count = 4 * (Options >> 2);
        Small.reset(new std::uint8_t[static_cast<std::size_t>(Count)]);
        Buffer = Small.get();
    }

    GObserved = TLoadObservation{};
    GObserved.BufferSize = Count;
    bool Aborted = false;
    std::int32_t Extent = 0;
    try {
        Extent = GRecord.ReadSREFile(GInputName, Buffer, Count, Swap);
    } catch (const EAbort&) {
        Aborted = true;
    }

    const std::size_t Messages = GObserved.Messages.size();
    const int Events = GObserved.OutOfMemoryEvents + GObserved.CheckSumEvents;
    if (Aborted) {
        FUZZ_CHECK(Messages + static_cast<std::size_t>(Events) == 1);
        // The file exists: only the two texts about malformed lines can appear.
        if (Messages == 1)
            FUZZ_CHECK(GObserved.Messages[0] == "Incorrect byte value." ||
                       GObserved.Messages[0] == "Invalid S-Record format.");
    } else {
        FUZZ_CHECK(Messages == 0 && Events == 0);
        FUZZ_CHECK(Extent >= 0 && Extent <= Count);
    }
    FUZZ_CHECK(GRecord.CurrentLine() == 0);
    CheckNoDescriptorLeak();
    return 0;
}
