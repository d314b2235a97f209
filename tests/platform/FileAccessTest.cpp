/*
 * Exercises TFile, SameFile and the file fault hook on files in temporary folders and, where there
 * is one, on the full device. A typical test prepares a file, drives a TFile through open,
 * transfer and close, then compares the bytes on disk or the number of open descriptors with what
 * they should be. A failed open returns false with its cause in errno, while failing reads, writes
 * and closes throw EInOutError. Faults that are hard to provoke come from a TFileFaultScope, whose
 * callback returns 0 to let an operation go ahead or an errno to make it fail.
 */
#include "FileAccess.h"

#include "InOutError.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// The 64-bit type carries over to products such as 5 * GiB, which would overflow an int.
constexpr std::uint64_t GiB = std::uint64_t{1} << 30;

// Runs Action and checks that it fails with an EInOutError of this errno and operation.
template <typename TAction>
void ExpectInOutError(TAction&& Action, int ErrorCode, TIoOperation Operation)
{
    try {
        Action();
        // Non-fatal, like the two checks below, so the caller still goes on to its own checks of
        // the file and the descriptors. An exception of another type is not caught here and fails
        // the test by itself.
        ADD_FAILURE() << "no EInOutError was thrown";
    } catch (const EInOutError& Error) {
        EXPECT_EQ(Error.ErrorCode, ErrorCode) << Error.what();
        EXPECT_EQ(Error.Operation, Operation) << Error.what();
    }
}

// GoogleTest builds a new fixture object for each test, so short names such as "a" can be used
// again without clashing. Locals of a test body, open TFiles included, are destroyed before FDir.
class FileAccessTest : public testing::Test {
protected:
    TTempDirectory FDir;
};

// ---------------------------------------------------------------- open modes

enum class TTarget : std::uint8_t { ExistingFile, MissingFile, MissingFolder, Folder };

struct TOpenCase {
    TFileMode Mode;
    TTarget Target;
    int Errno;                            // 0: opens
    // Starting from "0123456789", ReadWrite overwrites from position 0 and gives "AB23456789",
    // CreateTruncate leaves "AB", and Append gives "0123456789AB". A folder also has nullopt here,
    // and is then checked to be still a folder.
    std::optional<std::string> Contents;  // the file afterwards; nullopt: no such file
};

// Every opened file except a read-only one is written "AB" and closed, so the
// contents afterwards show truncation, the write position and creation.
const TOpenCase OpenCases[] = {
    {TFileMode::ReadOnly, TTarget::ExistingFile, 0, "0123456789"},
    {TFileMode::ReadOnly, TTarget::MissingFile, ENOENT, std::nullopt},
    {TFileMode::ReadOnly, TTarget::MissingFolder, ENOENT, std::nullopt},
    {TFileMode::ReadOnly, TTarget::Folder, EISDIR, std::nullopt},
    {TFileMode::ReadWrite, TTarget::ExistingFile, 0, "AB23456789"},
    {TFileMode::ReadWrite, TTarget::MissingFile, ENOENT, std::nullopt},
    {TFileMode::ReadWrite, TTarget::MissingFolder, ENOENT, std::nullopt},
    {TFileMode::ReadWrite, TTarget::Folder, EISDIR, std::nullopt},
    {TFileMode::CreateTruncate, TTarget::ExistingFile, 0, "AB"},
    {TFileMode::CreateTruncate, TTarget::MissingFile, 0, "AB"},
    {TFileMode::CreateTruncate, TTarget::MissingFolder, ENOENT, std::nullopt},
    {TFileMode::CreateTruncate, TTarget::Folder, EISDIR, std::nullopt},
    {TFileMode::Append, TTarget::ExistingFile, 0, "0123456789AB"},
    {TFileMode::Append, TTarget::MissingFile, ENOENT, std::nullopt},
    {TFileMode::Append, TTarget::MissingFolder, ENOENT, std::nullopt},
    {TFileMode::Append, TTarget::Folder, EISDIR, std::nullopt},
};

