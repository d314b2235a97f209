// The fast decoder and encoder against the plain ones they replace, on any
// bytes. The first byte chooses the load: bit 0 the word swap, bit 1 a small
// buffer of (byte0 >> 4) * 5 bytes instead of one of 64 KiB, bit 2 a
// buffer of other bytes that the load fills itself (SetUnstoredFill), bit 3
// an OnRecordLoaded handler. The rest is the text.
//
// ReadSREText, which takes whole record lines in one go, must do exactly
// what ReferenceReadSREText, the line-by-line decoder, does: the same result
// or abort, messages, events in order with their lines, refused address and
// cut-short flag, name, start address and every byte of the buffer. The data
// records formatted from the same bytes must equal the plain formatter's,
// and the two forms of the hexadecimal runs must agree with each other.

#include "Abort.h"
#include "Failure.h"
#include "FuzzSupport.h"
#include "HexRuns.h"
#include "RecordFormat.h"
#include "SRecord.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Large enough for the records of any small text, small enough to be filled
// and compared in every run.
constexpr std::int32_t kLargeBuffer = 0x10000;

struct TLoadOptions {
    bool Swap;
    std::int32_t Count;
    bool Unfilled;
    bool RecordEvents;
};

TLoadOptions OptionsOf(std::uint8_t Byte)
{
    return {(Byte & 1) != 0, (Byte & 2) != 0 ? (Byte >> 4) * 5 : kLargeBuffer, (Byte & 4) != 0, (Byte & 8) != 0};
}

// Everything a load shows its caller and host, in order.
struct TSeen {
    std::optional<std::int32_t> Extent;  // none when it aborted
    std::vector<std::string> Said;       // messages and events, each with its line
    std::string Name;
    std::int32_t Start = 0;

    bool operator==(const TSeen&) const = default;
};

std::vector<std::string>* GSaid = nullptr;

void Say(std::string What, const TSRecord& Record)
{
    GSaid->push_back(std::move(What) + " @" + std::to_string(Record.CurrentLine()));
}

TSRecord& Loader(const TLoadOptions& Options, bool Fast)
{
    static TSRecord Records[2];
    TSRecord& Record = Records[Fast ? 1 : 0];
    Record.OnProgress = [](TSRecord* Sender, std::int32_t iValue) { Say("progress " + std::to_string(iValue), *Sender); };
    // Each handler words its failure, to which the load adds why: a line cut
    // short, the refused record's address.
    Record.OnCheckSumError = [](TSRecord* Sender) {
        Say("checksum error", *Sender);
        Fail(TMessage::CheckSumError);
    };
    Record.OnOutOfMemory = [](TSRecord* Sender) {
        Say("out of memory", *Sender);
        Fail(TMessage::OutOfMemory);
    };
    Record.OnRecordLoaded = nullptr;
    if (Options.RecordEvents)
        Record.OnRecordLoaded = [](TSRecord* Sender, const TLoadedRecord& Loaded) {
            Say(std::string("record ") + Loaded.Kind + ' ' + std::to_string(Loaded.Offset) + ' ' +
                    std::to_string(Loaded.Length) + ' ' + std::to_string(Loaded.ChecksumMatches),
                *Sender);
        };
    Record.SetUnstoredFill(Fast && Options.Unfilled ? std::optional<std::uint8_t>(0xFF) : std::nullopt);
    Record.SetSRecordName("before");
    Record.SetStartAddress(0x5A5A5A5A);
    return Record;
}

TSeen Load(std::string_view Text, const TLoadOptions& Options, bool Fast, std::uint8_t* Buffer)
{
    TSeen Seen;
    GSaid = &Seen.Said;
    TSRecord& Record = Loader(Options, Fast);
    try {
        Seen.Extent = Fast ? Record.ReadSREText(Text, Buffer, Options.Count, Options.Swap)
                           : Record.ReferenceReadSREText(Text, Buffer, Options.Count, Options.Swap);
    } catch (const EFailure& Raised) {
        const TFailure& Failure = Raised.Failure();
        Seen.Said.push_back(std::string("message ") + Failure.Text() + " (" + Failure.Reason + ") @" +
                            std::to_string(Failure.Line));
    } catch (const EAbort&) {
    }
    FUZZ_CHECK(Record.CurrentLine() == 0);
    Seen.Name = Record.SRecordName();
    Seen.Start = Record.StartAddress();
    return Seen;
}

