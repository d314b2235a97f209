// tarnwick-cli info, verify, diff and --verify, mostly through the real
// binary, on firmware files of every kind made by the tool itself, by GNU
// objcopy, and changed by hand, read from files and from streams.

#include <sys/wait.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CliCommands.h"
#include "CommandLine.h"
#include "FileAccess.h"
#include "FirmwareCatalogue.h"
#include "TestFiles.h"

namespace {

using TJson = nlohmann::json;

// The fields every object of info --json holds, as documented.
const std::vector<std::string> InfoFields{
    "file",    "form",          "size",    "kind",       "kind_name", "intact",
    "fault",   "header",        "start_address",         "records",   "image_size",
    "ranges",  "missing",       "damaged", "conflicts",  "checksums_good",
    "checksum_errors",          "manufacturer_layout",   "sha256"};

struct TRun {
    int Status = -1;
    std::string Out;
    std::string Errors;
};

// The files of the tests, in one folder: for each kind used, a pseudo-random
// image converted to KIND.sre and back to KIND.bin, made when first needed.
class InspectionCliTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GFolder = std::make_unique<TTempDirectory>(); }
    static void TearDownTestSuite() { GFolder.reset(); }

    static void MakeFirmware(std::initializer_list<const char*> Kinds)
    {
        for (const char* Kind : Kinds) {
            const std::string Name(Kind);
            if (std::filesystem::exists(Path(Name + ".bin")))
                continue;
            std::mt19937 Generator(13);
            std::string Image(static_cast<std::size_t>(BINSizes[KindOf(Name)]), '\0');
            for (char& Byte : Image)
                Byte = static_cast<char>(Generator() & 0xFF);
            WriteWholeFile(Path(Name + "-source.bin"), Image);
            // The .bin that a user has: what sre2bin makes of the .sre.
            const std::string Layout = Name == "full" ? " --ignore-format" : "";
            ASSERT_EQ(Cli("bin2sre " + Name + "-source.bin " + Name + ".sre --kind " + Name + Layout).Status, 0);
            ASSERT_EQ(Cli("sre2bin " + Name + ".sre " + Name + ".bin").Status, 0);
        }
    }

    // Files changed by hand from the J5 and Z5 ones, and small ones.
    static void MakeDamagedFiles()
    {
        if (std::filesystem::exists(Path("big-changed.bin")))
            return;
        MakeFirmware({"j5", "z5"});
        std::string Broken = ReadWholeFile(Path("j5.sre"));
        char& Digit = Broken[18 + 80 + 77];  // the last checksum digit of line 3, behind S0 and one S3 line
        Digit = Digit == '0' ? '1' : '0';
        WriteWholeFile(Path("broken.sre"), Broken);
        ASSERT_EQ(Shell("sed '1000,1999d' j5.sre >cut.sre && sed '3d;1000,1999d;5000d;9000d' j5.sre >holes.sre"), 0);
        // One data byte of an S2 record changed, its checksum left as it was.
        ASSERT_EQ(Shell("sed '1001s/^\\(S2..\\)\\(......\\)../\\1\\2AA/' z5.sre >z5-data.sre && "
                        "! cmp -s z5.sre z5-data.sre"),
                  0);
        WriteWholeFile(Path("odd.bin"), "odd");
        WriteWholeFile(Path("empty.bin"), "");
        WriteWholeFile(Path("no-data.sre"), "S00600004844521B\r\nS70500000000FA\r\n");
        WriteWholeFile(Path("small.sre"), "S00600004844521B\r\nS30900000000AABBCCDDE8\r\nS70500000000FA\r\n");
        WriteWholeFile(Path("short-line.sre"), "S30900000000AABBCC\r\n");
        WriteWholeFile(Path("high-start.sre"), "S30900000000AABBCCDDE8\r\nS705FFFFFFFFFE\r\n");
        // A J5 image that starts with S, as about one in 128 do, in both forms.
        std::string Image = ReadWholeFile(Path("j5.bin"));
        Image[0] = 'S';
        WriteWholeFile(Path("s-first.bin"), Image);
        ASSERT_EQ(Cli("bin2sre s-first.bin s-first.sre").Status, 0);
        // A byte-order mark, a comment and a blank line before the records.
        WriteWholeFile(Path("bom.sre"), "\xEF\xBB\xBF; J5 firmware\r\n\r\n" + ReadWholeFile(Path("j5.sre")));
        // Two data bytes of S2 records changed, their checksums left: the first is named.
        ASSERT_EQ(Shell("sed '1001s/^\\(S2..\\)\\(......\\)../\\1\\2AA/;2001s/^\\(S2..\\)\\(......\\)../\\1\\2AA/' "
                        "z5.sre >z5-data2.sre && head -c -1 j5.bin >j5-short.bin && truncate -s 300M sparse.bin"),
                  0);
        // The J5 file in UTF-16 with a byte-order mark, and text of blank lines only.
        std::string Wide = "\xFF\xFE";
        for (const char Character : ReadWholeFile(Path("j5.sre")))
            Wide += std::string{Character, '\0'};
        WriteWholeFile(Path("utf16.sre"), Wide);
        std::string Blank;
        for (int Line = 0; Line < (5 << 19); ++Line)
            Blank += "\r\n";
        WriteWholeFile(Path("blank.sre"), Blank);
        // 5 MiB, differing only behind the first 4 MiB.
        std::string Big(5u << 20, '\x5A');
        WriteWholeFile(Path("big.bin"), Big);
        Big[(4u << 20) + 7] = 'x';
        WriteWholeFile(Path("big-changed.bin"), Big);
    }

    static TFirmwareKind KindOf(const std::string& Keyword)
    {
        for (int Kind = 0; Kind < FirmwareKindCount; ++Kind)
            if (KindKeyword(static_cast<TFirmwareKind>(Kind)) == Keyword)
                return static_cast<TFirmwareKind>(Kind);
        return fkUnknown;
    }

    static std::string Path(const std::string& Name) { return *GFolder / Name; }

    // A bash command in the test's folder, with $CLI the tool; its exit status.
    static int Shell(const std::string& Command)
    {
        WriteWholeFile(Path("command.sh"), "cd '" + GFolder->Path().string() + "' || exit 99\nCLI='" +
                                               TARNWICK_CLI_PATH + "'\n" + Command + "\n");
        const int Raw = std::system(("bash '" + Path("command.sh") + "'").c_str());
        return WIFEXITED(Raw) ? WEXITSTATUS(Raw) : -1;
    }

    // The tool's arguments, or a shell command line that starts it as $CLI.
    static TRun Cli(const std::string& Arguments)
    {
        TRun Run;
        const std::string Command = Arguments.find("$CLI") == std::string::npos ? "$CLI " + Arguments : Arguments;
        Run.Status = Shell("{ " + Command + "; } >cli.out 2>cli.err");
        Run.Out = ReadWholeFile(Path("cli.out"));
        Run.Errors = ReadWholeFile(Path("cli.err"));
        return Run;
    }

    // A command line, and what the tool must answer to it.
    struct TCase {
        std::string Arguments;
        int Status;
        std::string Out;
        std::string Errors;  // up to a usage error's short usage
    };

    static void ExpectAnswers(const std::vector<TCase>& Cases)
    {
        for (const TCase& Case : Cases) {
            const TRun Run = Cli(Case.Arguments);
            EXPECT_EQ(Run.Status, Case.Status) << Case.Arguments;
            EXPECT_EQ(Run.Out, Case.Out) << Case.Arguments;
            EXPECT_EQ(Run.Errors.substr(0, Run.Errors.find("Usage:")), Case.Errors) << Case.Arguments;
        }
    }

    // info --json of one file, parsed.
    static TJson Info(const std::string& FileName)
    {
        const TRun Run = Cli("info --json " + FileName);
        EXPECT_EQ(Run.Errors, "");
        return TJson::parse(Run.Out);
    }

    // SHA-256 from coreutils, the oracle for the tool's digests.
    static std::string Sha256Sum(const std::string& FileName)
    {
        EXPECT_EQ(Shell("sha256sum " + FileName + " >sum.txt"), 0);
        return ReadWholeFile(Path("sum.txt")).substr(0, 64);
    }

    static std::unique_ptr<TTempDirectory> GFolder;
};