// Prepares the disk for one case and returns the name to open. The two missing cases create
// nothing; "no-folder/file" lacks its parent folder, so even CreateTruncate, which makes a missing
// file, ends in ENOENT.
std::string TargetName(const TTempDirectory& Dir, TTarget Target)
{
    switch (Target) {
    case TTarget::ExistingFile:
        WriteWholeFile(Dir / "existing", "0123456789");
        return Dir / "existing";
    case TTarget::MissingFile:
        return Dir / "missing";
    case TTarget::MissingFolder:
        return Dir / "no-folder/file";
    case TTarget::Folder:
        fs::create_directory(Dir / "folder");
        return Dir / "folder";
    }
    // Not reached for the four enumerators. Leaving out a default case lets compilers warn when a
    // new enumerator is not handled above.
    return {};
}

TEST(FileOpenTest, EachModeAgainstEachKindOfName)
{
    for (const TOpenCase& Case : OpenCases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(Case.Mode) << ", target "
                                        << static_cast<int>(Case.Target));
        // A new folder for each case, so that a file one mode created or truncated is not there
        // for the next.
        const TTempDirectory Dir;
        const std::string Name = TargetName(Dir, Case.Target);
        const auto Descriptors = OpenDescriptorCount();

        TFile File;
        // Cleared so that a value left by the set-up cannot pass for the cause of a failed open.
        // It is copied straight after Open, because the checks that follow may overwrite it.
        errno = 0;
        const bool Opened = File.Open(Name, Case.Mode);
        const int Cause = errno;
        ASSERT_EQ(Opened, Case.Errno == 0);
        EXPECT_EQ(File.IsOpen(), Opened);
        if (!Opened) {
            EXPECT_EQ(Cause, Case.Errno);
            EXPECT_EQ(OpenDescriptorCount(), Descriptors) << "a failed open left a descriptor";
        } else if (Case.Mode == TFileMode::ReadOnly) {
            std::array<char, 16> Buffer{};
            // Asks for 16 bytes of a 10-byte file. The two arguments may be evaluated in either
            // order: data() is the same pointer before and after Read, and the characters are
            // copied only once the count is known.
            EXPECT_EQ(std::string(Buffer.data(), File.Read(Buffer.data(), Buffer.size())), "0123456789");
            File.Close();
        } else {
            File.Write("AB", 2);
            File.Close();
        }

        if (Case.Contents) {
            EXPECT_EQ(ReadWholeFile(Name), *Case.Contents);
        } else if (Case.Target == TTarget::Folder) {
            EXPECT_TRUE(fs::is_directory(Name));
        } else {
            EXPECT_FALSE(fs::exists(Name)) << "a failed open created the file";
        }
    }
}

TEST_F(FileAccessTest, ReadOnlyFileRefusesWrites)
{
    WriteWholeFile(FDir / "in", "abc");
    TFile File;
    ASSERT_TRUE(File.Open(FDir / "in", TFileMode::ReadOnly));
    // The open succeeds and the refusal comes with the write, as EBADF, the error POSIX gives for
    // a descriptor that is not open for writing.
    ExpectInOutError([&] { File.Write("x", 1); }, EBADF, TIoOperation::Write);
    EXPECT_EQ(ReadWholeFile(FDir / "in"), "abc");
}

