// tarnwick-cli info, verify, diff and --verify, mostly through the real
// binary, on firmware files of every kind made by the tool itself, by GNU
// objcopy, and changed by hand.

#include <sys/wait.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
    "file",   "form",          "size",    "kind",       "kind_name",      "intact",              "fault",
    "header", "start_address", "records", "image_size", "ranges",         "checksums_good",
    "manufacturer_layout",     "sha256"};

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

    static TFirmwareKind KindOf(const std::string& Keyword)
    {
        for (int Kind = 0; Kind < FirmwareKindCount; ++Kind)
            if (KindKeyword(static_cast<TFirmwareKind>(Kind)) == Keyword)
                return static_cast<TFirmwareKind>(Kind);
        return fkUnknown;
    }

    static std::string Path(const std::string& Name) { return *GFolder / Name; }

    // A shell command in the test's folder; its exit status.
    static int Shell(const std::string& Command)
    {
        const int Raw = std::system(("cd '" + GFolder->Path().string() + "' && " + Command).c_str());
        return WIFEXITED(Raw) ? WEXITSTATUS(Raw) : -1;
    }

    static TRun Cli(const std::string& Arguments)
    {
        TRun Run;
        Run.Status = Shell(std::string("'") + TARNWICK_CLI_PATH + "' " + Arguments + " >cli.out 2>cli.err");
        Run.Out = ReadWholeFile(Path("cli.out"));
        Run.Errors = ReadWholeFile(Path("cli.err"));
        return Run;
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

TEST_F(InspectionCliTest, TheSameImageWrittenByObjcopyIsIntactButNotInTheManufacturersLayout)
{
    MakeFirmware({"j5"});
    ASSERT_EQ(Shell("objcopy -I binary -O srec --srec-len=16 --srec-forceS3 --reverse-bytes=4 j5.bin objcopy.sre"), 0);
    const TJson Report = Info("objcopy.sre");
    EXPECT_EQ(Report["intact"], true);
    EXPECT_EQ(Report["sha256"], Sha256Sum("j5.bin"));
    EXPECT_EQ(Report["manufacturer_layout"], false);
    EXPECT_EQ(Cli("verify objcopy.sre --kind j5").Out,
              "objcopy.sre: J5 Firmware, not the manufacturer's layout, checksums good\n");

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

TEST_F(InspectionCliTest, VerifySaysWhatAFileIsOrNamesItsFirstFault)
{
    MakeFirmware({"j5", "z5"});
    std::string Broken = ReadWholeFile(Path("j5.sre"));
    char& Digit = Broken[18 + 80 + 77];  // the last checksum digit of line 3, behind S0 and one S3 line
    Digit = Digit == '0' ? '1' : '0';
    WriteWholeFile(Path("broken.sre"), Broken);
    WriteWholeFile(Path("odd.bin"), "odd");
    const struct {
        std::string Arguments;
        int Status;
        std::string Out;
        std::string Errors;
    } Cases[] = {
        {"verify j5.sre", 0, "j5.sre: J5 Firmware, manufacturer's layout, checksums good\n", ""},
        {"verify z5.sre", 0, "z5.sre: Z5 Firmware, manufacturer's layout, checksums good\n", ""},
        {"verify j5.bin", 0, "j5.bin: J5 Firmware, binary image\n", ""},
        {"verify broken.sre", 1, "", "tarnwick-cli: broken.sre:3: Check sum error.\n"},
        {"verify odd.bin", 1, "", "tarnwick-cli: odd.bin: Incorrect file format. (no firmware kind has a file of 3 bytes)\n"},
        {"verify j5.sre --kind j6", 1, "",
         "tarnwick-cli: j5.sre: Incorrect file format. (an image of 3630488 bytes; J6 Firmware has 3560208 bytes)\n"},
        {"verify missing.sre", 1, "", "tarnwick-cli: missing.sre: File not found.\n"},
    };
    for (const auto& Case : Cases) {
        const TRun Run = Cli(Case.Arguments);
        EXPECT_EQ(Run.Status, Case.Status) << Case.Arguments;
        EXPECT_EQ(Run.Out, Case.Out) << Case.Arguments;
        EXPECT_EQ(Run.Errors, Case.Errors) << Case.Arguments;
    }
}

// A device that takes every write and later gives back other bytes: whenever
// the output is closed, byte 50 of it is no longer what was written.
TEST_F(InspectionCliTest, VerifyOutputCatchesADeviceThatChangesWhatWasWritten)
{
    MakeFirmware({"j5", "z5"});
    const struct {
        std::vector<std::string_view> Arguments;
        std::string Output;
    } Cases[] = {
        {{"sre2bin", "j5.sre", "out.bin", "--verify"}, "out.bin"},
        {{"bin2sre", "j5.bin", "out.sre", "--kind", "j5", "--verify"}, "out.sre"},
        {{"bin2sre", "z5.bin", "out.sre", "--verify"}, "out.sre"},
    };
    const auto CurrentFolder = std::filesystem::current_path();
    std::filesystem::current_path(GFolder->Path());
    for (const auto& Case : Cases) {
        std::ostringstream Out;
        std::ostringstream Errors;
        EXPECT_EQ(RunCli(Case.Arguments, Out, Errors, false), 0) << Case.Output;
        EXPECT_EQ(Errors.str(), "");

        const TFileFaultScope FailingDevice([&](TFileOp Op, const std::string& Name, std::int64_t) {
            // The output is written under a name of its own in its folder
            // (here the current one) before it takes Output's.
            const bool OutputsFolder = Name.find('/') == std::string::npos && Name != Case.Arguments[1];
            if (Op == TFileOp::Close && OutputsFolder && std::filesystem::file_size(Name) > 50) {
                std::fstream Device(Name, std::ios::in | std::ios::out | std::ios::binary);
                Device.seekg(50);
                const char Written = static_cast<char>(Device.get());
                Device.seekp(50);
                Device.put(Written == 'X' ? 'Y' : 'X');
            }
            return 0;
        });
        Errors.str("");
        EXPECT_EQ(RunCli(Case.Arguments, Out, Errors, false), 1) << Case.Output;
        EXPECT_EQ(Errors.str(), "tarnwick-cli: " + Case.Output + ": Verification failed.\n");
        EXPECT_TRUE(std::filesystem::exists(Case.Output));
    }
    std::filesystem::current_path(CurrentFolder);
}

TEST(InspectionCommandLineTest, TakesTheFilesOfEachCommandAndRefusesOptionsThatDoNotApply)
{
    const std::vector<std::string_view> Info{"info", "a.sre", "b.bin", "--json"};
    const TCliOptions Options = ParseCommandLine(Info);
    EXPECT_EQ(Options.FileNames, (std::vector<std::string>{"a.sre", "b.bin"}));
    EXPECT_TRUE(Options.Json);

    const std::vector<std::pair<std::vector<std::string_view>, std::string>> Refused{
        {{"info"}, "missing FILE"},
        {{"diff", "a"}, "missing FILE_A or FILE_B"},
        {{"verify", "a", "b"}, "unexpected argument 'b'"},
        {{"info", "a", "--verify"}, "--verify does not apply to info"},
        {{"verify", "a", "--json"}, "--json does not apply to verify"},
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