std::unique_ptr<TTempDirectory> InspectionCliTest::GFolder;

TEST_F(InspectionCliTest, EachKindReportsItsKindLayoutAndTheDigestOfItsImageInBothForms)
{
    MakeFirmware({"j5", "j6", "j7", "z5", "z7", "full"});
    for (const char* Kind : {"j5", "j6", "j7", "z5", "z7", "full"}) {
        const std::string Name(Kind);
        const TRun Run = Cli("info --json " + Name + ".sre " + Name + ".bin");
        EXPECT_EQ(Run.Status, 0) << Kind;
        std::istringstream Lines(Run.Out);
        std::string SRecordLine;
        std::string BinaryLine;
        ASSERT_TRUE(std::getline(Lines, SRecordLine) && std::getline(Lines, BinaryLine)) << Run.Out;
        const TJson SRecord = TJson::parse(SRecordLine);
        const TJson Binary = TJson::parse(BinaryLine);
        for (const std::string& Field : InfoFields)
            EXPECT_TRUE(SRecord.contains(Field) && Binary.contains(Field)) << Field;

        EXPECT_EQ(SRecord["form"], "srecord");
        EXPECT_EQ(SRecord["kind"], Name);
        EXPECT_EQ(Binary["kind"], Name);
        EXPECT_EQ(SRecord["intact"], true);
        EXPECT_EQ(SRecord["checksums_good"], true);
        EXPECT_EQ(SRecord["checksum_errors"], TJson::array());
        EXPECT_EQ(SRecord["missing"], TJson::array()) << Kind;
        EXPECT_EQ(SRecord["manufacturer_layout"], true) << Kind;
        EXPECT_EQ(Binary["manufacturer_layout"], nullptr);
        EXPECT_EQ(SRecord["image_size"], BINSizes[KindOf(Name)]);
        EXPECT_EQ(SRecord["sha256"], Sha256Sum(Name + ".bin")) << Kind;
        EXPECT_EQ(Binary["sha256"], SRecord["sha256"]) << Kind;
    }
}

TEST_F(InspectionCliTest, ReportsRecordsAndRangesForPeople)
{
    MakeFirmware({"j5"});
    const TRun Run = Cli("info j5.sre");
    EXPECT_EQ(Run.Status, 0);
    EXPECT_EQ(Run.Out.substr(0, Run.Out.find("  sha256")),
              "j5.sre\n"
              "  form        S-record\n"
              "  size        8919946 bytes\n"
              "  kind        J5 Firmware\n"
              "  header      \"HDR\"\n"
              "  start       0x00000000\n"
              "  records     S0 1, S3 111502, S7 1\n"
              "  image       3630488 bytes\n"
              "  ranges      0x000000-0x000BAB, 0x010000-0x376597\n"
              "  missing     none\n"
              "  damaged     none\n"
              "  conflicts   none\n"
              "  checksums   good\n"
              "  layout      manufacturer's layout\n");
}

