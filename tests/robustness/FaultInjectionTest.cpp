// Failures of the file system and of memory in the middle of a conversion:
// each gives its one message, closes every file, releases the image buffer,
// leaves the output as it must, and the next conversion works.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>

#include "Abort.h"
#include "ConversionDriver.h"
#include "FileAccess.h"
#include "ImageBuffer.h"
#include "RobustnessTestSupport.h"

namespace {

enum class TInput : std::uint8_t {
    Valid,
    Vanished,  // recognised by its size, then deleted before the conversion
    Folder,
};

enum class TOutput : std::uint8_t { Existing, InMissingFolder, DiskFull };

enum class TFaultOn : std::uint8_t { Nothing, Input, Output, Allocation };

struct TFault {
    TFaultOn On = TFaultOn::Nothing;
    TFileOp Op = TFileOp::Open;
    int ErrorCode = 0;
    std::int64_t FromPosition = 0;  // the call fails from this byte position on
};

enum class TOutputAfter : std::uint8_t {
    Untouched,    // the previous output, byte for byte
    Absent,
    NotChecked,   // /dev/full
};

struct TFaultCase {
    const char* Name;
    std::int32_t Direction;
    TInput Input;
    TOutput Output;
    TFault Fault;
    const char* Message;
    TOutputAfter OutputAfter;
};

std::ostream& operator<<(std::ostream& Stream, const TFaultCase& Case) { return Stream << Case.Name; }

constexpr std::int32_t SreToBin = DirectionSreToBin;
constexpr std::int32_t BinToSre = DirectionBinToSre;

// Where the first data record goes: behind the 18 bytes of the S0 line.
constexpr std::int64_t PastHeader = 18;

const TFaultCase FaultCases[] = {
    {"SreToBinReadFailsHalfway", SreToBin, TInput::Valid, TOutput::Existing,
     {TFaultOn::Input, TFileOp::Read, EIO, 1}, "File read error.", TOutputAfter::Untouched},
    {"BinToSreReadFails", BinToSre, TInput::Valid, TOutput::Existing,
     {TFaultOn::Input, TFileOp::Read, EIO, 0}, "File read error.", TOutputAfter::Untouched},
    {"BinToSreReadFailsHalfway", BinToSre, TInput::Valid, TOutput::Existing,
     {TFaultOn::Input, TFileOp::Read, EIO, 1}, "File read error.", TOutputAfter::Untouched},
    {"SreToBinOnFullDisk", SreToBin, TInput::Valid, TOutput::DiskFull, {},
     "File write error.", TOutputAfter::NotChecked},
    {"BinToSreOnFullDisk", BinToSre, TInput::Valid, TOutput::DiskFull, {},
     "File write error.", TOutputAfter::NotChecked},
    {"SreToBinWriteFails", SreToBin, TInput::Valid, TOutput::Existing,
     {TFaultOn::Output, TFileOp::Write, ENOSPC, 0}, "File write error.", TOutputAfter::Untouched},
    {"SreToBinCloseFails", SreToBin, TInput::Valid, TOutput::Existing,
     {TFaultOn::Output, TFileOp::Close, EIO, 0}, "File write error.", TOutputAfter::Untouched},
    {"SreToBinSyncFails", SreToBin, TInput::Valid, TOutput::Existing,
     {TFaultOn::Output, TFileOp::Sync, EIO, 0}, "File write error.", TOutputAfter::Untouched},
    {"BinToSreHeaderWriteFails", BinToSre, TInput::Valid, TOutput::Existing,
     {TFaultOn::Output, TFileOp::Write, ENOSPC, 0}, "File write error.", TOutputAfter::Untouched},
    {"BinToSreSyncFails", BinToSre, TInput::Valid, TOutput::Existing,
     {TFaultOn::Output, TFileOp::Sync, EIO, 0}, "File write error.", TOutputAfter::Untouched},
    {"BinToSreWriteFailsAfterSomeRecords", BinToSre, TInput::Valid, TOutput::Existing,
     {TFaultOn::Output, TFileOp::Write, ENOSPC, 100000}, "File write error.", TOutputAfter::Untouched},
    {"BinToSreWriteFailsAfterHeader", BinToSre, TInput::Valid, TOutput::Existing,
     {TFaultOn::Output, TFileOp::Write, EIO, PastHeader}, "File write error.", TOutputAfter::Untouched},
    {"SreToBinOutputFolderMissing", SreToBin, TInput::Valid, TOutput::InMissingFolder, {},
     "File not found.", TOutputAfter::Absent},
    {"BinToSreOutputFolderMissing", BinToSre, TInput::Valid, TOutput::InMissingFolder, {},
     "File not found.", TOutputAfter::Absent},
    {"SreToBinOutputCannotBeOpened", SreToBin, TInput::Valid, TOutput::Existing,
     {TFaultOn::Output, TFileOp::Open, EACCES, 0}, "File not found.", TOutputAfter::Untouched},
    {"BinToSreOutputCannotBeOpened", BinToSre, TInput::Valid, TOutput::Existing,
     {TFaultOn::Output, TFileOp::Open, EROFS, 0}, "File not found.", TOutputAfter::Untouched},
    {"SreToBinInputVanished", SreToBin, TInput::Vanished, TOutput::Existing, {},
     "File not found.", TOutputAfter::Untouched},
    {"BinToSreInputVanished", BinToSre, TInput::Vanished, TOutput::Existing, {},
     "File not found.", TOutputAfter::Untouched},
    {"SreToBinInputIsFolder", SreToBin, TInput::Folder, TOutput::Existing, {},
     "File not found.", TOutputAfter::Untouched},
    {"BinToSreInputIsFolder", BinToSre, TInput::Folder, TOutput::Existing, {},
     "File not found.", TOutputAfter::Untouched},
    {"SreToBinInputWithoutPermission", SreToBin, TInput::Valid, TOutput::Existing,
     {TFaultOn::Input, TFileOp::Open, EACCES, 0}, "File not found.", TOutputAfter::Untouched},
    {"BinToSreInputWithoutPermission", BinToSre, TInput::Valid, TOutput::Existing,
     {TFaultOn::Input, TFileOp::Open, EACCES, 0}, "File not found.", TOutputAfter::Untouched},
    {"SreToBinBufferCannotBeHad", SreToBin, TInput::Valid, TOutput::Existing,
     {TFaultOn::Allocation}, "Out of memory.", TOutputAfter::Untouched},
    {"BinToSreBufferCannotBeHad", BinToSre, TInput::Valid, TOutput::Existing,
     {TFaultOn::Allocation}, "Out of memory.", TOutputAfter::Untouched},
};

const std::string PreviousOutput = "the output of an earlier conversion\r\n";

// 256 KiB: the S-record text is larger than one read block and its records
// larger than one write block, so a fault can strike between two of them.
const std::string& Image()
{
    static const std::string Bytes = PatternBytes(256 * 1024);
    return Bytes;
}

// What the input holds in each direction, and what a conversion of it gives.
std::string InputOf(std::int32_t Direction) { return Direction == SreToBin ? S3File(Image()) : Image(); }
std::string OutputOf(std::int32_t Direction)
{
    // S3 style: the words of the image are byte-reversed on either way.
    return Direction == SreToBin ? SwapEachWord(Image()) : S3File(SwapEachWord(Image()));
}

class FaultInjectionTest : public testing::TestWithParam<TFaultCase> {
protected:
    TTempDirectory FDir;
    TRecordingHost FHost;
    TConversionDriver FDriver{FHost.Services()};

