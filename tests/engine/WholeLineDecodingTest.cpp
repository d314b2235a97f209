// The loader's shortcut for whole record lines must load every text exactly
// as the line-by-line decoder does (ReferenceReadSREText): the same stored
// bytes, extent, events with their line numbers, failure and what a host may
// say about it. A load into an unfilled buffer that fills the rest itself
// must end with the buffer a filled one gives.

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "EngineTestSupport.h"
#include "RecordLines.h"

namespace {

constexpr std::int32_t kBufferSize = 0x2000;

// A record line with its count and checksum worked out.
std::string Record(char Kind, std::uint32_t Address, const TBytes& Data, const char* Digits = "0123456789ABCDEF")
{
    const std::string Bytes(Data.begin(), Data.end());
    return RecordLine(std::string{'S', Kind}, Kind == '2' ? 3 : 4, Address, Bytes, Digits);
}

// Full records of Length data bytes from Offset on, one per line.
std::string Records(char Kind, std::uint32_t Offset, std::size_t Count, std::size_t Length = 32,
                    const char* LineEnd = "\r\n")
{
    const std::uint32_t Base = Kind == '2' ? 0x410000 : 0;
    std::string Text;
    for (std::size_t Index = 0; Index < Count; ++Index)
        Text += Record(Kind, Base + Offset + static_cast<std::uint32_t>(Index * Length),
                       RandomBytes(Length, static_cast<std::uint32_t>(Offset + Index))) +
                LineEnd;
    return Text;
}

// Everything a load leaves for its caller and host to see.
struct TLoad {
    std::optional<std::int32_t> Extent;  // none when it aborted
    TMessages Messages;
    std::vector<std::string> Events;  // in order, each with the line it came from
    std::string Name;
    std::int32_t Start = 0;
    TBytes Buffer;

