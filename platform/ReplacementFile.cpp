// What replacing an output does alike on every system; the system calls are
// in ReplacementFilePosix.cpp and ReplacementFileWin32.cpp.

#include "ReplacementFile.h"

#include <cerrno>
#include <optional>
#include <random>

#include "FileAccess.h"
#include "FileReplacing.h"
#include "InOutError.h"
#include "StandardStreams.h"

namespace {

// Names of fresh files: hidden on POSIX, and easy to tell for what they are.
constexpr const char* StagedPrefix = ".tarnwick-";
constexpr int StagingAttempts = 100;

std::string RandomSuffix()
{
    static std::mt19937 Generator{std::random_device{}()};
    constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<std::size_t> Pick(0, sizeof Letters - 2);
    std::string Suffix(8, ' ');
    for (char& Letter : Suffix)
        Letter = Letters[Pick(Generator)];
    return Suffix;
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

bool TReplacementFile::Prepare(const std::string& OutputName)
{
    Discard();
    FOutputName = OutputName;
    if (OutputName == StandardOutputName() || IsStream(OutputName))
        return true;
    const std::optional<std::string> Target = FileNameLinksLeadTo(OutputName);
    if (!Target)
        return false;
    FTarget = *Target;
    FTargetExists = FileExists(FTarget);
    if (FTargetExists && !OpensForWriting(OutputName))
        return false;
    return CreateStaged();
}

bool TReplacementFile::CreateStaged()
{
    const std::string Folder = FolderPartOf(FTarget);
    for (int Attempt = 0; Attempt < StagingAttempts; ++Attempt) {
        const std::string Name = Folder + StagedPrefix + RandomSuffix();
        const TInterruptionsHeld Held;
        TFile File;
        if (File.Open(Name, TFileMode::CreateNew)) {
            FStaged = Name;
            RemoveOnInterrupt(FStaged);
            if (FTargetExists)
                TakePermissions(FTarget, FStaged);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

void TReplacementFile::Commit()
{
    if (FStaged.empty())
        return;
    const TInterruptionsHeld Held;
    if (!MoveOver(FStaged, FTarget, FTargetExists))
        throw EInOutError(errno, TIoOperation::Write, FOutputName);
    NothingToRemoveOnInterrupt();
    FStaged.clear();
}

void TReplacementFile::Discard() noexcept
{
    if (FStaged.empty())
        return;
    const TInterruptionsHeld Held;
    RemoveFile(FStaged);
    NothingToRemoveOnInterrupt();
    FStaged.clear();
}