    // The request of the case, with its files in place.
    TConversionRequest Arrange(const TFaultCase& Case)
    {
        TConversionRequest Request;
        Request.Direction = Case.Direction;
        Request.IgnoreFormat = true;  // every kind's image is then written whole
        Request.InputName = FDir / "input";
        switch (Case.Input) {
        case TInput::Valid:
            WriteWholeFile(Request.InputName, InputOf(Case.Direction));
            break;
        case TInput::Vanished: {
            const std::int32_t Size = (Case.Direction == SreToBin ? SRESizes : BINSizes)[fkJ5];
            WriteWholeFile(Request.InputName, "");
            std::filesystem::resize_file(Request.InputName, static_cast<std::uintmax_t>(Size));
            Request.FirmwareKind = DetectFirmwareKind(Request.InputName, Case.Direction);
            EXPECT_EQ(Request.FirmwareKind, fkJ5);
            std::filesystem::remove(Request.InputName);
            break;
        }
        case TInput::Folder:
            std::filesystem::create_directory(Request.InputName);
            break;
        }
        switch (Case.Output) {
        case TOutput::Existing:
            Request.OutputName = FDir / "output";
            WriteWholeFile(Request.OutputName, PreviousOutput);
            break;
        case TOutput::InMissingFolder:
            Request.OutputName = FDir / "missing/output";
            break;
        case TOutput::DiskFull:
            Request.OutputName = "/dev/full";
            break;
        }
        return Request;
    }