    bool operator==(const TLoad&) const = default;
};

std::ostream& operator<<(std::ostream& Stream, const TLoad& Load)
{
    Stream << "extent " << (Load.Extent ? std::to_string(*Load.Extent) : "none") << ", messages";
    for (const auto& Message : Load.Messages)
        Stream << " \"" << Message << '"';
    Stream << ", " << Load.Events.size() << " events:";
    for (std::size_t Index = 0; Index < std::min<std::size_t>(Load.Events.size(), 6); ++Index)
        Stream << ' ' << Load.Events[Index] << ';';
    return Stream << " name \"" << Load.Name << "\", start " << Load.Start;
}

enum class TMethod { Reference, Shortcut, ShortcutFromFile };

// Loads Text into a buffer of Size bytes holding Before, with or without the
// loader filling what it does not store.
TLoad Load(TMethod Method, const std::string& Text, std::int32_t Size, bool Swap, std::uint8_t Before,
           std::optional<std::uint8_t> Fill = std::nullopt)
{
    TSRecord Record;
    Record.SetSRecordName("OLD");
    Record.SetStartAddress(0x777);
    Record.SetUnstoredFill(Fill);
    TLoad Result;
    const auto Note = [&Result](const std::string& What, const TSRecord* Sender) {
        Result.Events.push_back(What + " @" + std::to_string(Sender->CurrentLine()));
    };
    Record.OnProgress = [&](TSRecord* Sender, std::int32_t Value) { Note("progress " + std::to_string(Value), Sender); };
    Record.OnRecordLoaded = [&](TSRecord* Sender, const TLoadedRecord& Loaded) {
        std::ostringstream What;
        What << "record " << Loaded.Kind << ' ' << Loaded.Offset << '+' << Loaded.Length << ' ' << Loaded.ChecksumMatches;
        Note(What.str(), Sender);
    };
    // Each handler words its failure; the load adds why (a line cut short,
    // the refused record's address), which the messages compare.
    Record.OnCheckSumError = [&](TSRecord* Sender) {
        Note("checksum error", Sender);
        Fail(TMessage::CheckSumError);
    };
    Record.OnOutOfMemory = [&](TSRecord* Sender) {
        Note("out of memory", Sender);
        Fail(TMessage::OutOfMemory);
    };

    Result.Buffer.assign(static_cast<std::size_t>(Size), Before);
    TTempDirectory Folder;
    const std::string FileName = Folder / "in.sre";
    WriteWholeFile(FileName, Text);
    try {
        switch (Method) {
        case TMethod::Reference:
            Result.Extent = Record.ReferenceReadSREText(Text, Result.Buffer.data(), Size, Swap);
            break;
        case TMethod::Shortcut:
            Result.Extent = Record.ReadSREText(Text, Result.Buffer.data(), Size, Swap);
            break;
        case TMethod::ShortcutFromFile:
            Result.Extent = Record.ReadSREFile(FileName, Result.Buffer.data(), Size, Swap);
            break;
        }
    } catch (const EFailure& Raised) {
        const TFailure& Failure = Raised.Failure();
        Result.Messages.push_back(std::string(Failure.Text()) + " (" + Failure.Reason + ") @" +
                                  std::to_string(Failure.Line));
    } catch (const EAbort&) {
    }
    Result.Name = Record.SRecordName();
    Result.Start = Record.StartAddress();
    return Result;
}

struct TText {
    const char* Name;
    std::string Text;
    std::int32_t BufferSize = kBufferSize;
};

std::ostream& operator<<(std::ostream& Stream, const TText& Case) { return Stream << Case.Name; }

class WholeLineDecoding : public testing::TestWithParam<TText> {};

TEST_P(WholeLineDecoding, LoadsAsTheLineByLineDecoder)
{
    const TText& Case = GetParam();
    for (const bool Swap : {false, true}) {
        const TLoad Expected = Load(TMethod::Reference, Case.Text, Case.BufferSize, Swap, 0xFF);
        EXPECT_EQ(Load(TMethod::Shortcut, Case.Text, Case.BufferSize, Swap, 0xFF), Expected) << "swap " << Swap;
        EXPECT_EQ(Load(TMethod::ShortcutFromFile, Case.Text, Case.BufferSize, Swap, 0xFF), Expected)
            << "swap " << Swap;
    }
}

TEST_P(WholeLineDecoding, FillsWhatItDoesNotStoreAsIfFilledBefore)
{
    const TText& Case = GetParam();
    for (const bool Swap : {false, true}) {
        const TLoad Expected = Load(TMethod::Reference, Case.Text, Case.BufferSize, Swap, 0xFF);
        EXPECT_EQ(Load(TMethod::Shortcut, Case.Text, Case.BufferSize, Swap, 0x5A, 0xFF), Expected) << "swap " << Swap;
    }
}

const std::string kHeader = "S00600004844521B\r\n";
const std::string kEnd = "S70500000000FA\r\n";
const std::string kFull = Record('3', 0x100, RandomBytes(32));             // 32 data bytes at 0x100
const std::string kFullS2 = Record('2', 0x410100, RandomBytes(16)) + "\r\n";  // 16 at 0x100

// Line with the character at At replaced.
std::string Spoilt(std::string Line, std::size_t At, char Character = 'G')
{
    Line[At] = Character;
    return Line;
}

// Lines that the shortcut must take, and lines it must leave to the line
// decoder, each among full records that it takes.
INSTANTIATE_TEST_SUITE_P(
    Texts, WholeLineDecoding,
    testing::Values(
        TText{"S3File", kHeader + Records('3', 0, 40) + Record('3', 0x500, RandomBytes(12)) + "\r\n" + kEnd},
        TText{"S2File", "S004000000FB\r\n" + Records('2', 0x40, 40, 16) + Record('2', 0x10, RandomBytes(8)) +
                            "\r\nS804000000FB\r\n"},
        TText{"LineFeedsOnly", Records('3', 0, 5, 32, "\n") + Records('2', 0x400, 5, 16, "\n")},
        TText{"LowerCase", "s" + Record('3', 0x40, RandomBytes(32), "0123456789abcdef").substr(1) + "\r\n" +
                               Records('3', 0, 2)},
        TText{"EveryLength", [] {
                  std::string Text;
                  for (std::size_t Length = 0; Length <= 40; ++Length)
                      Text += Record('3', static_cast<std::uint32_t>(0x40 * Length), RandomBytes(Length)) + "\r\n" +
                              Record('2', 0x410000 + static_cast<std::uint32_t>(0x40 * Length + 0x20),
                                     RandomBytes(Length)) +
                              "\r\n";
                  return Text;
              }()},
        TText{"BadChecksum", Records('3', 0, 2) + kFull.substr(0, kFull.size() - 1) + "0\r\n" + Records('3', 0x200, 2)},
        TText{"BadDigitInData", Records('3', 0, 2) + kFull.substr(0, 30) + "G" + kFull.substr(31) + "\r\n"},
        TText{"BadDigitInCount", Records('3', 0, 2) + "S3G" + kFull.substr(3) + "\r\n"},
        TText{"BadDigitInChecksum", Records('3', 0, 2) + kFull.substr(0, kFull.size() - 1) + "g\r\n"},
        TText{"S2BadDigitInAddress", Records('2', 0, 2, 16) + Spoilt(kFullS2, 7)},
        TText{"S2BadDigitInData", Records('2', 0, 2, 16) + Spoilt(kFullS2, 25, ':')},
        TText{"S2BadDigitInChecksum", Records('2', 0, 2, 16) + Spoilt(kFullS2, 43, 'g')},
        TText{"CutShort", Records('3', 0, 2) + kFull.substr(0, kFull.size() - 6) + "\r\n" + Records('3', 0x200, 1)},
        TText{"CharactersAfterTheChecksum", Records('3', 0, 2) + kFull + "  \r\n" + kFull + "X\r\n" +
                                                Records('2', 0x300, 1, 16).insert(44, "12") +
                                                Records('2', 0x400, 1, 16).insert(44, "  ")},
        TText{"CountBelowTheAddress", Records('3', 0, 1) + "S304000000FB\r\n" + Records('2', 0, 1, 16) +
                                          "S2024100BC\r\nS3050000010005\r\n"},
        TText{"CarriageReturns", Records('3', 0, 2) + kFull + "\r\r\n" + kFull + "\rS\r\n" + Records('3', 0x40, 2)},
        TText{"CommentsAndBlanks", "\xEF\xBB\xBFS00600004844521B\r\n; made by hand\r\n\r\n " + kFull + "\r\n" +
                                       Records('3', 0x40, 2)},
        TText{"NoLineEndAtTheEnd", Records('3', 0, 3) + kFull},
        TText{"AtTheBuffersEnd", Records('3', kBufferSize - 64, 2) + Record('3', kBufferSize, {}) + "\r\n" +
                                     Records('3', kBufferSize - 16, 1)},
        TText{"PastTheBuffersEnd", Records('3', 0, 2) + Records('3', kBufferSize - 16, 1)},
        TText{"BelowTheS2Base", Records('2', 0, 2, 16) + Record('2', 0x40FFF0, RandomBytes(16)) + "\r\n"},
        TText{"S2ExtentBeyondTheBuffer", Records('2', 0, 40, 16), 40 * 17 - 1},
        TText{"NegativeS3Offset", Records('3', 0, 2) + Record('3', 0x80000000u, RandomBytes(32)) + "\r\n"},
        TText{"DescendingAndOverlapping", Records('3', 0x1000, 3) + Records('3', 0x800, 3) + Records('3', 0x810, 3) +
                                              Records('2', 0x1010, 2, 16)},
        TText{"ScatteredAllOver", [] {
                  // More separate runs than the loader keeps apart.
                  std::string Text;
                  for (std::uint32_t Index = 0; Index < 150; ++Index)
                      Text += Record('3', (Index * 0x9E5) % (kBufferSize - 8), RandomBytes(Index % 9, Index)) + "\r\n";
                  return Text;
              }()},
        TText{"UnknownKind", Records('3', 0, 2) + "S1130000000102030405060708090A0B0C0D0E0FAE\r\n"},
        TText{"Empty", ""}),
    [](const testing::TestParamInfo<TText>& Info) { return std::string(Info.param.Name); });

// Lines that cross the end of a read block (256 KiB) are read whole all the same.
TEST(WholeLineDecodingAcrossBlocks, LoadsAsTheLineByLineDecoder)
{
    const std::string Text = Records('3', 0, 3600) + Records('2', 0x1C200, 3600, 16);
    const TLoad Expected = Load(TMethod::Reference, Text, 0x40000, true, 0xFF);
    ASSERT_TRUE(Expected.Extent.has_value());
    EXPECT_EQ(Load(TMethod::ShortcutFromFile, Text, 0x40000, true, 0xFF), Expected);
    EXPECT_EQ(Load(TMethod::ShortcutFromFile, Text, 0x40000, true, 0x00, 0xFF), Expected);
}

}  // namespace
