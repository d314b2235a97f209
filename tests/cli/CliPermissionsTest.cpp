// Whose an output is after tarnwick-cli replaced it, and who may replace it:
// what a copy keeps (group, mode, ACLs, extended attributes), and the
// refusals of what the user may not replace, said before anything is
// written. Run as user 65534 in group 100 through setpriv, whom permission
// bits stop as they stop any user (the tests themselves run as root).

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CliTestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t Nobody = 65534;
constexpr gid_t Users = 100;
constexpr uid_t OtherUser = 1000;

const std::string Kept = "the user's earlier output";
const std::string S3Record = "S30900000000AABBCCDDE8\n";
const std::string Converted = "\xDD\xCC\xBB\xAA";

// What Command prints on its standard output, and whether it succeeded.
struct TShellResult {
    bool Succeeded = false;
    std::string Out;
};

TShellResult Shell(const std::string& Command)
{
    TShellResult Result;
    FILE* const Pipe = ::popen((Command + " 2>/dev/null").c_str(), "r");
    if (Pipe == nullptr)
        return Result;
    std::array<char, 4096> Block{};
    while (const std::size_t Got = std::fread(Block.data(), 1, Block.size(), Pipe))
        Result.Out.append(Block.data(), Got);
    Result.Succeeded = ::pclose(Pipe) == 0;
    return Result;
}

struct stat StatusOf(const fs::path& Name)
{
    struct stat Status {};
    ::stat(Name.c_str(), &Status);
    return Status;
}

class CliPermissionsTest : public TCliFolderTest {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0 || !Shell("command -v setpriv").Succeeded)
            GTEST_SKIP() << "needs root and setpriv (util-linux) to run tarnwick-cli as another user";
        // Another user must reach the files: the test's own folder is private.
        fs::permissions(FFolder.Path(), fs::perms(0755));
        fs::create_directory(Path("out"));
        WriteWholeFile(Path("in.sre"), S3Record);
    }

    // tarnwick-cli as user 65534, in group 100 beside its own.
    TCliRun RunAsNobody(const std::vector<std::string>& Arguments)
    {
        return Run(Arguments, {.Wrapper = {"setpriv", "--reuid=" + std::to_string(Nobody),
                                           "--regid=" + std::to_string(Nobody),
                                           "--groups=" + std::to_string(Users), "--"}});
    }

    // The output is exactly as it was, and nothing else was left beside it.
    void ExpectOnlyOutputKept(const std::string& Name)
    {
        EXPECT_EQ(ReadWholeFile(Path("out") / Name), Kept);
        std::vector<std::string> Entries;
        for (const fs::directory_entry& Entry : fs::directory_iterator(Path("out")))
            Entries.push_back(Entry.path().filename().string());
        EXPECT_EQ(Entries, std::vector<std::string>{Name});
    }

    void Own(const fs::path& Name, uid_t Owner, gid_t Group, unsigned Mode)
    {
        ASSERT_EQ(::chown(Name.c_str(), Owner, Group), 0);
        fs::permissions(Name, fs::perms(Mode));
    }
};