// A buffer of exactly the load's size, so that AddressSanitizer sees a byte
// past its end, holding 0xFF or, for a load that fills it itself, other bytes.
std::unique_ptr<std::uint8_t[]> BufferFor(const TLoadOptions& Options, bool Fast)
{
    auto Buffer = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(Options.Count));
    std::memset(Buffer.get(), Fast && Options.Unfilled ? 0x5A : 0xFF, static_cast<std::size_t>(Options.Count));
    return Buffer;
}

void CheckLoad(std::string_view Text, const TLoadOptions& Options)
{
    const auto ReferenceBuffer = BufferFor(Options, false);
    const auto FastBuffer = BufferFor(Options, true);
    TSeen Expected;
    TSeen Seen;
    Expected = Load(Text, Options, false, ReferenceBuffer.get());
    Seen = Load(Text, Options, true, FastBuffer.get());
    FUZZ_CHECK(Seen == Expected);
    FUZZ_CHECK(std::memcmp(FastBuffer.get(), ReferenceBuffer.get(), static_cast<std::size_t>(Options.Count)) == 0);
}

// Data records of the text's bytes at an address taken from them, S3 and S2,
// in every length the writer uses.
void CheckFormat(std::string_view Text)
{
    using TFormat = char* (*)(char*, std::uint32_t, const std::uint8_t*, std::size_t) noexcept;
    const auto* Bytes = reinterpret_cast<const std::uint8_t*>(Text.data());
    std::uint32_t Address = 0;
    std::memcpy(&Address, Bytes, std::min<std::size_t>(Text.size(), 4));
    const auto Line = [&](TFormat Format, std::size_t Count, std::array<char, kLongestDataLine>& Out) {
        return std::string_view(Out.data(), static_cast<std::size_t>(Format(Out.data(), Address, Bytes, Count) - Out.data()));
    };
    std::array<char, kLongestDataLine> Fast;
    std::array<char, kLongestDataLine> Plain;
    for (std::size_t Count = 0; Count <= std::min(Text.size(), kS3DataBytes); ++Count) {
        FUZZ_CHECK(Line(FormatS3Record, Count, Fast) == Line(ReferenceFormatS3Record, Count, Plain));
        if (Count <= kS2DataBytes)
            FUZZ_CHECK(Line(FormatS2Record, Count, Fast) == Line(ReferenceFormatS2Record, Count, Plain));
    }
}

// The SSE2 runs against the wordwise ones, on the text as digits and as bytes.
void CheckRunForms(std::string_view Text)
{
#if defined(TARNWICK_HEX_RUNS_SSE2)
    const std::size_t Pairs = std::min(Text.size() / 2, HexRuns::kLongestRun);
    if (Pairs > 0) {
        std::array<std::uint8_t, HexRuns::kLongestRun> Sse2;
        std::array<std::uint8_t, HexRuns::kLongestRun> Wordwise;
        unsigned Sse2Sum = 0;
        unsigned WordwiseSum = 0;
        const bool Sse2Valid = HexRuns::DecodeSse2(Text.data(), Pairs, Sse2.data(), Sse2Sum);
        FUZZ_CHECK(Sse2Valid == HexRuns::DecodeWordwise(Text.data(), Pairs, Wordwise.data(), WordwiseSum));
        if (Sse2Valid)
            FUZZ_CHECK(Sse2Sum == WordwiseSum && std::equal(Sse2.begin(), Sse2.begin() + static_cast<std::ptrdiff_t>(Pairs),
                                                            Wordwise.begin()));
    }
    const std::size_t Count = std::min<std::size_t>(Text.size(), 256);
    std::array<char, 512> Sse2Digits;
    std::array<char, 512> WordwiseDigits;
    const auto* Bytes = reinterpret_cast<const std::uint8_t*>(Text.data());
    for (const bool Reverse : {false, true}) {
        FUZZ_CHECK(HexRuns::EncodeSse2(Bytes, Count, Sse2Digits.data(), Reverse) ==
                   HexRuns::EncodeWordwise(Bytes, Count, WordwiseDigits.data(), Reverse));
        FUZZ_CHECK(std::equal(Sse2Digits.begin(), Sse2Digits.begin() + static_cast<std::ptrdiff_t>(2 * Count),
                              WordwiseDigits.begin()));
    }
#else
    (void)Text;
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size == 0)
        return 0;
    const std::string_view Text(reinterpret_cast<const char*>(Data + 1), Size - 1);
    CheckLoad(Text, OptionsOf(Data[0]));
    CheckFormat(Text);
    CheckRunForms(Text);
    return 0;
}
