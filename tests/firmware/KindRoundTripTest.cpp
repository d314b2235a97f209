// Every firmware kind through the driver and back, with GNU objcopy writing
// the same address ranges as the oracle of the record layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ConversionDriver.h"
#include "FirmwareCatalogue.h"
#include "FirmwareTestSupport.h"

namespace {

struct TRange {
    std::int32_t Start;
    std::int32_t End;
};

constexpr std::int32_t S2AddressOffset = 0x410000;

// The address ranges of a kind's layout, in the order they are written.
std::vector<TRange> LayoutOf(TFirmwareKind Kind)
{
    if (Kind == fkFullFlash)
        return {{0, ImageBufferSize}};
    if (Kind == fkZ5)
        return {{0x360000, 0x368918}, {0, 0x32E468}, {0x330000, 0x330090},
                {0x3300E0, 0x3300E4}, {0x330100, 0x35E03C}};
    // The first run starts at 0, the second at 0x10000, every later one where
    // the previous one ended.
    std::vector<TRange> Ranges;
    std::int32_t Start = 0;
    const std::span<const std::int32_t> Ends = RegionsOf(Kind);
    for (std::size_t i = 0; i < Ends.size(); ++i) {
        Ranges.push_back({Start, Ends[i]});
        Start = i == 0 ? 0x10000 : Ends[i];
    }
    return Ranges;
}

// The lines of Text without their CR LF or LF.
std::vector<std::string_view> LinesOf(std::string_view Text)
{
    std::vector<std::string_view> Lines;
    while (!Text.empty()) {
        const std::size_t End = std::min(Text.find('\n'), Text.size());
        std::string_view Line = Text.substr(0, End);
        if (Line.ends_with('\r'))
            Line.remove_suffix(1);
        Lines.push_back(Line);
        Text.remove_prefix(std::min(End + 1, Text.size()));
    }
    return Lines;
}

unsigned HexByte(std::string_view Line, std::size_t At)
{
    const auto Digit = [](char Character) {
        return static_cast<unsigned>(Character <= '9' ? Character - '0' : Character - 'A' + 10);
    };
    return Digit(Line[At]) * 16 + Digit(Line[At + 1]);
}

// The image offset of an S3 or S2 data record line.
std::int32_t RecordOffset(std::string_view Line)
{
    const bool S3Record = Line[1] == '3';
    std::uint32_t Address = 0;
    for (std::size_t At = 4; At < (S3Record ? 12U : 10U); At += 2)
        Address = Address << 8 | HexByte(Line, At);
    return static_cast<std::int32_t>(Address) - (S3Record ? 0 : S2AddressOffset);
}

// The data records objcopy writes for the ranges of Image, in their order.
// Each range becomes a section of one object file, so that three objcopy runs
// serve any number of ranges; objcopy writes them by ascending address, each
// starting its own records, and they are put back in layout order here.
std::string ObjcopyRecords(const TTempDirectory& Directory, const std::string& Image,
                           const std::vector<TRange>& Ranges, bool S3Style)
{
    const auto SliceName = [&](std::size_t i) { return Directory / ("slice" + std::to_string(i)); };
    std::ostringstream Add;
    std::ostringstream Place;
    Place << std::hex << std::showbase;
    for (std::size_t i = 0; i < Ranges.size(); ++i) {
        const TRange Range = Ranges[i];
        WriteWholeFile(SliceName(i), Image.substr(static_cast<std::size_t>(Range.Start),
                                                  static_cast<std::size_t>(Range.End - Range.Start)));
        if (i > 0)
            Add << " --add-section .r" << i << '=' << SliceName(i) << " --set-section-flags .r" << i
                << "=alloc,load,contents";
        Place << " --change-section-address .r" << std::dec << i << '=' << std::hex
              << Range.Start + (S3Style ? 0 : S2AddressOffset);
    }
    const std::string Records = Directory / "ranges.srec";
    std::ostringstream Script;
    Script << "set -e\n"
           << "objcopy -I binary -O elf64-x86-64 -B i386:x86-64 --rename-section .data=.r0 "
           << SliceName(0) << ' ' << Directory / "first.elf" << '\n'
           << "objcopy" << Add.str() << ' ' << Directory / "first.elf" << ' '
           << Directory / "ranges.elf" << '\n'
           << "objcopy -O srec "
           << (S3Style ? "--srec-len=32 --srec-forceS3 --reverse-bytes=4" : "--srec-len=16")
           << Place.str() << ' ' << Directory / "ranges.elf" << ' ' << Records << '\n';
    WriteWholeFile(Directory / "objcopy.sh", Script.str());
    if (std::system(("sh " + (Directory / "objcopy.sh")).c_str()) != 0)
        throw std::runtime_error("objcopy failed:\n" + Script.str());

    // Only the data records (objcopy's header and end records are its own),
    // grouped by the range their address lies in.
    std::vector<std::string> ByRange(Ranges.size());
    const std::string Text = ReadWholeFile(Records);
    std::size_t In = 0;
    for (const std::string_view Line : LinesOf(Text)) {
        if (!Line.starts_with(S3Style ? "S3" : "S2"))
            continue;
        const std::int32_t Offset = RecordOffset(Line);
        if (Offset < Ranges[In].Start || Offset >= Ranges[In].End)
            In = static_cast<std::size_t>(
                std::find_if(Ranges.begin(), Ranges.end(),
                             [Offset](TRange Range) { return Range.Start <= Offset && Offset < Range.End; }) -
                Ranges.begin());
        ByRange.at(In).append(Line).append("\r\n");
    }
    std::string Data;
    for (const std::string& Range : ByRange)
        Data += Range;
    return Data;
}

// What loading the S2 records leaves in a 0xFF-filled image: each record
// stores its data and, behind it, its own checksum byte.
void StoreS2Records(const std::string& Text, std::string& Image)
{
    for (const std::string_view Line : LinesOf(Text)) {
        if (!Line.starts_with("S2"))
            continue;
        auto Offset = static_cast<std::size_t>(RecordOffset(Line));
        for (std::size_t Digit = 10; Digit + 1 < Line.size(); Digit += 2)
            Image.at(Offset++) = static_cast<char>(HexByte(Line, Digit));
    }
}

class KindRoundTripTest : public ::testing::TestWithParam<TFirmwareKind> {
protected:
    std::string Path(const std::string& Name) const { return FDirectory / Name; }

