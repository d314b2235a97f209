// What replacing an output does alike on every system; the system calls are
// in ReplacementFilePosix.cpp and ReplacementFileWin32.cpp.

#include "ReplacementFile.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <random>

#include "FileAccess.h"
#include "FileFaultHook.h"
#include "FileReplacing.h"
#include "InOutError.h"
#include "StandardStreams.h"

namespace {

// ".out.sre" + StagedMark + six letters: hidden on POSIX, and telling what
// it was for should one be left behind (the process killed outright).
constexpr const char* StagedMark = ".tarnwick-";
constexpr std::size_t SuffixLength = 6;
constexpr int StagingAttempts = 100;

std::string RandomSuffix()
{
    static std::mt19937 Generator{std::random_device{}()};
    constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<std::size_t> Pick(0, sizeof Letters - 2);
    std::string Suffix(SuffixLength, ' ');
    for (char& Letter : Suffix)
        Letter = Letters[Pick(Generator)];
    return Suffix;
}

std::string NameWithoutFolder(const std::string& Name)
{
    return Name.substr(FolderPartOf(Name).size());
}

// Name cut to at most Length bytes, never inside a UTF-8 character.
std::string CutTo(std::string Name, std::size_t Length)
{
    if (Name.size() <= Length)
        return Name;
    std::size_t End = Length;
    while (End > 0 && (static_cast<unsigned char>(Name[End]) & 0xC0) == 0x80)
        --End;
    Name.resize(End);
    return Name;
}

// A fresh name beside Target, after it: as much of Target's own name as
// leaves room for the dot, the mark and one character more (the move may
// need it) within the folder's longest name.
std::string StagedNameFor(const std::string& Target)
{
    const std::string Folder = FolderPartOf(Target);
    const std::size_t Added = 1 + std::strlen(StagedMark) + SuffixLength + 1;
    const std::size_t Longest = LongestNameIn(Folder);
    const std::size_t Room = Longest > Added ? Longest - Added : 0;
    return Folder + "." + CutTo(NameWithoutFolder(Target), Room) + StagedMark + RandomSuffix();
}

// The folder as the output's name gives it; "." for the current one.
std::string FolderShown(const std::string& Name)
{
    const std::string Folder = FolderPartOf(Name);
    return Folder.empty() ? "." : Folder;
}

// Opened as the conversion would write it, without changing it: a file that
// refuses writing is refused here, before anything was written.
bool OpensForWriting(const std::string& Name)
{
    TFile File;
    return File.Open(Name, TFileMode::Append);
}

}  // namespace

TReplacementFile::~TReplacementFile()
{
    Discard();
}

std::optional<TOutputRefusal> TReplacementFile::Prepare(const std::string& OutputName)
{
    Discard();
    FOutputName = OutputName;
    FTarget.clear();
    FTargetExists = false;
    if (OutputName == StandardOutputName() || IsStream(OutputName))
        return std::nullopt;
    const std::optional<std::string> Target = FileNameLinksLeadTo(OutputName);
    if (!Target)
        return TOutputRefusal{.FileName = OutputName, .Cause = errno};
    FTarget = *Target;
    FTargetExists = FileExists(FTarget);
    if (FTargetExists && !OpensForWriting(OutputName))
        return TOutputRefusal{.FileName = OutputName, .Cause = errno};
    if (std::optional<TOutputRefusal> Refusal = RefusalOfName())
        return Refusal;
    if (FTargetExists && StickyFolderKeepsOut(FTarget))
        return TOutputRefusal{.FileName = OutputName,
                              .Reason = "another user's file, in a folder where only its owner may replace it"};
    return CreateStaged();
}

// A name that the move at the end could not give.
std::optional<TOutputRefusal> TReplacementFile::RefusalOfName() const
{
    const std::string Name = NameWithoutFolder(FTarget);
    if (HoldsForbiddenCharacter(Name))
        return TOutputRefusal{.FileName = FOutputName, .Cause = EINVAL};
    if (NameLength(Name) > LongestNameIn(FolderPartOf(FTarget)))
        return TOutputRefusal{.FileName = FOutputName, .Cause = ENAMETOOLONG};
    return std::nullopt;
}

// Whatever keeps the fresh file from being made, it is the folder's doing:
// its name is ours.
std::optional<TOutputRefusal> TReplacementFile::CreateStaged()
{
    int Cause = EEXIST;
    for (int Attempt = 0; Attempt < StagingAttempts && Cause == EEXIST; ++Attempt) {
        const std::string Name = StagedNameFor(FTarget);
        const TInterruptionsHeld Held;
        if (const int Fault = InjectedOpenFault(Name, TFileMode::CreateNew))
            Cause = Fault;
        else if (::CreateStaged(FStaged, Name))
            return std::nullopt;
        else
            Cause = errno;
    }
    return TOutputRefusal{.FileName = FolderShown(FTarget), .Folder = true, .Cause = Cause};
}

void TReplacementFile::Commit()
{
    if (FStaged.Name.empty())
        return;
    const bool Replacing = FileExists(FTarget);
    try {
        if (Replacing)
            TakePermissions(FTarget, FStaged.Name);
        // On disk before its name is: a power cut must not leave the output
        // holding a file whose data never got there.
        TFile Staged;
        if (!Staged.Open(FStaged.Name, TFileMode::ReadWrite))
            throw EInOutError(errno, TIoOperation::Write, FOutputName);
        Staged.Sync();
        Staged.Close();
    } catch (const EInOutError& Error) {
        throw EInOutError(Error.ErrorCode, TIoOperation::Write, FOutputName);
    }
    const TInterruptionsHeld Held;
    if (!MoveStagedOver(FStaged, FTarget, Replacing))
        throw EInOutError(errno, TIoOperation::Write, FOutputName);
}

void TReplacementFile::Discard() noexcept
{
    if (FStaged.Name.empty())
        return;
    const TInterruptionsHeld Held;
    RemoveStaged(FStaged);
}
