// Decoding of single record lines: what each kind stores, sets and reports.

#include <gtest/gtest.h>

#include <optional>

#include "EngineTestSupport.h"
#include "SRecord.h"

namespace {

constexpr std::int32_t kBufferSize = 0x2000;
const std::string kNameBefore = "OLD";
constexpr std::int32_t kStartBefore = 0x777;

enum class TOutcome { Accepted, CheckSumError, OutOfMemory, IncorrectByte, InvalidFormat };

struct TLineCase {
    std::string Line;
    TOutcome Outcome;
    std::int32_t Extent = 0;  // checked when accepted
    std::int32_t Offset = 0;  // where Stored lands; every other byte keeps its 0xFF
    TBytes Stored = {};
    std::optional<std::string> Name = std::nullopt;  // nullopt: unchanged
    std::optional<std::int32_t> Start = std::nullopt;

    TLineCase Named(std::string Value) const
    {
        TLineCase Copy = *this;
        Copy.Name = std::move(Value);
        return Copy;
    }
    TLineCase Starting(std::int32_t Value) const
    {
        TLineCase Copy = *this;
        Copy.Start = Value;
        return Copy;
    }
};

std::ostream& operator<<(std::ostream& Stream, const TLineCase& Case) { return Stream << Case.Line; }

class LineDecoding : public testing::TestWithParam<TLineCase> {};

TEST_P(LineDecoding, StoresSetsAndReportsExactly)
{
    const TLineCase& Case = GetParam();
    TTempDirectory Folder;
    const std::string FileName = Folder / "line.sre";
    WriteWholeFile(FileName, Case.Line + "\r\n");

    TSRecord Record;
    Record.SetSRecordName(kNameBefore);
    Record.SetStartAddress(kStartBefore);
    TEventLog Events(Record);
    TBytes Buffer(kBufferSize, 0xFF);
    auto Load = [&] { return Record.ReadSREFile(FileName, Buffer.data(), kBufferSize, false); };

    switch (Case.Outcome) {
    case TOutcome::Accepted:
        EXPECT_EQ(Load(), Case.Extent);
        EXPECT_EQ(Events.Progress, std::vector<std::int32_t>{Case.Extent});
        break;
    case TOutcome::CheckSumError:
    case TOutcome::OutOfMemory:
        EXPECT_EQ(AbortMessages(Load), TMessages{});
        EXPECT_TRUE(Events.Progress.empty());
        break;
    case TOutcome::IncorrectByte:
        EXPECT_EQ(AbortMessages(Load), TMessages{"Incorrect byte value."});
        break;
    case TOutcome::InvalidFormat:
        EXPECT_EQ(AbortMessages(Load), TMessages{"Invalid S-Record format."});
        break;
    }
    EXPECT_EQ(Events.CheckSumErrors, Case.Outcome == TOutcome::CheckSumError ? 1 : 0);
    EXPECT_EQ(Events.OutOfMemory, Case.Outcome == TOutcome::OutOfMemory ? 1 : 0);

    TBytes Expected(kBufferSize, 0xFF);
    std::copy(Case.Stored.begin(), Case.Stored.end(), Expected.begin() + Case.Offset);
    EXPECT_EQ(Buffer, Expected);
    EXPECT_EQ(Record.SRecordName(), Case.Name.value_or(kNameBefore));
    EXPECT_EQ(Record.StartAddress(), Case.Start.value_or(kStartBefore));
}

using enum TOutcome;

// Count bytes 0x10, 0x11, ...: the data of the longer records below.
TBytes Counting(std::size_t Count)
{
    TBytes Bytes(Count);
    for (std::size_t Index = 0; Index < Count; ++Index)
        Bytes[Index] = static_cast<std::uint8_t>(0x10 + Index);
    return Bytes;
}

INSTANTIATE_TEST_SUITE_P(HeaderRecords, LineDecoding, testing::Values(
    TLineCase{"S00600004844521B", Accepted}.Named("HDR"),
    TLineCase{"s00600004844521b", Accepted}.Named("HDR"),
    TLineCase{"S0030000FC", Accepted},                 // count below 4: ignored
    TLineCase{"S0", Accepted},                         // count missing: read as 0
    TLineCase{"S004000000FB", Accepted}.Named(std::string(1, '\0')),
    TLineCase{"S00600004844521C", CheckSumError}.Named("HDR"),  // the name is kept
    TLineCase{"S00600004844G21B", IncorrectByte}));

INSTANTIATE_TEST_SUITE_P(S3Records, LineDecoding, testing::Values(
    TLineCase{"S30900001000AABBCCDDD8", Accepted, 0x1004, 0x1000, {0xAA, 0xBB, 0xCC, 0xDD}},
    TLineCase{"s30900001000aabbccddd8", Accepted, 0x1004, 0x1000, {0xAA, 0xBB, 0xCC, 0xDD}},
    TLineCase{"S30900001000AABBCCDDD8  ", Accepted, 0x1004, 0x1000, {0xAA, 0xBB, 0xCC, 0xDD}},
    TLineCase{"S30900001000AABBCCDDD9", CheckSumError, 0, 0x1000, {0xAA, 0xBB, 0xCC, 0xDD}},
    TLineCase{"S3090000", CheckSumError, 0, 0, {0, 0, 0, 0}},  // short: missing pairs read 0
    TLineCase{"S30500002000DA", Accepted, kBufferSize},          // at the end, no data
    TLineCase{"S30500002001D9", OutOfMemory},
    TLineCase{"S30600002000AA2F", OutOfMemory},                  // at the end with data
    TLineCase{"S30900001FFEAABBCCDDDA", OutOfMemory},            // runs past the end
    TLineCase{"S30980000000AABBCCDD..", OutOfMemory},            // negative offset
    TLineCase{"S3G900001000AABBCCDDD8", IncorrectByte},
    TLineCase{"S3090000 000AABBCCDDD8", IncorrectByte},
    TLineCase{"S30900001000AABBCGDDD8", IncorrectByte, 0, 0x1000, {0xAA, 0xBB}},  // stored so far stays
    TLineCase{"S30900001000AABBCCDD D", IncorrectByte, 0, 0x1000, {0xAA, 0xBB, 0xCC, 0xDD}},
    // Data lengths on either side of those copied in two overlapping halves.
    TLineCase{"S31400001000101112131415161718191A1B1C1D1E82", Accepted, 0x100F, 0x1000, Counting(15)},
    TLineCase{"S31600001000101112131415161718191A1B1C1D1E1F2041", Accepted, 0x1011, 0x1000, Counting(17)},
    TLineCase{"S32600001000101112131415161718191A1B1C1D1E1F202122232425262728292A2B2C2D2E2F30A9",
              Accepted, 0x1021, 0x1000, Counting(33)}));

INSTANTIATE_TEST_SUITE_P(S2Records, LineDecoding, testing::Values(
    // count - 3 bytes: the record's own checksum lands behind the data.
    TLineCase{"S20841000001020304AC", Accepted, 5, 0, {1, 2, 3, 4, 0xAC}},
    TLineCase{"S20841000001020304FF", Accepted, 5, 0, {1, 2, 3, 4, 0xFF}},  // not verified
    TLineCase{"S20841000001020304AC12", Accepted, 5, 0, {1, 2, 3, 4, 0xAC}},
    TLineCase{"S20841000001020304AC  ", IncorrectByte, 0, 0, {1, 2, 3, 4, 0xAC}},
    TLineCase{"S2024100", Accepted, 255, 0, TBytes(255, 0)},  // count 2: 255 bytes
    TLineCase{"S204411FFF", Accepted, 1, 0x1FFF, {0}},
    TLineCase{"S2054120000102", OutOfMemory},                 // at the end with data
    TLineCase{"S20640FFFF010203", OutOfMemory},               // below the buffer
    TLineCase{"S208411FFE01020304AC", OutOfMemory}));         // runs past the end

INSTANTIATE_TEST_SUITE_P(EndRecords, LineDecoding, testing::Values(
    TLineCase{"S70500001234B4", Accepted}.Starting(0x1234),
    TLineCase{"S705FFFFFFFFFE", Accepted}.Starting(-1),
    TLineCase{"S70500001234B5", CheckSumError}.Starting(0x1234),  // taken all the same
    TLineCase{"S704001234B5", Accepted},                          // count not 5: ignored
    TLineCase{"S804001234B5", Accepted}.Starting(0x1234),
    TLineCase{"S80400123400", Accepted}.Starting(0x1234),         // not verified
    TLineCase{"S80500001234B4", Accepted},                        // count not 4: ignored
    TLineCase{"S70500001234G4", IncorrectByte},
    TLineCase{"S804001234 5", IncorrectByte}));

INSTANTIATE_TEST_SUITE_P(OtherKinds, LineDecoding, testing::Values(
    TLineCase{"S1130000000102030405060708090A0B0C0D0E0FAE", InvalidFormat},
    TLineCase{"S5030001FB", InvalidFormat},
    TLineCase{"S9030000FC", InvalidFormat},
    TLineCase{"S", InvalidFormat},
    TLineCase{"Sa", InvalidFormat},
    TLineCase{"S 0600004844521B", InvalidFormat}));

}  // namespace
