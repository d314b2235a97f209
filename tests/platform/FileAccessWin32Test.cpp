// The Windows side of file access: what permission bits, FIFOs and inodes
// show on POSIX, shown with attributes, sharing, named pipes and file indexes.

#include "FileAccess.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include <windows.h>

namespace fs = std::filesystem;

namespace {

constexpr TFileMode AllModes[] = {TFileMode::ReadOnly, TFileMode::ReadWrite, TFileMode::CreateTruncate,
                                  TFileMode::Append};

// errno of opening Name in Mode; 0 when it opens.
int OpenErrno(const std::string& Name, TFileMode Mode)
{
    TFile File;
    errno = 0;
    return File.Open(Name, Mode) ? 0 : errno;
}

HANDLE OpenShared(const std::string& Name, DWORD Access, DWORD Sharing)
{
    return ::CreateFileW(PathFromUtf8(Name).c_str(), Access, Sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
}

class FileAccessWin32Test : public testing::Test {
protected:
    TTempDirectory FDir;
};

TEST_F(FileAccessWin32Test, ReadOnlyAttributeLetsTheFileBeReadOnly)
{
    const std::string Name = FDir / "locked.bin";
    WriteWholeFile(Name, "keep");
    const std::wstring Wide = PathFromUtf8(Name).wstring();
    ASSERT_TRUE(::SetFileAttributesW(Wide.c_str(), FILE_ATTRIBUTE_READONLY));
    if (const HANDLE Writer = OpenShared(Name, GENERIC_WRITE, 0); Writer != INVALID_HANDLE_VALUE) {
        ::CloseHandle(Writer);
        ::SetFileAttributesW(Wide.c_str(), FILE_ATTRIBUTE_NORMAL);
        GTEST_SKIP() << "the read-only attribute does not stop writers here: Wine keeps it as "
                        "permission bits, and the tests run as root";
    }
    for (const TFileMode Mode : AllModes)
        EXPECT_EQ(OpenErrno(Name, Mode), Mode == TFileMode::ReadOnly ? 0 : EACCES) << static_cast<int>(Mode);
    ::SetFileAttributesW(Wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadWholeFile(Name), "keep");
}

TEST_F(FileAccessWin32Test, FileHeldWithoutSharingOpensInNoModeUntilReleased)
{
    const std::string Name = FDir / "held.bin";
    WriteWholeFile(Name, "held");
    const HANDLE Holder = OpenShared(Name, GENERIC_READ | GENERIC_WRITE, 0);
    ASSERT_NE(Holder, INVALID_HANDLE_VALUE);
    for (const TFileMode Mode : AllModes)
        EXPECT_EQ(OpenErrno(Name, Mode), EACCES) << static_cast<int>(Mode);
    ::CloseHandle(Holder);
    EXPECT_EQ(OpenErrno(Name, TFileMode::ReadWrite), 0) << "nothing stayed locked";
    EXPECT_EQ(ReadWholeFile(Name), "held");
}

TEST_F(FileAccessWin32Test, OpenFilesStayOpenToOtherReadersAndWriters)
{
    const std::string Name = FDir / "shared.bin";
    WriteWholeFile(Name, "data");
    for (const TFileMode Mode : AllModes) {
        TFile File;
        ASSERT_TRUE(File.Open(Name, Mode));
        const HANDLE Other = OpenShared(Name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        EXPECT_NE(Other, INVALID_HANDLE_VALUE) << static_cast<int>(Mode);
        if (Other != INVALID_HANDLE_VALUE)
            ::CloseHandle(Other);
    }
}

TEST_F(FileAccessWin32Test, ReadGathersPartialTransfersFromAPipeUntilItsWriterIsGone)
{
    // Each ReadFile on a pipe returns what one write put there; the writer's
    // closing is ERROR_BROKEN_PIPE, which is the pipe's end of file.
    const std::wstring PipeName = L"\\\\.\\pipe\\tarnwick-test-" + std::to_wstring(::GetCurrentProcessId());
    const HANDLE Server = ::CreateNamedPipeW(PipeName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                             4096, 4096, 0, nullptr);
    ASSERT_NE(Server, INVALID_HANDLE_VALUE);
    std::thread Writer([Server] {
        if (!::ConnectNamedPipe(Server, nullptr) && ::GetLastError() != ERROR_PIPE_CONNECTED) {
            ::CloseHandle(Server);
            return;
        }
        for (const char* Piece : {"S0", "03", "0000FC"}) {
            DWORD Put = 0;
            ::WriteFile(Server, Piece, static_cast<DWORD>(std::strlen(Piece)), &Put, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::CloseHandle(Server);
    });
    std::string Utf8Name;
    for (const wchar_t Character : PipeName)
        Utf8Name += static_cast<char>(Character);
    TFile File;
    const bool Opened = File.Open(Utf8Name, TFileMode::ReadOnly);
    std::array<char, 16> Buffer{};
    const std::size_t First = Opened ? File.Read(Buffer.data(), 4) : 0;
    const std::size_t Rest = Opened ? File.Read(Buffer.data() + First, 12) : 0;
    if (!Opened)  // let the writer go
        ::CloseHandle(::CreateFileW(PipeName.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    Writer.join();
    ASSERT_TRUE(Opened);
    EXPECT_EQ(First, 4U);
    EXPECT_EQ(Rest, 6U);
    EXPECT_EQ(std::string(Buffer.data(), First + Rest), "S0030000FC");
}

TEST_F(FileAccessWin32Test, NamesLongerThanMaxPathOpen)
{
    // Folders of 40 letters until the name passes MAX_PATH; each one is
    // made through a "\\?\" name, which has no such limit.
    fs::path Folder = FDir.Path();
    while (Folder.native().size() < MAX_PATH + 20) {
        Folder /= std::string(40, 'd');
        ASSERT_TRUE(::CreateDirectoryW((LR"(\\?\)" + Folder.wstring()).c_str(), nullptr));
    }
    const std::string Name = Utf8FromPath(Folder / "image.bin");
    TFile File;
    ASSERT_TRUE(File.Open(Name, TFileMode::CreateTruncate)) << errno;
    File.Write("long", 4);
    File.Close();
    ASSERT_TRUE(File.Open(Name, TFileMode::ReadOnly));
    std::array<char, 8> Buffer{};
    EXPECT_EQ(std::string(Buffer.data(), File.Read(Buffer.data(), Buffer.size())), "long");
    EXPECT_TRUE(SameFile(Name, Utf8FromPath(Folder / "." / "image.bin")));
}

TEST_F(FileAccessWin32Test, SameFileSeesThroughWindowsSpellings)
{
    WriteWholeFile(FDir / "Image.bin", "same");
    WriteWholeFile(FDir / "other.bin", "same");
    const std::string Folder = Utf8FromPath(FDir.Path());
    std::string Slashed = Folder;
    for (char& Character : Slashed)
        if (Character == '\\')
            Character = '/';
    const struct {
        std::string Second;
        bool Same;
    } Cases[] = {
        {Folder + "\\Image.bin", true},
        {Slashed + "/Image.bin", true},
        {Folder + "\\IMAGE.BIN", true},  // names are case-insensitive
        {Folder + "\\sub\\..\\Image.bin", true},
        {"\\\\?\\" + Folder + "\\Image.bin", true},
        {Folder + "\\other.bin", false},
    };
    fs::create_directory(FDir.Path() / "sub");
    for (const auto& Case : Cases)
        EXPECT_EQ(SameFile(FDir / "Image.bin", Case.Second), Case.Same) << Case.Second;
}

}  // namespace