// Each refusal comes before the conversion runs; without it the move at the
// end would replace a file the user may not write, or fail only then.
TEST_F(CliPermissionsTest, WhatTheUserMayNotReplaceIsRefusedBeforeAnythingIsWritten)
{
    struct TCase {
        const char* Name;
        unsigned FolderMode;
        uid_t FileOwner;
        unsigned FileMode;
        std::string Message;
    };
    const std::vector<TCase> Cases{
        // A folder anyone may write lets anyone rename over a file there.
        {"another user's read-only output", 0777, 0, 0644,
         "tarnwick-cli: out/keep: File not found. (Permission denied)\n"},
        {"a writable output in a folder the user may not write", 0755, 0, 0666,
         "tarnwick-cli: out/: File not found. (a new file cannot be made in this folder: Permission denied)\n"},
        {"another user's file in a sticky folder", 01777, OtherUser, 0666,
         "tarnwick-cli: out/keep: File not found. (another user's file, in a folder where only its owner may "
         "replace it)\n"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        WriteWholeFile(Path("out/keep"), Kept);
        Own(Path("out"), 0, 0, Case.FolderMode);
        Own(Path("out/keep"), Case.FileOwner, 0, Case.FileMode);
        const TCliRun Result = RunAsNobody({"sre2bin", "in.sre", "out/keep", "-k", "j5"});
        EXPECT_EQ(Result.Status, 1);
        EXPECT_EQ(Result.Errors, Case.Message);
        ExpectOnlyOutputKept("keep");
    }
}

// In a shared folder a member of the file's group replaces it: the owner
// cannot be given away, the group can, and the others in it keep access.
TEST_F(CliPermissionsTest, AReplacedOutputKeepsItsGroupWhenItsOwnerCannotBeKept)
{
    Own(Path("out"), 0, Users, 0775);
    WriteWholeFile(Path("out/shared.bin"), Kept);
    Own(Path("out/shared.bin"), OtherUser, Users, 0664);
    const TCliRun Result = RunAsNobody({"sre2bin", "in.sre", "out/shared.bin", "-k", "j5"});
    ASSERT_EQ(Result.Status, 0) << Result.Errors;
    EXPECT_EQ(ReadWholeFile(Path("out/shared.bin")), Converted);
    const struct stat Status = StatusOf(Path("out/shared.bin"));
    EXPECT_EQ(Status.st_uid, Nobody);
    EXPECT_EQ(Status.st_gid, Users);
    EXPECT_EQ(Status.st_mode & 07777, 0664U);
}

// Every extended attribute of the output, its ACL among them, is there
// after the replacement, and nothing more: not the ACL that a new file in
// the folder inherits from its default ACL.
TEST_F(CliPermissionsTest, AReplacedOutputKeepsItsAclAndExtendedAttributes)
{
    if (!Shell("command -v setfacl && command -v setfattr && command -v getfattr").Succeeded)
        GTEST_SKIP() << "needs the acl and attr tools";
    const std::string Out = Path("out").string();
    WriteWholeFile(Path("out/acl.bin"), Kept);
    WriteWholeFile(Path("out/plain.bin"), Kept);
    if (!Shell("setfacl -m u:" + std::to_string(Nobody) + ":rw- '" + Out + "/acl.bin' && setfattr -n user.comment -v " +
               "kept '" + Out + "/acl.bin' && setfacl -d -m u:" + std::to_string(OtherUser) + ":r-- '" + Out + "'")
             .Succeeded)
        GTEST_SKIP() << "the file system of " << Out << " takes no ACLs or user attributes";
    const auto Attributes = [&Out](const char* Name) {
        return Shell("cd '" + Out + "' && getfattr --dump --match=- " + Name).Out;
    };
    const std::string Before = Attributes("acl.bin");
    ASSERT_NE(Before.find("system.posix_acl_access"), std::string::npos);
    ASSERT_NE(Before.find("user.comment=\"kept\""), std::string::npos);

    for (const char* Name : {"acl.bin", "plain.bin"}) {
        const TCliRun Result = Run({"sre2bin", "in.sre", std::string("out/") + Name, "-k", "j5"});
        ASSERT_EQ(Result.Status, 0) << Result.Errors;
        EXPECT_EQ(ReadWholeFile(Path("out") / Name), Converted);
    }
    EXPECT_EQ(Attributes("acl.bin"), Before);
    EXPECT_EQ(Attributes("plain.bin"), "");
    // The user the ACL names may still write it.
    EXPECT_TRUE(Shell("setpriv --reuid=" + std::to_string(Nobody) + " --regid=" + std::to_string(Nobody) +
                      " --clear-groups -- sh -c 'echo >>\"" + Out + "/acl.bin\"'")
                    .Succeeded);
}

}  // namespace