    // Runs the request with the case's fault in place; true when it ended with the silent abort.
    bool RunWithFault(const TFaultCase& Case, const TConversionRequest& Request)
    {
        const TFault Fault = Case.Fault;
        const std::string Target = Fault.On == TFaultOn::Input ? Request.InputName : Request.OutputName;
        const TFileFaultScope FileFaults([Fault, Target](TFileOp Op, const std::string& FileName,
                                                         std::int64_t Position) {
            // The output is written as a fresh file beside it, which takes its name at the end.
            const bool Hit = Fault.On == TFaultOn::Input ? FileName == Target : WritesOutput(FileName, Target);
            const bool Strikes = Fault.On != TFaultOn::Nothing && Fault.On != TFaultOn::Allocation &&
                                 Op == Fault.Op && Hit && Position >= Fault.FromPosition;
            return Strikes ? Fault.ErrorCode : 0;
        });
        const TAllocationFaultHook PreviousAllocationHook = SetAllocationFaultHook(
            [Fault](std::size_t) { return Fault.On == TFaultOn::Allocation; });
        bool Aborted = false;
        try {
            FDriver.RunConversion(Request);
        } catch (const EAbort&) {
            Aborted = true;
        }
        SetAllocationFaultHook(PreviousAllocationHook);
        return Aborted;
    }
};

TEST_P(FaultInjectionTest, EndsWithItsMessageAndReleasesEverything)
{
    const TFaultCase& Case = GetParam();
    const TConversionRequest Request = Arrange(Case);
    const std::ptrdiff_t DescriptorsBefore = OpenDescriptorCount();

    EXPECT_TRUE(RunWithFault(Case, Request));

    EXPECT_EQ(FHost.Messages, std::vector<std::string>{Case.Message});
    EXPECT_EQ(OpenDescriptorCount(), DescriptorsBefore);
    EXPECT_EQ(FDriver.FBuffer, nullptr);
    EXPECT_FALSE(FDriver.IsRunning());
    EXPECT_EQ(FHost.ControlsCalls, (std::vector<bool>{false, true}));

    const std::optional<std::string> Output = ReadFileIfAny(Request.OutputName);
    switch (Case.OutputAfter) {
    case TOutputAfter::Untouched:
        EXPECT_EQ(Output, PreviousOutput);
        break;
    case TOutputAfter::Absent:
        EXPECT_FALSE(Output.has_value());
        break;
    case TOutputAfter::NotChecked:
        break;
    }
    // Nothing is left beside the output.
    for (const auto& Entry : std::filesystem::directory_iterator(FDir.Path()))
        EXPECT_EQ(Entry.path().filename().string().find(".tarnwick-"), std::string::npos) << Entry.path();
}

TEST_P(FaultInjectionTest, NextConversionWorks)
{
    const TFaultCase& Case = GetParam();
    RunWithFault(Case, Arrange(Case));
    FHost = TRecordingHost{};

    TConversionRequest Request;
    Request.Direction = Case.Direction;
    Request.IgnoreFormat = true;
    Request.InputName = FDir / "another-input";
    Request.OutputName = FDir / "another-output";
    WriteWholeFile(Request.InputName, InputOf(Case.Direction));
    FDriver.RunConversion(Request);

    EXPECT_TRUE(FHost.Messages.empty());
    EXPECT_EQ(FDriver.FBuffer, nullptr);
    const std::optional<std::string> Output = ReadFileIfAny(Request.OutputName);
    ASSERT_TRUE(Output.has_value());
    EXPECT_TRUE(*Output == OutputOf(Case.Direction)) << "the output differs from the expected conversion";
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultInjectionTest, testing::ValuesIn(FaultCases),
                         [](const testing::TestParamInfo<TFaultCase>& Info) { return Info.param.Name; });

}  // namespace
