// Replacing a file on POSIX: links followed by hand, rename(2) as the one
// step with fsync(2) on either side of it, what a copy keeps given by
// chown(2), the extended attributes (which carry the POSIX ACLs) and
// chmod(2), and the signals that end a process caught while a fresh file
// exists.

#include "FileReplacing.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>


namespace {

// As many links as Linux follows before it gives ELOOP.
constexpr int MostLinksFollowed = 40;

// What the longest name is when the folder does not say.
constexpr std::size_t UsualLongestName = 255;

// Every signal that ends a process by default and can be caught: the
// terminal's (Ctrl+C, Ctrl+\, a hang-up), kill's, a file grown past its
// limit, timers and the user's own signals, and a pipe whose reader went.
constexpr std::array<int, 9> Interruptions{SIGINT, SIGTERM, SIGHUP,  SIGQUIT, SIGXFSZ,
                                           SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE};

// The file to remove; read by the signal handler, so set only while
// interruptions are held back.
std::string GRemovedName;
std::atomic<const char*> GRemoved{nullptr};
std::array<struct sigaction, Interruptions.size()> GPreviousActions{};
std::array<bool, Interruptions.size()> GCaught{};
sigset_t GHeldBefore;

extern "C" void RemoveAndEnd(int Signal)
{
    if (const char* Name = GRemoved.load())
        ::unlink(Name);
    // Ended as the signal would have ended the process without us: by
    // the action it had before, raised again once this handler returns.
    for (std::size_t Index = 0; Index < Interruptions.size(); ++Index)
        if (Interruptions[Index] == Signal)
            ::sigaction(Signal, &GPreviousActions[Index], nullptr);
    ::raise(Signal);
}

sigset_t InterruptionSet()
{
    sigset_t Set;
    sigemptyset(&Set);
    for (const int Signal : Interruptions)
        sigaddset(&Set, Signal);
    return Set;
}

// Names Name as the file to remove on an interruption, and catches each
// interruption that the process was not started to ignore: an ignored one
// (nohup's hang-up) stays ignored, so the conversion goes on.
void RemoveOnInterrupt(const std::string& Name)
{
    GRemovedName = Name;
    GRemoved = GRemovedName.c_str();
    struct sigaction Action {};
    Action.sa_handler = RemoveAndEnd;
    sigemptyset(&Action.sa_mask);
    for (std::size_t Index = 0; Index < Interruptions.size(); ++Index) {
        if (GCaught[Index])
            continue;
        ::sigaction(Interruptions[Index], nullptr, &GPreviousActions[Index]);
        if (GPreviousActions[Index].sa_handler == SIG_IGN)
            continue;
        GCaught[Index] = ::sigaction(Interruptions[Index], &Action, nullptr) == 0;
    }
}

void NothingToRemoveOnInterrupt() noexcept
{
    for (std::size_t Index = 0; Index < Interruptions.size(); ++Index) {
        if (GCaught[Index])
            ::sigaction(Interruptions[Index], &GPreviousActions[Index], nullptr);
        GCaught[Index] = false;
    }
    GRemoved = nullptr;
}

std::string FolderOrCurrent(const std::string& Folder)
{
    return Folder.empty() ? std::string(".") : Folder;
}

// The names of File's extended attributes; none when it has none or they
// cannot be listed.
std::vector<std::string> AttributeNames(const std::string& File)
{
    std::vector<char> List;
    for (;;) {
        const ssize_t Size = ::listxattr(File.c_str(), nullptr, 0);
        if (Size <= 0)
            return {};
        List.resize(static_cast<std::size_t>(Size));
        const ssize_t Listed = ::listxattr(File.c_str(), List.data(), List.size());
        if (Listed >= 0) {
            List.resize(static_cast<std::size_t>(Listed));
            break;
        }
        if (errno != ERANGE)  // ERANGE: one was added meanwhile
            return {};
    }
    std::vector<std::string> Names;
    for (auto Start = List.begin(); Start != List.end();) {
        const auto End = std::find(Start, List.end(), '\0');
        Names.emplace_back(Start, End);
        Start = End == List.end() ? End : End + 1;
    }
    return Names;
}

// Staged gets Target's extended attributes, and loses those that Target
// does not have (an ACL inherited from the folder's default ACL, say). Each
// one that the process may not set is left out, as cp -p leaves it.
void TakeAttributes(const std::string& Target, const std::string& Staged)
{
    const std::vector<std::string> Kept = AttributeNames(Target);
    for (const std::string& Name : AttributeNames(Staged))
        if (std::find(Kept.begin(), Kept.end(), Name) == Kept.end())
            ::removexattr(Staged.c_str(), Name.c_str());
    std::vector<char> Value;
    for (const std::string& Name : Kept) {
        const ssize_t Size = ::getxattr(Target.c_str(), Name.c_str(), nullptr, 0);
        if (Size < 0)
            continue;
        Value.resize(static_cast<std::size_t>(Size));
        const ssize_t Got = ::getxattr(Target.c_str(), Name.c_str(), Value.data(), Value.size());
        if (Got >= 0)
            ::setxattr(Staged.c_str(), Name.c_str(), Value.data(), static_cast<std::size_t>(Got), 0);
    }
}

// What is not yet on disk of Folder's entries goes there. Some file systems
// cannot sync a folder; the rename has happened all the same.
void SyncFolder(const std::string& Folder) noexcept
{
    const int Handle = ::open(FolderOrCurrent(Folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Handle < 0)
        return;
    ::fsync(Handle);
    ::close(Handle);
}

}  // namespace

std::optional<std::string> FileNameLinksLeadTo(const std::string& Name)
{
    std::string Current = Name;
    for (int Followed = 0; Followed <= MostLinksFollowed; ++Followed) {
        struct stat Status {};
        if (::lstat(Current.c_str(), &Status) != 0 || !S_ISLNK(Status.st_mode))
            return Current;  // the file, or the name a new file gets
        char Target[PATH_MAX];
        const ssize_t Length = ::readlink(Current.c_str(), Target, sizeof Target);
        if (Length < 0)
            return std::nullopt;
        if (static_cast<std::size_t>(Length) == sizeof Target) {
            errno = ENAMETOOLONG;
            return std::nullopt;
        }
        const std::string Next(Target, static_cast<std::size_t>(Length));
        // A relative link is relative to the folder it stands in.
        Current = Next.starts_with('/') ? Next : FolderPartOf(Current) + Next;
    }
    errno = ELOOP;
    return std::nullopt;
}

std::string FolderPartOf(const std::string& Name)
{
    const std::size_t Slash = Name.rfind('/');
    return Slash == std::string::npos ? std::string() : Name.substr(0, Slash + 1);
}

bool FileExists(const std::string& Name) noexcept
{
    struct stat Status {};
    return ::lstat(Name.c_str(), &Status) == 0;
}

std::size_t LongestNameIn(const std::string& Folder) noexcept
{
    try {
        const long Longest = ::pathconf(FolderOrCurrent(Folder).c_str(), _PC_NAME_MAX);
        return Longest > 0 ? static_cast<std::size_t>(Longest) : UsualLongestName;
    } catch (...) {
        return UsualLongestName;
    }
}

std::size_t NameLength(const std::string& Name) noexcept
{
    return Name.size();
}

bool HoldsForbiddenCharacter(const std::string& /*Name*/) noexcept
{
    return false;
}

bool StickyFolderKeepsOut(const std::string& Target) noexcept
{
    try {
        struct stat Folder {};
        struct stat File {};
        if (::stat(FolderOrCurrent(FolderPartOf(Target)).c_str(), &Folder) != 0 ||
            ::lstat(Target.c_str(), &File) != 0 || (Folder.st_mode & S_ISVTX) == 0)
            return false;
        // Whom the rule lets through: the file's owner, the folder's, and
        // root (strictly, a process that may act as any file's owner).
        const uid_t Me = ::geteuid();
        return Me != 0 && Me != File.st_uid && Me != Folder.st_uid;
    } catch (...) {
        return false;
    }
}

bool CreateStaged(TStagedFile& Staged, const std::string& Name) noexcept
{
    try {
        const int Handle = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Handle < 0)
            return false;
        ::close(Handle);
        Staged.Name = Name;
        RemoveOnInterrupt(Staged.Name);
        return true;
    } catch (...) {  // no memory for a name
        errno = ENOMEM;
        return false;
    }
}