#ifndef _WIN32
// Windows counterparts: FileAccessWin32Test.cpp (read-only attribute, files
// held without sharing, named pipes).
TEST_F(FileAccessTest, CreatedFileHonoursTheUmask)
{
    // Mask 027 takes away group write and all rights of others. The expected rw-r----- is 0666 &
    // ~027 = 0640, so a file requested with 0600 would fail here for want of group read.
    const mode_t Previous = ::umask(027);
    TFile File;
    // The result is kept and asserted later: a failing ASSERT_TRUE returns at once, and would
    // leave the changed umask in force for the whole process.
    const bool Opened = File.Open(FDir / "new", TFileMode::CreateTruncate);
    ::umask(Previous);
    ASSERT_TRUE(Opened);
    EXPECT_EQ(fs::status(FDir / "new").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// ------------------------------------------------------------ reads and length

TEST_F(FileAccessTest, ReadsAreShortOnlyAtTheEndOfTheFile)
{
    WriteWholeFile(FDir / "ten", "0123456789");
    TFile File;
    ASSERT_TRUE(File.Open(FDir / "ten", TFileMode::ReadOnly));
    std::array<char, 4> Block{};
    std::vector<std::size_t> Counts;
    std::string Contents;
    // Got starts at 1 only to enter the loop. The read that returns 0 is recorded too, so 10 bytes
    // in blocks of 4 give the counts 4, 4, 2 and 0.
    for (std::size_t Got = 1; Got != 0;) {
        Got = File.Read(Block.data(), Block.size());
        Counts.push_back(Got);
        Contents.append(Block.data(), Got);
    }
    EXPECT_EQ(Counts, (std::vector<std::size_t>{4, 4, 2, 0}));
    EXPECT_EQ(Contents, "0123456789");
}

TEST_F(FileAccessTest, ReadGathersPartialTransfersUntilCountOrEnd)
{
    // A pipe hands over what its writer has written so far, so read(2)
    // returns early; Read must keep going until it has all or the writer is gone.
    const std::string Pipe = FDir / "pipe";
    ASSERT_EQ(::mkfifo(Pipe.c_str(), 0600), 0);
    // Opening a FIFO for reading normally waits for a writer, so the writer runs in a thread of
    // its own.
    std::thread Writer([&Pipe] {
        int Handle = -1;
        // Up to 1000 tries 10 ms apart, about ten seconds. A blocking open would wait for ever if
        // the reader never came, and Writer.join() below would then hang with it.
        for (int Attempt = 0; Handle < 0 && Attempt < 1000; ++Attempt) {
            Handle = ::open(Pipe.c_str(), O_WRONLY | O_NONBLOCK);  // ENXIO until the reader is there
            if (Handle < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (Handle < 0)
            return;
        // Pieces of 2, 2 and 6 bytes with pauses: the first Read of 4 has to join two pieces. The
        // pause after the last one keeps the pipe open for a while, so the second Read, which has
        // 6 of its 12 bytes, must wait for the end before it returns short.
        for (const char* Piece : {"S0", "03", "0000FC"}) {
            EXPECT_GT(::write(Handle, Piece, std::strlen(Piece)), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::close(Handle);
    });
    TFile File;
    // No fatal check may stand between here and Writer.join(): returning early would destroy a
    // thread that is still joinable, which calls std::terminate.
    const bool Opened = File.Open(Pipe, TFileMode::ReadOnly);
    std::array<char, 16> Buffer{};
    const std::size_t First = Opened ? File.Read(Buffer.data(), 4) : 0;
    const std::size_t Rest = Opened ? File.Read(Buffer.data() + First, 12) : 0;
    Writer.join();
    ASSERT_TRUE(Opened);
    EXPECT_EQ(First, 4U);
    EXPECT_EQ(Rest, 6U);
    EXPECT_EQ(std::string(Buffer.data(), First + Rest), "S0030000FC");
}

#endif

TEST_F(FileAccessTest, ReadLargerThanTheFileReturnsItsLength)
{
    WriteWholeFile(FDir / "ten", "0123456789");
    TFile File;
    ASSERT_TRUE(File.Open(FDir / "ten", TFileMode::ReadWrite));
    // The filler differs from the file's digits, so Buffer[10] shows whether Read wrote beyond the
    // 10 bytes it reported.
    std::vector<char> Buffer(4096, '\x55');
    EXPECT_EQ(File.Read(Buffer.data(), Buffer.size()), 10U);
    EXPECT_EQ(std::string(Buffer.data(), 10), "0123456789");
    EXPECT_EQ(Buffer[10], '\x55') << "bytes past the end of the file were touched";
}

TEST_F(FileAccessTest, LengthFollowsTheFile)
{
    TFile File;
    ASSERT_TRUE(File.Open(FDir / "out", TFileMode::CreateTruncate));
    EXPECT_EQ(File.Length(), 0);
    File.Write("12345", 5);
    // Asked again of the same open file; a length remembered from the open would still be 0.
    EXPECT_EQ(File.Length(), 5);
}

TEST_F(FileAccessTest, LengthOfAFileBeyondFourGiB)
{
    // Sparse: no disk space is used.
    WriteWholeFile(FDir / "big", "");
    fs::resize_file(FDir / "big", 5 * GiB);
    TFile File;
    ASSERT_TRUE(File.Open(FDir / "big", TFileMode::ReadOnly));
    // 5 GiB is 5368709120 and needs 33 bits; cut down to 32 bits it would read as 1073741824.
    EXPECT_EQ(File.Length(), static_cast<std::int64_t>(5 * GiB));
}

TEST(FileWriteTest, WritingToAFullDeviceIsANoSpaceError)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full (Windows has no full device; "
                        "WriteFaultKeepsWhatWasWrittenBefore fills the disk through the fault hook)";
    TFile File;
    ASSERT_TRUE(File.Open("/dev/full", TFileMode::CreateTruncate));
    // No fault hook is involved: on Linux /dev/full opens normally and refuses writes with ENOSPC,
    // so this follows a real system error into the exception.
    ExpectInOutError([&] { File.Write("S0", 2); }, ENOSPC, TIoOperation::Write);
}

TEST_F(FileAccessTest, EveryByteValueIsWrittenAndReadUnchanged)
{
    // A text-mode file would write "\n" as "\r\n" and end reading at 0x1A.
    std::string AllBytes;
    // An int counter, since an 8-bit one could not reach 256 and the loop would not end.
    for (int Value = 0; Value < 256; ++Value)
        AllBytes += static_cast<char>(Value);
    // The second run of all values stands behind the line ends and the 0x1A, so a read that
    // stopped early or changed a byte shows up as a difference.
    const std::string Contents = AllBytes + "\n\x1A\r\n" + AllBytes;
    TFile Out;
    ASSERT_TRUE(Out.Open(FDir / "bytes", TFileMode::CreateTruncate));
    Out.Write(Contents.data(), Contents.size());
    Out.Close();
    EXPECT_EQ(ReadWholeFile(FDir / "bytes"), Contents);

    TFile In;
    ASSERT_TRUE(In.Open(FDir / "bytes", TFileMode::ReadOnly));
    // One byte more than was written, 517 for 516, so that surplus bytes would be noticed; the
    // resize then cuts the string to the count Read returned.
    std::string Back(Contents.size() + 1, '\0');
    Back.resize(In.Read(Back.data(), Back.size()));
    EXPECT_EQ(Back, Contents);
    EXPECT_EQ(In.Length(), static_cast<std::int64_t>(Contents.size()));
}

TEST_F(FileAccessTest, NamesAreUtf8)
{
    // Through an ANSI code page "grüße.bin" would become "grÃ¼ÃŸe.bin".
    const std::string Name = "grüße Ω.bin";
    TFile File;
    ASSERT_TRUE(File.Open(FDir / Name, TFileMode::CreateTruncate));
    File.Write("x", 1);
    File.Close();
    // Lists the folder instead of looking the name up: a name garbled the same way on every open
    // would still be found by a second open.
    std::vector<std::string> Names;
    for (const auto& Entry : fs::directory_iterator(FDir.Path()))
        Names.push_back(Utf8FromPath(Entry.path().filename()));
    EXPECT_EQ(Names, std::vector<std::string>{Name});
    // Append does not create a file, so this open succeeds only if the name leads to the file made
    // above. It also shows that a closed TFile can be opened again.
    ASSERT_TRUE(File.Open(FDir / Name, TFileMode::Append));
    File.Write("y", 1);
    File.Close();
    EXPECT_EQ(ReadWholeFile(FDir / Name), "xy");
}

// --------------------------------------------------------------- lifetime

TEST_F(FileAccessTest, StandardStreamIsADuplicateThatLeavesTheOriginalOpen)
{
    const auto Descriptors = OpenDescriptorCount();
    for (int Round = 0; Round < 2; ++Round) {  // a closed original would fail the second round
        TFile File;
        ASSERT_TRUE(File.OpenStandard(TStandardStream::Output, "-")) << "round " << Round;
        EXPECT_EQ(File.FileName(), "-");
        // One descriptor more than before means the TFile holds its own copy; after Close only
        // that copy is gone.
        EXPECT_EQ(OpenDescriptorCount(), Descriptors + 1);
        File.Close();
        EXPECT_EQ(OpenDescriptorCount(), Descriptors);
    }
}

TEST_F(FileAccessTest, EveryWayOfLettingGoReleasesTheDescriptor)
{
    WriteWholeFile(FDir / "a", "a");
    WriteWholeFile(FDir / "b", "b");
    const auto Descriptors = OpenDescriptorCount();
    {
        TFile File;
        ASSERT_TRUE(File.Open(FDir / "a", TFileMode::ReadOnly));
        ASSERT_TRUE(File.Open(FDir / "b", TFileMode::ReadOnly));  // reopening closes "a"
        EXPECT_EQ(OpenDescriptorCount(), Descriptors + 1);
        File.Close();
        File.Close();  // a second close does nothing
        EXPECT_FALSE(File.IsOpen());
        EXPECT_EQ(OpenDescriptorCount(), Descriptors);
        // Left open at the end of the block, so that the count after it can return to the start
        // value only through the destructor.
        ASSERT_TRUE(File.Open(FDir / "a", TFileMode::ReadOnly));
    }  // the destructor closes
    EXPECT_EQ(OpenDescriptorCount(), Descriptors);
}

TEST_F(FileAccessTest, MovingHandsTheOpenFileOver)
{
    WriteWholeFile(FDir / "a", "first");
    WriteWholeFile(FDir / "b", "second");
    const auto Descriptors = OpenDescriptorCount();

    TFile First;
    ASSERT_TRUE(First.Open(FDir / "a", TFileMode::ReadOnly));
    TFile Second(std::move(First));
    // The source must give up the descriptor, or both objects would close the same one.
    EXPECT_FALSE(First.IsOpen());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(Second.FileName(), FDir / "a");

    TFile Third;
    ASSERT_TRUE(Third.Open(FDir / "b", TFileMode::ReadOnly));
    Third = std::move(Second);  // closes "b"
    // One file is left open after both moves: "a", now held by Third. A count of two more than at
    // the start would mean that the assignment had dropped "b" without closing it.
    EXPECT_EQ(OpenDescriptorCount(), Descriptors + 1);
    std::array<char, 8> Buffer{};
    EXPECT_EQ(std::string(Buffer.data(), Third.Read(Buffer.data(), Buffer.size())), "first");
}

// ------------------------------------------------------------ fault hook

TEST_F(FileAccessTest, OpenFaultFailsTheOpenWithoutTouchingTheFile)
{
    const std::string Locked = FDir / "locked.bin";
    // Locked is captured by reference and so declared before the scope. The name is compared as
    // well as the operation, which lets the open of "other.bin" through.
    const TFileFaultScope Fault([&](TFileOp Op, const std::string& FileName, std::int64_t) {
        return Op == TFileOp::Open && FileName == Locked ? EACCES : 0;
    });
    const auto Descriptors = OpenDescriptorCount();

    TFile File;
    errno = 0;
    EXPECT_FALSE(File.Open(Locked, TFileMode::CreateTruncate));
    EXPECT_EQ(errno, EACCES);
    // CreateTruncate would have made the file, so its absence shows that the fault came before the
    // system was asked to open it.
    EXPECT_FALSE(fs::exists(Locked));
    EXPECT_EQ(OpenDescriptorCount(), Descriptors);
    EXPECT_TRUE(File.Open(FDir / "other.bin", TFileMode::CreateTruncate)) << "the fault is for one name only";
}

TEST_F(FileAccessTest, ReadFaultStrikesAtItsPositionAndKeepsTheErrno)
{
    constexpr std::size_t BlockSize = 4096;
    WriteWholeFile(FDir / "in", std::string(16 * BlockSize, 'x'));
    std::vector<std::int64_t> Positions;
    const TFileFaultScope Fault([&](TFileOp Op, const std::string&, std::int64_t Position) {
        // Opens and closes pass through the same hook and must not be counted as reads.
        if (Op != TFileOp::Read)
            return 0;
        Positions.push_back(Position);
        // Blocks 0 to 7 start at 0 to 28672 and pass. The ninth read starts at 8 * 4096 = 32768
        // and fails, which gives 9 recorded positions but only 8 finished blocks.
        return Position >= static_cast<std::int64_t>(8 * BlockSize) ? EIO : 0;
    });
    const auto Descriptors = OpenDescriptorCount();
    {
        TFile File;
        ASSERT_TRUE(File.Open(FDir / "in", TFileMode::ReadWrite));
        std::vector<char> Block(BlockSize);
        int Blocks = 0;
        ExpectInOutError([&] { while (File.Read(Block.data(), BlockSize) == BlockSize) ++Blocks; },
                         EIO, TIoOperation::Read);
        EXPECT_EQ(Blocks, 8);
    }
    // Fatal, because Positions[1] and back() below need the entries to exist.
    ASSERT_EQ(Positions.size(), 9U);
    EXPECT_EQ(Positions[1], static_cast<std::int64_t>(BlockSize));
    EXPECT_EQ(Positions.back(), static_cast<std::int64_t>(8 * BlockSize));
    EXPECT_EQ(OpenDescriptorCount(), Descriptors);
}

TEST_F(FileAccessTest, WriteFaultKeepsWhatWasWrittenBefore)
{
    // The first two writes start at positions 0 and 3 and pass; the third starts at 6 and fails
    // before any of "ghi" is stored.
    const TFileFaultScope Fault([](TFileOp Op, const std::string&, std::int64_t Position) {
        return Op == TFileOp::Write && Position >= 6 ? ENOSPC : 0;
    });
    TFile File;
    ASSERT_TRUE(File.Open(FDir / "out", TFileMode::CreateTruncate));
    File.Write("abc", 3);
    File.Write("def", 3);
    ExpectInOutError([&] { File.Write("ghi", 3); }, ENOSPC, TIoOperation::Write);
    // Closing after the failed write must not throw, and the six bytes written earlier stay in the
    // file.
    File.Close();
    EXPECT_EQ(ReadWholeFile(FDir / "out"), "abcdef");
}

TEST_F(FileAccessTest, AppendedWritesStartAtTheEndOfTheFile)
{
    WriteWholeFile(FDir / "log", "0123456789");
    std::vector<std::int64_t> Positions;
    // Used as an observer: it returns 0 for everything, so no operation fails. The positions are
    // 10 and 12 rather than 0 and 2, since they count from the start of the file and not from the
    // open.
    const TFileFaultScope Fault([&](TFileOp Op, const std::string&, std::int64_t Position) {
        if (Op == TFileOp::Write)
            Positions.push_back(Position);
        return 0;
    });
    TFile File;
    ASSERT_TRUE(File.Open(FDir / "log", TFileMode::Append));
    File.Write("AB", 2);
    File.Write("C", 1);
    EXPECT_EQ(Positions, (std::vector<std::int64_t>{10, 12}));
}

TEST_F(FileAccessTest, CloseFaultIsReportedAndTheDescriptorReleased)
{
    // Reported is the operation the error has to name: Write in the row that wrote before closing,
    // Read in the two that did not, even though ReadWrite could have written.
    struct TCloseCase {
        TFileMode Mode;
        bool Writes;
        TIoOperation Reported;
    };
    const TCloseCase Cases[] = {
        {TFileMode::ReadOnly, false, TIoOperation::Read},
        {TFileMode::ReadWrite, false, TIoOperation::Read},
        {TFileMode::CreateTruncate, true, TIoOperation::Write},
    };
    WriteWholeFile(FDir / "file", "data");
    const TFileFaultScope Fault([](TFileOp Op, const std::string&, std::int64_t) {
        return Op == TFileOp::Close ? EIO : 0;
    });
    for (const TCloseCase& Case : Cases) {
        SCOPED_TRACE(static_cast<int>(Case.Mode));
        const auto Descriptors = OpenDescriptorCount();
        TFile File;
        ASSERT_TRUE(File.Open(FDir / "file", Case.Mode));
        if (Case.Writes)
            File.Write("new", 3);
        ExpectInOutError([&] { File.Close(); }, EIO, Case.Reported);
        // The object must count as closed although Close threw. The hook is still in force when
        // File is destroyed, and by then there must be no descriptor left to close.
        EXPECT_FALSE(File.IsOpen());
        EXPECT_EQ(OpenDescriptorCount(), Descriptors);
    }
}

TEST_F(FileAccessTest, FaultScopesRestoreThePreviousHook)
{
    const auto FailOpen = [](int Code) {
        // Code is captured by value because the returned hook is called after FailOpen has ended.
        return [Code](TFileOp Op, const std::string&, std::int64_t) { return Op == TFileOp::Open ? Code : 0; };
    };
    const auto OpenErrno = [&] {
        TFile File;
        errno = 0;
        // Open runs before either result is chosen, and errno is read while File still exists,
        // before its destructor could change it.
        return File.Open(FDir / "x", TFileMode::CreateTruncate) ? 0 : errno;
    };
    {
        const TFileFaultScope Outer(FailOpen(EACCES));
        {
            const TFileFaultScope Inner(FailOpen(EROFS));
            EXPECT_EQ(OpenErrno(), EROFS);
        }
        EXPECT_EQ(OpenErrno(), EACCES);
    }
    EXPECT_EQ(OpenErrno(), 0);
}

// --------------------------------------------------------------- SameFile

TEST_F(FileAccessTest, SameFileComparesIdentityNotSpelling)
{
    // Both files hold the same bytes, so comparing contents would wrongly match "a" with "b",
    // while "a-link" is a second name for the very file "a".
    WriteWholeFile(FDir / "a", "same bytes");
    WriteWholeFile(FDir / "b", "same bytes");
    fs::create_hard_link(FDir / "a", FDir / "a-link");
    // "sub/../a" is resolved through this folder on POSIX systems, so it has to exist.
    fs::create_directory(FDir / "sub");

    struct TSameCase {
        std::string First;
        std::string Second;
        bool Same;
    };
    // Two missing names are not the same file even when spelled alike, for there is no file whose
    // identity could be compared.
    const TSameCase Cases[] = {
        {"a", "a", true},
        {"a", "./a", true},
        {"a", "sub/../a", true},
        {"a", "a-link", true},
        {"a", "b", false},
        {"a", "missing", false},
        {"missing", "a", false},
        {"missing", "missing", false},
    };
    for (const TSameCase& Case : Cases) {
        SCOPED_TRACE(Case.First + " vs " + Case.Second);
        EXPECT_EQ(SameFile(FDir / Case.First, FDir / Case.Second), Case.Same);
    }
}

TEST_F(FileAccessTest, SameFileFollowsSymbolicLinks)
{
    WriteWholeFile(FDir / "a", "bytes");
    std::error_code Error;
    // The overload with an error code reports a refusal instead of throwing, so the test can be
    // skipped where links are not available.
    fs::create_symlink(FDir / "a", FDir / "a-symlink", Error);
    if (Error)
        GTEST_SKIP() << "no symbolic link can be made here (" << Error.message()
                     << "; Wine has none, Windows asks for a privilege)";
    EXPECT_TRUE(SameFile(FDir / "a-symlink", FDir / "a"));
}

TEST_F(FileAccessTest, SameFileTellsApartFilesNamedInUtf8)
{
    WriteWholeFile(FDir / "grüße.bin", "one");
    // Full case folding turns "ß" into "ss", so a comparison of folded names could take these two
    // files for one.
    WriteWholeFile(FDir / "grüsse.bin", "two");
    // On Windows std::filesystem reads a narrow string in the system's code page, hence the
    // conversion of both names; SameFile below is given the UTF-8 text itself.
    fs::create_hard_link(PathFromUtf8(FDir / "grüße.bin"), PathFromUtf8(FDir / "Ω link.bin"));
    EXPECT_TRUE(SameFile(FDir / "grüße.bin", FDir / "Ω link.bin"));
    EXPECT_FALSE(SameFile(FDir / "grüße.bin", FDir / "grüsse.bin"));
}

}  // namespace
