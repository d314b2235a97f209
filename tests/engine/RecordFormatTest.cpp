// The data records as formatted many bytes at a time must be those of the
// plain formatter, byte for byte, for every record length and address.

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "RecordFormat.h"

namespace {

using TFormat = char* (*)(char*, std::uint32_t, const std::uint8_t*, std::size_t) noexcept;

std::string Formatted(TFormat Format, std::uint32_t Address, const TBytes& Data)
{
    std::string Line(kLongestDataLine, '?');
    const char* End = Format(Line.data(), Address, Data.data(), Data.size());
    Line.resize(static_cast<std::size_t>(End - Line.data()));
    return Line;
}

TEST(RecordFormat, DataRecordsMatchThePlainFormatter)
{
    struct TKind {
        TFormat Format;
        TFormat Reference;
        std::size_t MostBytes;
    };
    const TBytes Bytes = RandomBytes(kS3DataBytes);
    for (const TKind Kind : {TKind{FormatS3Record, ReferenceFormatS3Record, kS3DataBytes},
                             TKind{FormatS2Record, ReferenceFormatS2Record, kS2DataBytes}}) {
        for (const std::uint32_t Address : {0x00000000u, 0x000104BCu, 0x00410000u, 0x0080FFF0u, 0xFEDCBA98u}) {
            for (std::size_t Count = 0; Count <= Kind.MostBytes; ++Count) {
                const TBytes Data(Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(Count));
                EXPECT_EQ(Formatted(Kind.Format, Address, Data), Formatted(Kind.Reference, Address, Data))
                    << Count << " bytes at " << Address;
            }
        }
    }
}

}  // namespace