// One byte of the line's data changed, its checksum made to fit again.
std::string PatchDataByte(std::string Line, std::size_t ByteIndex)
{
    const std::size_t Digit = 12 + 2 * ByteIndex;  // behind type, count and a 32-bit address
    const unsigned long Old = std::stoul(Line.substr(Digit, 2), nullptr, 16);
    char Pair[3];
    std::snprintf(Pair, sizeof Pair, "%02lX", (Old + 0x5A) & 0xFF);
    Line.replace(Digit, 2, Pair);
    unsigned long Sum = 0;
    for (std::size_t At = 2; At + 2 < Line.size(); At += 2)
        Sum += std::stoul(Line.substr(At, 2), nullptr, 16);
    std::snprintf(Pair, sizeof Pair, "%02lX", ~Sum & 0xFF);
    return Line.replace(Line.size() - 2, 2, Pair);
}

TEST_F(InspectionCliTest, AChangedByteWithItsChecksumFixedIsIntactInLayoutAndShownByDiff)
{
    MakeFirmware({"j5"});
    std::istringstream Text(ReadWholeFile(Path("j5.sre")));
    std::string Patched;
    std::string Line;
    std::int32_t Address = 0;
    for (int Number = 1; std::getline(Text, Line); ++Number) {
        Line.pop_back();  // CR
        if (Number == 1001) {
            Address = static_cast<std::int32_t>(std::stoul(Line.substr(4, 8), nullptr, 16));
            Line = PatchDataByte(Line, 5);
        }
        Patched += Line + "\r\n";
    }
    WriteWholeFile(Path("patched.sre"), Patched);

    const TJson Original = Info("j5.sre");
    const TJson Changed = Info("patched.sre");
    EXPECT_EQ(Changed["intact"], true);
    EXPECT_EQ(Changed["manufacturer_layout"], true);
    EXPECT_NE(Changed["sha256"], Original["sha256"]);

    // Byte 5 of the record lands at byte 2 of its word once the words are swapped.
    const std::int32_t Offset = Address + 6;
    char Expected[64];
    std::snprintf(Expected, sizeof Expected, "0x%06X-0x%06X  1 byte\ntotal: 1 byte in 1 range\n", Offset, Offset);
    const TRun Diff = Cli("diff j5.sre patched.sre");
    EXPECT_EQ(Diff.Status, 1);
    EXPECT_EQ(Diff.Out, Expected);

    const TRun Json = Cli("diff --json patched.sre j5.bin");
    EXPECT_EQ(Json.Status, 1);
    const TJson Comparison = TJson::parse(Json.Out);
    EXPECT_EQ(Comparison["differing_bytes"], 1);
    EXPECT_EQ(Comparison["ranges"], TJson::parse("[{\"offset\":" + std::to_string(Offset) + ",\"length\":1}]"));
    EXPECT_EQ(Cli("diff j5.sre j5.bin").Status, 0);
}

TEST_F(InspectionCliTest, TheSameImageWrittenByObjcopyOrSrecCatIsIntactButNotInTheManufacturersLayout)
{
    MakeFirmware({"j5"});
    ASSERT_EQ(Shell("objcopy -I binary -O srec --srec-len=16 --srec-forceS3 --reverse-bytes=4 j5.bin objcopy.sre && "
                    "srec_cat j5.bin -binary -byte-swap 4 -o srec_cat.sre -motorola -address-length=4 -disable=data-count"),
              0);
    TJson Report;
    for (const std::string Tool : {"objcopy", "srec_cat"}) {
        Report = TJson::parse(Cli("info --json --kind j5 " + Tool + ".sre").Out);
        EXPECT_EQ(Report["intact"], true) << Tool;
        EXPECT_EQ(Report["missing"], TJson::array()) << Tool;
        EXPECT_EQ(Report["sha256"], Sha256Sum("j5.bin")) << Tool;
        EXPECT_EQ(Report["manufacturer_layout"], false) << Tool;
        const TRun Verify = Cli("verify " + Tool + ".sre --kind j5");
        EXPECT_EQ(Verify.Status, 0) << Tool;
        EXPECT_EQ(Verify.Out, Tool + ".sre: J5 Firmware, not the manufacturer's layout, checksums good\n");
    }

    // Of the J5 size, so recognised as J5, but not the text Tarnwick writes.
    std::string Lower = ReadWholeFile(Path("j5.sre"));
    for (char& Character : Lower)
        Character = static_cast<char>(std::tolower(static_cast<unsigned char>(Character)));
    WriteWholeFile(Path("lower.sre"), Lower);
    const TJson LowerCase = Info("lower.sre");
    EXPECT_EQ(LowerCase["kind"], "j5");
    EXPECT_EQ(LowerCase["sha256"], Report["sha256"]);
    EXPECT_EQ(LowerCase["manufacturer_layout"], false);
}