void TakePermissions(const std::string& Target, const std::string& Staged) noexcept
{
    try {
        struct stat Status {};
        if (::stat(Target.c_str(), &Status) != 0)
            return;
        // The owner where the process may give it, else the group: a member
        // of the file's group keeps it for the others in that group.
        if (::chown(Staged.c_str(), Status.st_uid, Status.st_gid) != 0) {
            [[maybe_unused]] const int GroupOnly = ::chown(Staged.c_str(), static_cast<uid_t>(-1), Status.st_gid);
        }
        TakeAttributes(Target, Staged);
        // The mode last: a change of owner clears the set-user-ID bits, and
        // an ACL set above sets the group bits from its mask.
        ::chmod(Staged.c_str(), Status.st_mode & 07777);
    } catch (...) {  // no memory for the attributes: the mode and owner are taken
    }
}

bool MoveStagedOver(TStagedFile& Staged, const std::string& Target, bool /*Replacing*/) noexcept
{
    if (::rename(Staged.Name.c_str(), Target.c_str()) != 0)
        return false;
    NothingToRemoveOnInterrupt();
    Staged.Name.clear();
    SyncFolder(FolderPartOf(Target));
    return true;
}

void RemoveStaged(TStagedFile& Staged) noexcept
{
    ::unlink(Staged.Name.c_str());
    NothingToRemoveOnInterrupt();
    Staged.Name.clear();
}

void HoldInterruptions() noexcept
{
    const sigset_t Held = InterruptionSet();
    ::sigprocmask(SIG_BLOCK, &Held, &GHeldBefore);
}

void ReleaseInterruptions() noexcept
{
    ::sigprocmask(SIG_SETMASK, &GHeldBefore, nullptr);
}
