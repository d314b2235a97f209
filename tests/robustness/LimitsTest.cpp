// Inputs at the limits of what the loader meets: lines of a megabyte, files
// of blank lines, binary garbage, NUL bytes, CR-only line ends. Each ends with
// one defined message or one defined result, and leaves no file open.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "Abort.h"
#include "Failure.h"
#include "RobustnessTestSupport.h"
#include "SRecord.h"

namespace {

constexpr std::size_t OneMegabyte = 1 << 20;

// Stores AA BB CC DD at offsets 0x1000 to 0x1003: the extent becomes 0x1004.
const std::string ValidRecord = "S30900001000AABBCCDDD8";
constexpr std::int32_t ValidRecordExtent = 0x1004;

// Bytes of every value, from a fixed seed; Forbidden characters are replaced by 'x'.
std::string Garbage(std::size_t Size, const std::string& Forbidden)
{
    std::mt19937 Generator(4711);
    std::string Bytes(Size, '\0');
    for (char& Byte : Bytes) {
        Byte = static_cast<char>(Generator() & 0xFF);
        if (Forbidden.find(Byte) != std::string::npos)
            Byte = 'x';
    }
    return Bytes;
}

std::string Repeated(const std::string& Text, std::size_t Times)
{
    std::string Result;
    Result.reserve(Text.size() * Times);
    for (std::size_t Index = 0; Index < Times; ++Index)
        Result += Text;
    return Result;
}

struct TLimitCase {
    const char* Name;
    std::function<std::string()> Contents;
    const char* Message;  // nullptr: the load succeeds
    std::int32_t Extent;  // of a successful load
    bool StoresValidRecord = false;
    std::optional<std::string> Header = std::nullopt;  // SRecordName afterwards
};

std::ostream& operator<<(std::ostream& Stream, const TLimitCase& Case) { return Stream << Case.Name; }

const TLimitCase LimitCases[] = {
    {"OnlyBlankLines", [] { return Repeated("\r\n\n", 100000); }, nullptr, 0},
    {"GarbageWithoutRecordLines", [] { return Garbage(OneMegabyte, "Ss"); }, nullptr, 0},
    {"GarbageAfterRecordType", [] { return "S3\xFF" + Garbage(4096, "0123456789ABCDEFabcdef"); },
     "Incorrect byte value.", 0},
    {"RecordThenGarbage", [] { return ValidRecord + "\n" + Garbage(OneMegabyte, "Ss"); }, nullptr,
     ValidRecordExtent, true},
    {"MegabyteLineThatIsNoRecord", [] { return "#" + std::string(OneMegabyte, 'x') + "\n" + ValidRecord; },
     nullptr, ValidRecordExtent, true},
    {"MegabyteOfTextBehindRecord", [] { return ValidRecord + std::string(OneMegabyte, 'G') + "\r\n"; },
     nullptr, ValidRecordExtent, true},
    // Count 0xFF: four address bytes, 250 data bytes and a checksum, all zero and all valid.
    {"MegabyteOfZeroDigits", [] { return "S3FF" + std::string(OneMegabyte, '0'); }, nullptr, 250},
    {"MegabyteOfNonDigits", [] { return "S3" + std::string(OneMegabyte, 'G'); },
     "Incorrect byte value.", 0},
    {"MegabyteLineOfUnknownKind", [] { return "S" + std::string(OneMegabyte, 'Z'); },
     "Invalid S-Record format.", 0},
    {"NulAmongDigits", [] { return std::string("S3090000") + '\0' + "1000AABBCCDDD8\n"; },
     "Incorrect byte value.", 0},
    {"NulBehindCheckSum", [] { return ValidRecord + std::string(1, '\0') + "\n"; }, nullptr,
     ValidRecordExtent, true},
    {"NulStartsLine", [] { return std::string(1, '\0') + ValidRecord + "\n"; }, nullptr, 0},
    {"NulAsRecordKind", [] { return std::string("S\0\n", 3); }, "Invalid S-Record format.", 0},
    // A lone CR ends no line: the file is one line, and only its first record counts.
    {"CrOnlyLineEndsAfterHeader",
     [] { return "S00600004844521B\r" + ValidRecord + "\rS70500001234B4\r"; }, nullptr, 0, false,
     "HDR"},
    {"CrOnlyLineEndsAfterRecord",
     [] { return ValidRecord + "\r" + RecordLine("S3", 4, 0x2000, "\x11\x22") + "\r"; }, nullptr,
     ValidRecordExtent, true},
    {"TwoCrBeforeLineFeed", [] { return ValidRecord + "\r\r\n"; }, nullptr, ValidRecordExtent, true},
};

class LimitsTest : public testing::TestWithParam<TLimitCase> {
protected:
    TTempDirectory FDir;
    std::vector<std::string> FMessages;
};

TEST_P(LimitsTest, EndsWithDefinedOutcome)
{
    const TLimitCase& Case = GetParam();
    const std::string FileName = FDir / "input.sre";
    WriteWholeFile(FileName, Case.Contents());
    std::vector<std::uint8_t> Buffer(static_cast<std::size_t>(ImageBufferSize), 0xFF);
    TSRecord Record;
    int Events = 0;
    Record.OnOutOfMemory = [&](TSRecord*) { ++Events; };
    Record.OnCheckSumError = [&](TSRecord*) { ++Events; };
    const std::ptrdiff_t DescriptorsBefore = OpenDescriptorCount();

    std::optional<std::int32_t> Extent;
    try {
        Extent = Record.ReadSREFile(FileName, Buffer.data(), ImageBufferSize, false);
    } catch (const EFailure& Raised) {
        FMessages.push_back(Raised.Failure().Text());
    } catch (const EAbort&) {
    }

    EXPECT_EQ(Events, 0);
    EXPECT_EQ(OpenDescriptorCount(), DescriptorsBefore);
    EXPECT_EQ(Record.CurrentLine(), 0);
    if (Case.Message != nullptr) {
        EXPECT_FALSE(Extent.has_value());
        EXPECT_EQ(FMessages, std::vector<std::string>{Case.Message});
        return;
    }
    EXPECT_TRUE(FMessages.empty());
    EXPECT_EQ(Extent, Case.Extent);
    if (Case.StoresValidRecord) {
        EXPECT_EQ(std::memcmp(Buffer.data() + 0x1000, "\xAA\xBB\xCC\xDD", 4), 0);
    }
    if (Case.Header) {
        EXPECT_EQ(Record.SRecordName(), *Case.Header);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, LimitsTest, testing::ValuesIn(LimitCases),
                         [](const testing::TestParamInfo<TLimitCase>& Info) { return Info.param.Name; });

}  // namespace