TEST_F(InspectionCliTest, VerifyPassesOnlyWhatIsSafeToFlashAndSaysWhyNot)
{
    MakeDamagedFiles();
    ExpectAnswers({
        {"verify j5.sre", 0, "j5.sre: J5 Firmware, manufacturer's layout, checksums good\n", ""},
        {"verify z5.sre", 0, "z5.sre: Z5 Firmware, manufacturer's layout, checksums good\n", ""},
        {"verify j5.bin", 0, "j5.bin: J5 Firmware, binary image\n", ""},
        {"verify s-first.bin", 0, "s-first.bin: J5 Firmware, binary image\n", ""},
        {"verify bom.sre -k j5", 0, "bom.sre: J5 Firmware, not the manufacturer's layout, checksums good\n", ""},
        {"verify small.sre -k unknown", 0, "small.sre: unknown, not the manufacturer's layout, checksums good\n", ""},
        {"verify odd.bin -k unknown", 0, "odd.bin: unknown, binary image\n", ""},
        {"verify broken.sre", 1, "", "tarnwick-cli: broken.sre:3: Check sum error.\n"},
        {"verify z5-data.sre", 1, "", "tarnwick-cli: z5-data.sre:1001: Check sum error.\n"},
        {"verify odd.bin", 1, "", "tarnwick-cli: odd.bin: Incorrect file format. (no firmware kind has a file of 3 bytes)\n"},
        {"verify j5.sre --kind j6", 1, "",
         "tarnwick-cli: j5.sre: Incorrect file format. (an image of 3630488 bytes; J6 Firmware has 3560208 bytes)\n"},
        // Lines 1000 to 1999 held the records from 0x0170D0 on, 32 bytes each.
        {"verify cut.sre -k j5", 1, "",
         "tarnwick-cli: cut.sre: Incomplete image. (no data record for 0x0170D0-0x01EDCF; "
         "32000 bytes of J5 Firmware missing)\n"},
        {"verify holes.sre -k j5", 1, "",
         "tarnwick-cli: holes.sre: Incomplete image. (no data record for 0x000020-0x00003F, 0x0170D0-0x01EDCF, "
         "0x0364D0-0x0364EF and 1 more range; 32096 bytes of J5 Firmware missing)\n"},
        {"verify no-data.sre -k unknown", 1, "", "tarnwick-cli: no-data.sre: Incorrect file format. (no data record)\n"},
        {"verify empty.bin -k unknown", 1, "", "tarnwick-cli: empty.bin: Incorrect file format. (an empty file)\n"},
        {"verify big.bin -k full", 1, "", "tarnwick-cli: big.bin: File too large.\n"},
        {"verify --form bin j5.sre", 1, "", "tarnwick-cli: j5.sre: File too large.\n"},
        {"verify --form=sre odd.bin -k unknown", 1, "", "tarnwick-cli: odd.bin: Incorrect file format. (no data record)\n"},
        {"verify missing.sre", 1, "", "tarnwick-cli: missing.sre: File not found. (No such file or directory)\n"},
        {"verify z5-data2.sre", 1, "", "tarnwick-cli: z5-data2.sre:1001: Check sum error.\n"},
        {"verify short-line.sre -k unknown", 1, "",
         "tarnwick-cli: short-line.sre:1: Check sum error. (the line is shorter than its count says)\n"},
        {"verify -k j5 j5-short.bin", 1, "",
         "tarnwick-cli: j5-short.bin: Incorrect file format. (an image of 3630487 bytes; J5 Firmware has 3630488 "
         "bytes)\n"},
        {"verify utf16.sre", 1, "",
         "tarnwick-cli: utf16.sre: Incorrect file format. (text in UTF-16, which is not read as S-records; save it as "
         "ASCII or UTF-8)\n"},
        {"verify blank.sre", 1, "", "tarnwick-cli: blank.sre: Incorrect file format. (no data record)\n"},
    });
    // SRecord's srec_info finds the same line wrong.
    EXPECT_EQ(Shell("srec_info z5-data.sre 2>&1 | grep -q 'z5-data.sre: 1001: checksum mismatch'"), 0);
}

// A data record line with its checksum: "S3" or "S2", then count, address and data.
std::string RecordLine(const std::string& Record)
{
    unsigned Sum = 0;
    for (std::size_t At = 2; At + 1 < Record.size(); At += 2)
        Sum += static_cast<unsigned>(std::stoul(Record.substr(At, 2), nullptr, 16));
    char Checksum[3];
    std::snprintf(Checksum, sizeof Checksum, "%02X", ~Sum & 0xFFu);
    return Record + Checksum + "\r\n";
}