    TTempDirectory FDirectory;
    TRecordingHost FHost;
    TConversionDriver FDriver{FHost.Services()};
};

TEST_P(KindRoundTripTest, WritesTheManufacturersLayoutAndLoadsItBack)
{
    if (std::system("objcopy --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "GNU objcopy, the oracle of the layout, cannot be run from here (under Wine "
                        "there is no shell); tests/windows compares every kind with the Linux build";
    const TFirmwareKind Kind = GetParam();
    const bool S3Style = IsS3Style(Kind);
    const std::string Image = RandomImage(BINSizes[Kind]);
    WriteWholeFile(Path("image.bin"), Image);

    FDriver.RunConversion({Path("image.bin"), Path("image.sre"), DirectionBinToSre, Kind,
                           Kind == fkFullFlash});
    const std::string Text = ReadWholeFile(Path("image.sre"));

    std::string Expected = S3Style ? "S00600004844521B\r\n" : "S004000000FB\r\n";
    Expected += ObjcopyRecords(FDirectory, Image, LayoutOf(Kind), S3Style);
    Expected += S3Style ? "S70500000000FA\r\n" : "S804000000FB\r\n";
    EXPECT_EQ(Text.size(), static_cast<std::size_t>(SRESizes[Kind]));
    EXPECT_TRUE(SameBytes(Text, Expected));
    EXPECT_EQ(DetectFirmwareKind(Path("image.bin"), DirectionBinToSre), Kind);
    EXPECT_EQ(DetectFirmwareKind(Path("image.sre"), DirectionSreToBin), Kind);

    FDriver.RunConversion({Path("image.sre"), Path("loaded.bin"), DirectionSreToBin, Kind, false});
    std::string Loaded(static_cast<std::size_t>(BINSizes[Kind]), '\xFF');
    if (S3Style) {
        for (const TRange& Range : LayoutOf(Kind))
            Loaded.replace(static_cast<std::size_t>(Range.Start),
                           static_cast<std::size_t>(Range.End - Range.Start),
                           Image, static_cast<std::size_t>(Range.Start),
                           static_cast<std::size_t>(Range.End - Range.Start));
    } else {
        StoreS2Records(Expected, Loaded);
    }
    EXPECT_TRUE(SameBytes(ReadWholeFile(Path("loaded.bin")), Loaded));
    EXPECT_EQ(DetectFirmwareKind(Path("loaded.bin"), DirectionBinToSre), Kind);
    EXPECT_TRUE(FHost.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(AllKinds, KindRoundTripTest,
                         ::testing::Values(fkJ5, fkJ6, fkJ7, fkZ5, fkZ7, fkFullFlash),
                         [](const ::testing::TestParamInfo<TFirmwareKind>& Info) {
                             std::string Name(FirmwareNames[Info.param]);
                             std::erase(Name, ' ');
                             return Name;
                         });

}  // namespace
