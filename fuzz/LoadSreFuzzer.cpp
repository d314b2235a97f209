// Arbitrary bytes loaded as an S-record file. The first byte chooses the word
// swap (bit 0) and the buffer: the 4 MiB image buffer (bit 1 clear), or a
// small one of bits 2..7 bytes that puts every address near its edge.
// Whatever the text, the load either returns an extent inside the buffer
// without a message, or aborts after exactly one message or one event; and it
// does exactly what a plain byte-by-byte reading of the format does.

#include "Abort.h"
#include "Failure.h"
#include "FirmwareCatalogue.h"
#include "FuzzSupport.h"
#include "ReferenceLoader.h"
#include "SRecord.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct TLoadObservation {
    std::vector<std::string> Messages;
    std::vector<std::int32_t> Progress;
    int OutOfMemoryEvents = 0;
    int CheckSumEvents = 0;
};

TLoadObservation GObserved;
TSRecord GRecord;
const std::string GInputName = ScratchName("load.sre");
const TScratchFiles GCleanUp({GInputName});

// What the properties hold before every load, so that a change shows.
const std::string NameBefore = "before";
constexpr std::int32_t StartAddressBefore = 0x5A5A5A5A;

// The engine's buffer and the reference's, exactly sized so that
// AddressSanitizer sees a byte past the end. The image buffers persist and
// stay equal from run to run as long as both loaders agree.
struct TBufferPair {
    std::unique_ptr<std::uint8_t[]> Engine;
    std::unique_ptr<std::uint8_t[]> Reference;

    explicit TBufferPair(std::int32_t Count)
        : Engine(new std::uint8_t[static_cast<std::size_t>(Count)]),
          Reference(new std::uint8_t[static_cast<std::size_t>(Count)])
    {
        for (std::int32_t Index = 0; Index < Count; ++Index)
            Engine[static_cast<std::size_t>(Index)] = static_cast<std::uint8_t>(Index * 31 + 7);
        std::memcpy(Reference.get(), Engine.get(), static_cast<std::size_t>(Count));
    }
};

TBufferPair& ImageBuffers()
{
    static TBufferPair Buffers(ImageBufferSize);
    return Buffers;
}

bool SameOutcome(const TReferenceLoad& Expected, bool Aborted, std::int32_t Extent)
{
    using TEnd = TReferenceLoad::TEnd;
    const std::vector<std::string> ExpectedMessages =
        Expected.End == TEnd::Message ? std::vector<std::string>{Expected.Message} : std::vector<std::string>{};
    return Aborted == (Expected.End != TEnd::Loaded) && GObserved.Messages == ExpectedMessages &&
           GObserved.OutOfMemoryEvents == (Expected.End == TEnd::OutOfMemory ? 1 : 0) &&
           GObserved.CheckSumEvents == (Expected.End == TEnd::CheckSumError ? 1 : 0) &&
           (Aborted || Extent == Expected.Extent) && GObserved.Progress == Expected.Progress;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    GRecord.OnOutOfMemory = [](TSRecord*) { ++GObserved.OutOfMemoryEvents; };
    GRecord.OnCheckSumError = [](TSRecord*) { ++GObserved.CheckSumEvents; };
    GRecord.OnProgress = [](TSRecord*, std::int32_t iValue) { GObserved.Progress.push_back(iValue); };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size == 0)
        return 0;
    const std::uint8_t Options = Data[0];
    const bool Swap = (Options & 1) != 0;
    const bool SmallBuffer = (Options & 2) != 0;
    const std::string_view Text(reinterpret_cast<const char*>(Data + 1), Size - 1);
    WriteScratchFile(GInputName, Data + 1, Size - 1);

    std::unique_ptr<TBufferPair> Small;
    TBufferPair* Buffers = &ImageBuffers();
    std::int32_t Count = ImageBufferSize;
    if (SmallBuffer) {
        Count = Options >> 2;
        Small = std::make_unique<TBufferPair>(Count);
        Buffers = Small.get();
    }

    GObserved = TLoadObservation{};
    GRecord.SetSRecordName(NameBefore);
    GRecord.SetStartAddress(StartAddressBefore);
    bool Aborted = false;
    std::int32_t Extent = 0;
    try {
        Extent = GRecord.ReadSREFile(GInputName, Buffers->Engine.get(), Count, Swap);
    } catch (const EFailure& Raised) {
        GObserved.Messages.push_back(Raised.Failure().Text());
        Aborted = true;
    } catch (const EAbort&) {
        Aborted = true;
    }
    const TReferenceLoad Expected =
        TReferenceLoader(Buffers->Reference.get(), Count, NameBefore, StartAddressBefore).Load(Text, Swap);

    if (!Aborted)
        FUZZ_CHECK(Extent >= 0 && Extent <= Count);
    for (const std::int32_t Value : GObserved.Progress)
        FUZZ_CHECK(Value >= 0 && Value <= Count);
    FUZZ_CHECK(SameOutcome(Expected, Aborted, Extent));
    FUZZ_CHECK(GRecord.SRecordName() == Expected.Name);
    FUZZ_CHECK(GRecord.StartAddress() == Expected.StartAddress);
    // Every byte either loader may have changed, and a margin behind them.
    const std::size_t Compared = std::min(Expected.TouchedEnd + 64, static_cast<std::size_t>(Count));
    FUZZ_CHECK(std::memcmp(Buffers->Engine.get(), Buffers->Reference.get(), Compared) == 0);
    FUZZ_CHECK(GRecord.CurrentLine() == 0);
    CheckNoDescriptorLeak();
    return 0;
}