// Files whose every checksum is right, with records in another order,
// repeated or mixed from two files: a pass is given only to a file that
// sre2bin turns into exactly its image, and sre2bin drops no stored data.
TEST_F(InspectionCliTest, APassMeansTheExactImageInAnyRecordOrder)
{
    MakeFirmware({"j5", "z5"});
    // j5.sre: the S0 line, 111502 data lines, the S7 line; z5.sre alike.
    std::string Image = ReadWholeFile(Path("j5.bin"));
    Image[0x12345] = static_cast<char>(~Image[0x12345]);
    WriteWholeFile(Path("j5-changed.bin"), Image);
    WriteWholeFile(Path("repeat.txt"), RecordLine("S32500000020" + std::string(64, '0')));
    WriteWholeFile(Path("above.txt"), RecordLine("S315003F0000" + std::string(32, '0')));
    ASSERT_EQ(Shell("sed '5{h;d};6G' z5.sre >z5-swapped.sre && "
                    "sed '111502{h;d};111503G' j5.sre >j5-last-swapped.sre && "
                    "{ head -n -1 j5.sre; printf 'S20477010083\\r\\n'; tail -n 1 j5.sre; } >j5-empty-s2.sre && "
                    "sed '10r repeat.txt' j5.sre >j5-repeat.sre && "
                    "{ head -n 1 j5.sre; sed -n '2,111503p' j5.sre | tac; tail -n 1 j5.sre; } >j5-reversed.sre && "
                    "sed '1r above.txt' j5.sre >j5-above.sre && "
                    "$CLI bin2sre j5-changed.bin j5-changed.sre"),
              0);
    const std::string Reversed = "Incorrect file format. (records out of order: data stored up to 0x376598 lies "
                                 "beyond the image's end 0x000020)\n";
    const std::string Above = "Incorrect file format. (records out of order: data stored up to 0x3F0010 lies "
                              "beyond the image's end 0x376598)\n";
    const std::string LastSwapped = "Incorrect file format. (records out of order: data stored up to 0x376598 "
                                    "lies beyond the image's end 0x376578)\n";
    ExpectAnswers({
        // Of the Z5 size: the checksum byte of line 5, now behind line 6, stays on a data byte.
        {"verify z5-swapped.sre", 1, "",
         "tarnwick-cli: z5-swapped.sre:6: Incorrect file format. (the S2 checksum byte stored behind its data is "
         "left at offset 0x360040, where the image needs a data byte)\n"},
        {"verify -k j5 j5-empty-s2.sre", 1, "",
         "tarnwick-cli: j5-empty-s2.sre:111504: Incorrect file format. (the S2 checksum byte stored behind its "
         "data is left at offset 0x360100, where the image needs a data byte)\n"},
        {"verify -k j5 j5-repeat.sre", 1, "", "tarnwick-cli: j5-repeat.sre:11: Incorrect file format. (stores 0x00 at offset 0x000020, which line 3 stored "
         "as 0x9C; 31 more bytes after it differ too)\n"},
        // The changed byte 0x012345 is 0x012346 before the word swap, in line 379
        // of either file: line 111504 + 379 of the two together.
        {"cat j5.sre j5-changed.sre | $CLI verify -k j5 -", 1, "",
         "tarnwick-cli: standard input:111883: Incorrect file format. (stores 0x5A at offset 0x012346, which "
         "line 379 stored as 0xA5)\n"},
        {"cat j5.sre j5.sre | $CLI verify -k j5 -", 0,
         "standard input: J5 Firmware, not the manufacturer's layout, checksums good\n", ""},
        {"verify j5-last-swapped.sre", 1, "", "tarnwick-cli: j5-last-swapped.sre: " + LastSwapped},
        {"verify -k j5 j5-reversed.sre", 1, "", "tarnwick-cli: j5-reversed.sre: " + Reversed},
        {"verify -k j5 j5-above.sre", 1, "", "tarnwick-cli: j5-above.sre: " + Above},
        // Refused, the earlier output kept.
        {"echo keep >out.bin; $CLI sre2bin -k j5 j5-reversed.sre out.bin; s=$?; cat out.bin; exit $s", 1, "keep\n",
         "tarnwick-cli: j5-reversed.sre: " + Reversed},
        {"echo keep >out.bin; $CLI sre2bin -k j5 j5-above.sre out.bin; s=$?; cat out.bin; exit $s", 1, "keep\n",
         "tarnwick-cli: j5-above.sre: " + Above},
        {"echo keep >out.bin; $CLI sre2bin j5-last-swapped.sre out.bin; s=$?; cat out.bin; exit $s", 1, "keep\n",
         "tarnwick-cli: j5-last-swapped.sre: " + LastSwapped},
        // One stream named twice.
        {"cat j5.sre | $CLI diff -k j5 - /dev/stdin", 2, "",
         "tarnwick-cli: '-' and '/dev/stdin' are one stream, which can be read only once\n"},
        {"cat j5.sre | $CLI diff -k j5 /dev/fd/0 -", 2, "",
         "tarnwick-cli: '/dev/fd/0' and '-' are one stream, which can be read only once\n"},
        {"cat j5.sre | $CLI info -k j5 - /proc/self/fd/0", 2, "",
         "tarnwick-cli: '-' and '/proc/self/fd/0' are one stream, which can be read only once\n"},
    });
    // What info shows of the damage and of the conflicting records.
    const TRun Damaged = Cli("info -k j5 j5-empty-s2.sre");
    EXPECT_NE(Damaged.Out.find("\n  missing     0x360100-0x360100 (1 byte)\n"
                               "  damaged     0x360100 (S2 checksum byte of line 111504)\n  conflicts   none\n"),
              std::string::npos)
        << Damaged.Out;
    const TJson DamagedJson = TJson::parse(Cli("info --json -k j5 j5-empty-s2.sre").Out);
    EXPECT_EQ(DamagedJson["damaged"], TJson::parse(R"([{"offset": 3539200, "line": 111504}])"));
    const TJson Mixed = TJson::parse(Cli("cat j5.sre j5-changed.sre | $CLI info --json -k j5 -").Out);
    EXPECT_EQ(Mixed["conflicts"],
              TJson::parse(R"([{"offset": 74566, "length": 1, "earlier_line": 379, "line": 111883}])"));
    EXPECT_EQ(Mixed["missing"], TJson::array());
    const TRun MixedText = Cli("cat j5.sre j5-changed.sre | $CLI info -k j5 -");
    EXPECT_NE(MixedText.Out.find("\n  conflicts   0x012346-0x012346 (lines 379 and 111883)\n"), std::string::npos)
        << MixedText.Out;
}

