// Replacing a file on POSIX: links followed by hand, rename(2) as the one
// step, and SIGINT, SIGTERM and SIGHUP caught while a fresh file exists.

#include "FileReplacing.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as Linux follows before it gives ELOOP.
constexpr int MostLinksFollowed = 40;

constexpr std::array<int, 3> Interruptions{SIGINT, SIGTERM, SIGHUP};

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

void TakePermissions(const std::string& Target, const std::string& Staged) noexcept
{
    struct stat Status {};
    if (::stat(Target.c_str(), &Status) != 0)
        return;
    // Only an owner the process may give; the mode after it, since a change
    // of owner clears the set-user-ID bits.
    [[maybe_unused]] const int Owned = ::chown(Staged.c_str(), Status.st_uid, Status.st_gid);
    ::chmod(Staged.c_str(), Status.st_mode & 07777);
}

bool MoveOver(const std::string& Staged, const std::string& Target, bool /*Replacing*/) noexcept
{
    return ::rename(Staged.c_str(), Target.c_str()) == 0;
}

void RemoveFile(const std::string& Name) noexcept
{
    ::unlink(Name.c_str());
}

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
        // An interruption that the process was started to ignore stays ignored.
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

void HoldInterruptions() noexcept
{
    const sigset_t Held = InterruptionSet();
    ::sigprocmask(SIG_BLOCK, &Held, &GHeldBefore);
}

void ReleaseInterruptions() noexcept
{
    ::sigprocmask(SIG_SETMASK, &GHeldBefore, nullptr);
}