TEST_F(InspectionCliTest, InfoShowsMissingBytesAndBadChecksumsAndFailsForEveryDamagedFile)
{
    MakeDamagedFiles();
    const TRun Cut = Cli("info cut.sre -k j5");
    EXPECT_EQ(Cut.Status, 0);
    EXPECT_NE(Cut.Out.find("\n  missing     0x0170D0-0x01EDCF (32000 bytes)\n  damaged     none\n  conflicts   none\n  checksums   good\n"), std::string::npos)
        << Cut.Out;
    const TJson CutJson = TJson::parse(Cli("info --json cut.sre -k j5").Out);
    EXPECT_EQ(CutJson["missing"], TJson::parse(R"([{"offset": 94416, "length": 32000}])"));
    EXPECT_EQ(CutJson["intact"], true);
    EXPECT_EQ(TJson::parse(Cli("info --json -k unknown high-start.sre").Out)["start_address"], 4294967295u);

    const TRun Bad = Cli("info z5-data.sre");
    EXPECT_EQ(Bad.Status, 1);
    EXPECT_NE(Bad.Out.find("\n  checksums   bad in 1 record: line 1001\n"), std::string::npos) << Bad.Out;
    EXPECT_EQ(Bad.Errors, "tarnwick-cli: z5-data.sre:1001: Check sum error.\n");
    const TJson BadJson = TJson::parse(Cli("info --json z5-data.sre").Out);
    EXPECT_EQ(BadJson["intact"], false);
    EXPECT_EQ(BadJson["checksums_good"], false);
    EXPECT_EQ(BadJson["checksum_errors"], TJson::parse("[1001]"));
    EXPECT_EQ(BadJson["fault"], TJson::parse(R"({"line": 1001, "message": "Check sum error.", "reason": null})"));
    EXPECT_EQ(BadJson["sha256"].get<std::string>().size(), 64u);  // the image sre2bin makes all the same

    const struct {
        std::string Arguments;
        int Status;
        std::string Errors;
    } Statuses[] = {
        {"info broken.sre", 1, "tarnwick-cli: broken.sre:3: Check sum error.\n"},
        {"info j5.sre broken.sre", 1, "tarnwick-cli: broken.sre:3: Check sum error.\n"},
        {"info broken.sre j5.sre", 1, "tarnwick-cli: broken.sre:3: Check sum error.\n"},
        {"info big.bin", 1, "tarnwick-cli: big.bin: File too large.\n"},
        // Refused by its length, before a byte is read: the shared offset stays at 0.
        {"exec 3<sparse.bin; $CLI info -k full - <&3; s=$?; grep -qx 'pos:.0' /proc/$$/fdinfo/3 && exit $s", 1,
         "tarnwick-cli: standard input: File too large.\n"},
        // A stream is cut off once it passes the largest file held.
        {"head -c 200M /dev/zero | timeout 60 $CLI info -k j5 - >/dev/null", 1,
         "tarnwick-cli: standard input: File too large.\n"},
        {"info j5.sre z5.sre", 0, ""},
    };
    for (const auto& Case : Statuses) {
        const TRun Run = Cli(Case.Arguments);
        EXPECT_EQ(Run.Status, Case.Status) << Case.Arguments;
        EXPECT_EQ(Run.Errors, Case.Errors) << Case.Arguments;
    }
    EXPECT_EQ(TJson::parse(Cli("info --json missing.sre").Out)["fault"],
              TJson::parse(R"({"line": null, "message": "File not found.", "reason": "No such file or directory"})"));
}

TEST_F(InspectionCliTest, InfoPrintsTheHeaderAndSizeOfAnyFileReadably)
{
    WriteWholeFile(Path("empty.bin"), "");
    WriteWholeFile(Path("header.sre"), "S00800004122417F5C78\r\nS30900000000AABBCCDDE8\r\n");
    const TRun Empty = Cli("info empty.bin");
    EXPECT_EQ(Empty.Out.substr(0, Empty.Out.find("  kind")), "empty.bin\n  form        binary\n  size        0 bytes\n");
    const TRun Header = Cli("info header.sre");
    EXPECT_NE(Header.Out.find("\n  header      \"A\\x22A\\x7F\\x5C\"\n"), std::string::npos) << Header.Out;
}

TEST_F(InspectionCliTest, DiffAnswersAsCmpDoes)
{
    MakeDamagedFiles();
    std::string Image = ReadWholeFile(Path("j5.bin"));
    Image[0x1234] = static_cast<char>(~Image[0x1234]);
    WriteWholeFile(Path("changed.bin"), Image);
    WriteWholeFile(Path("short.bin"), "abc");
    WriteWholeFile(Path("long.bin"), "abcdef");
    ExpectAnswers({
        {"diff j5.sre changed.bin", 1, "0x001234-0x001234  1 byte\ntotal: 1 byte in 1 range\n", ""},
        {"diff -q j5.sre changed.bin", 1, "Images of j5.sre and changed.bin differ\n", ""},
        {"diff --brief j5.sre j5.bin", 0, "", ""},
        {"diff short.bin long.bin", 1, "0x000003-0x000005  3 bytes (only in long.bin)\ntotal: 3 bytes in 1 range\n", ""},
        {"diff long.bin short.bin", 1, "0x000003-0x000005  3 bytes (only in long.bin)\ntotal: 3 bytes in 1 range\n", ""},
        {"diff s-first.bin s-first.sre", 0, "", ""},
        {"diff missing.sre j5.sre", 2, "", "tarnwick-cli: missing.sre: File not found. (No such file or directory)\n"},
        {"diff j5.sre broken.sre", 2, "", "tarnwick-cli: broken.sre:3: Check sum error.\n"},
        {"diff z5-data.sre z5.sre", 2, "", "tarnwick-cli: z5-data.sre:1001: Check sum error.\n"},
        // The images differ behind the first 4 MiB, which is all a conversion reads.
        {"diff big.bin big-changed.bin", 2, "",
         "tarnwick-cli: big.bin: File too large.\ntarnwick-cli: big-changed.bin: File too large.\n"},
        {"diff --json j5.sre j5.bin >/dev/full", 2, "", "tarnwick-cli: standard output: File write error.\n"},
        {"diff j5.sre changed.bin >/dev/full", 2, "", "tarnwick-cli: standard output: File write error.\n"},
        {"diff -q --json j5.sre j5.bin", 2, "", "tarnwick-cli: --brief and --json do not go together\n"},
    });
}

// A pipe, process substitution's /dev/fd/N and a FIFO give what the same
// bytes in a regular file give: each is read exactly once.
TEST_F(InspectionCliTest, StreamsAreReadOnceAndGiveWhatTheFileGives)
{
    MakeFirmware({"j5", "z5"});
    const struct {
        std::string Feed;     // starts the stream of FILE
        std::string Operand;  // names it
        std::string Shown;
    } Streams[] = {
        {"cat FILE | ", "-", "standard input"},
        {"", "<(cat FILE)", "/dev/fd/63"},
        {"rm -f fifo; mkfifo fifo; cat FILE >fifo & ", "fifo", "fifo"},
    };
    const struct {
        std::string File;
        std::string Kind;
    } Files[] = {{"j5.sre", "j5"}, {"z5.sre", "z5"}, {"j5.bin", "j5"}};
    const auto Replaced = [](std::string Text, const std::string& From, const std::string& To) {
        for (std::size_t At; (At = Text.find(From)) != std::string::npos;)
            Text.replace(At, From.size(), To);
        return Text;
    };
    for (const auto& File : Files) {
        const TJson Expected = [&] {
            TJson Report = TJson::parse(Cli("info --json -k " + File.Kind + " " + File.File).Out);
            Report.erase("file");
            return Report;
        }();
        const std::string Verified = Cli("verify -k " + File.Kind + " " + File.File).Out;
        ASSERT_NE(Verified, "");
        for (const auto& Stream : Streams) {
            const std::string Feed = Replaced(Stream.Feed, "FILE", File.File);
            const std::string Operand = Replaced(Stream.Operand, "FILE", File.File);
            const std::string Kind = " -k " + File.Kind + " ";
            const std::string Where = File.File + " through " + Operand;

            const TRun Info = Cli(Feed + "timeout 60 $CLI info --json" + Kind + Operand);
            EXPECT_EQ(Info.Status, 0) << Where << Info.Errors;
            TJson Report = TJson::parse(Info.Out);
            Report.erase("file");
            EXPECT_EQ(Report, Expected) << Where;

            const TRun Verify = Cli(Feed + "timeout 60 $CLI verify" + Kind + Operand);
            EXPECT_EQ(Verify.Status, 0) << Where << Verify.Errors;
            EXPECT_EQ(Verify.Out, Replaced(Verified, File.File, Stream.Shown)) << Where;

            const TRun Diff = Cli(Feed + "timeout 60 $CLI diff" + Kind + Operand + " " + File.File);
            EXPECT_EQ(Diff.Status, 0) << Where << Diff.Errors;
            EXPECT_EQ(Diff.Out, "") << Where;
        }
    }
    const TRun Unnamed = Cli("cat j5.sre | $CLI verify -");
    EXPECT_EQ(Unnamed.Status, 2);
    EXPECT_TRUE(Unnamed.Errors.starts_with(
        "tarnwick-cli: standard input: a stream's kind cannot be recognised by its size; name it with --kind KIND\n"))
        << Unnamed.Errors;
    const TRun Twice = Cli("cat j5.sre | $CLI diff -k j5 - -");
    EXPECT_EQ(Twice.Status, 2);
    EXPECT_TRUE(Twice.Errors.starts_with("tarnwick-cli: '-' (standard input) can be read only once\n"));
}

TEST_F(InspectionCliTest, ChecksNeedNoTemporaryFolderAndLeaveNothingWhenInterrupted)
{
    MakeFirmware({"j5"});
    for (const std::string Command : {"info j5.sre", "verify j5.sre", "bin2sre j5.bin out.sre -k j5 --verify"}) {
        const TRun Usual = Cli(Command);
        const TRun NoFolder = Cli("TMPDIR=/nonexistent/folder $CLI " + Command);
        EXPECT_EQ(NoFolder.Status, 0) << Command << NoFolder.Errors;
        EXPECT_EQ(NoFolder.Out, Usual.Out) << Command;
        // Killed the moment anything appears in its temporary folder.
        const TRun Killed = Cli("rm -rf tmp; mkdir tmp; TMPDIR=$PWD/tmp $CLI " + Command +
                                " >/dev/null & pid=$!\n"
                                "while kill -0 $pid 2>/dev/null; do\n"
                                "  if [ -n \"$(ls -A tmp)\" ]; then kill -9 $pid; break; fi\n"
                                "done\n"
                                "wait $pid; ls -A tmp");
        EXPECT_EQ(Killed.Out, "") << Command;
    }
}

// Devices that take every write and later give back other bytes: one changes
// byte 50 of the output whenever it is closed, one loses the output's last
// byte before it is read back.
TEST_F(InspectionCliTest, VerifyOutputCatchesADeviceThatChangesOrCutsWhatWasWritten)
{
    MakeFirmware({"j5", "z5"});
    const struct {
        std::vector<std::string_view> Arguments;
        std::string Output;
        std::uintmax_t Size;
    } Cases[] = {
        {{"sre2bin", "j5.sre", "out.bin", "--verify"}, "out.bin", static_cast<std::uintmax_t>(BINSizes[fkJ5])},
        {{"bin2sre", "j5.bin", "out.sre", "--kind", "j5", "--verify"}, "out.sre",
         static_cast<std::uintmax_t>(SRESizes[fkJ5])},
        {{"bin2sre", "z5.bin", "out.sre", "--verify"}, "out.sre", static_cast<std::uintmax_t>(SRESizes[fkZ5])},
    };
    using TDevice = std::function<void(TFileOp Op, const std::string& Name, const std::string& Input,
                                       const std::string& Output, std::uintmax_t Size)>;
    const TDevice Devices[] = {
        [](TFileOp Op, const std::string& Name, const std::string& Input, const std::string&, std::uintmax_t) {
            // The output is written under a name of its own in its folder
            // (here the current one), and put on disk once, before it takes
            // Output's name.
            const bool OutputsFolder = Name.find('/') == std::string::npos && Name != Input;
            if (Op != TFileOp::Sync || !OutputsFolder || std::filesystem::file_size(Name) <= 50)
                return;
            std::fstream Device(Name, std::ios::in | std::ios::out | std::ios::binary);
            Device.seekg(50);
            const char Written = static_cast<char>(Device.get());
            Device.seekp(50);
            Device.put(Written == 'X' ? 'Y' : 'X');
        },
        [](TFileOp Op, const std::string& Name, const std::string&, const std::string& Output, std::uintmax_t Size) {
            if (Op == TFileOp::Open && Name == Output && std::filesystem::exists(Name) &&
                std::filesystem::file_size(Name) == Size)
                std::filesystem::resize_file(Name, Size - 1);
        },
    };
    const auto CurrentFolder = std::filesystem::current_path();
    std::filesystem::current_path(GFolder->Path());
    for (const auto& Case : Cases) {
        for (const TDevice& Device : Devices) {
            std::ostringstream Out;
            std::ostringstream Errors;
            EXPECT_EQ(RunCli(Case.Arguments, Out, Errors, false), 0) << Case.Output;
            EXPECT_EQ(Errors.str(), "");

            const TFileFaultScope FailingDevice([&](TFileOp Op, const std::string& Name, std::int64_t) {
                Device(Op, Name, std::string(Case.Arguments[1]), Case.Output, Case.Size);
                return 0;
            });
            Errors.str("");
            EXPECT_EQ(RunCli(Case.Arguments, Out, Errors, false), 1) << Case.Output;
            EXPECT_EQ(Errors.str(), "tarnwick-cli: " + Case.Output + ": Verification failed.\n");
            EXPECT_TRUE(std::filesystem::exists(Case.Output));
        }
    }
    std::filesystem::current_path(CurrentFolder);
}

// Two file systems each number their files from the start: a file on one is
// not the file of the same number on the other.
TEST_F(InspectionCliTest, VerifiedConversionsTellFilesOfTwoFileSystemsApart)
{
    MakeFirmware({"j5"});
    if (Shell("mkdir -p one two && unshare -m true 2>/dev/null") != 0)
        GTEST_SKIP() << "no mount namespace to mount two file systems in";
    const TRun Run = Cli("unshare -m bash -c 'mount -t tmpfs none one && mount -t tmpfs none two && "
                         "cp j5.bin one/in.bin && : >two/out.sre && stat -c %i one/in.bin two/out.sre && "
                         "\"$0\" bin2sre one/in.bin two/out.sre -k j5 --verify' \"$CLI\"");
    std::istringstream Inodes(Run.Out);
    std::string First;
    std::string Second;
    Inodes >> First >> Second;
    ASSERT_EQ(First, Second) << "the two files should share their number";
    EXPECT_EQ(Run.Status, 0) << Run.Errors;
    EXPECT_EQ(Run.Errors, "");
}

TEST(InspectionCommandLineTest, TakesTheFilesOfEachCommandAndRefusesOptionsThatDoNotApply)
{
    const std::vector<std::string_view> Info{"info", "a.sre", "-", "--json", "--form", "BIN"};
    const TCliOptions Options = ParseCommandLine(Info);
    EXPECT_EQ(Options.FileNames, (std::vector<std::string>{"a.sre", "-"}));
    EXPECT_TRUE(Options.Json);
    EXPECT_EQ(Options.Form, TFileForm::Binary);
    const std::vector<std::string_view> Diff{"diff", "a", "b", "-q", "--form=sre"};
    EXPECT_TRUE(ParseCommandLine(Diff).Brief);
    EXPECT_EQ(ParseCommandLine(Diff).Form, TFileForm::SRecord);

    const std::vector<std::pair<std::vector<std::string_view>, std::string>> Refused{
        {{"info"}, "missing FILE"},
        {{"diff", "a"}, "missing FILE_A or FILE_B"},
        {{"verify", "a", "b"}, "unexpected argument 'b'"},
        {{"info", "a", "--verify"}, "--verify does not apply to info"},
        {{"verify", "a", "--json"}, "--json does not apply to verify"},
        {{"info", "a", "--form", "hex"}, "unknown form 'hex' (sre or bin)"},
        {{"info", "a", "--form"}, "--form needs a value"},
        {{"sre2bin", "a", "b", "--form", "sre"}, "--form does not apply to sre2bin"},
        {{"info", "a", "--brief"}, "--brief does not apply to info"},
        {{"diff", "a", "b", "--brief", "--json"}, "--brief and --json do not go together"},
        {{"info", "-", "a", "-"}, "'-' (standard input) can be read only once"},
    };
    for (const auto& [Arguments, Problem] : Refused) {
        try {
            ParseCommandLine(Arguments);
            ADD_FAILURE() << Problem;
        } catch (const EUsageError& Error) {
            EXPECT_EQ(Error.what(), Problem);
        }
    }
}

}  // namespace
