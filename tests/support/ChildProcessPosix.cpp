#include "ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "TestFiles.h"

extern char** environ;

TChildRun RunChild(const std::string& Program, const std::vector<std::string>& Arguments,
                   const std::filesystem::path& Folder, const std::string& ErrorsPath)
{
    const std::string OutFile = (Folder / "child.out").string();
    const std::string ErrorsFile = ErrorsPath.empty() ? (Folder / "child.err").string() : ErrorsPath;
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, OutFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&Actions, STDERR_FILENO, ErrorsFile.c_str(),
                                     ErrorsPath.empty() ? O_WRONLY | O_CREAT | O_TRUNC : O_RDWR, 0644);
    posix_spawn_file_actions_addchdir_np(&Actions, Folder.c_str());

    std::vector<char*> Argv{const_cast<char*>(Program.c_str())};
    for (const std::string& Argument : Arguments)
        Argv.push_back(const_cast<char*>(Argument.c_str()));
    Argv.push_back(nullptr);

    pid_t Child = 0;
    const int Failure = posix_spawn(&Child, Program.c_str(), &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    if (Failure != 0)
        throw std::system_error(Failure, std::generic_category(), "posix_spawn");
    int WaitStatus = 0;
    while (::waitpid(Child, &WaitStatus, 0) < 0 && errno == EINTR) {
    }

    TChildRun Result;
    Result.Status = WIFEXITED(WaitStatus) ? WEXITSTATUS(WaitStatus) : -1;
    Result.Out = ReadWholeFile(OutFile);
    if (ErrorsPath.empty())
        Result.Errors = ReadWholeFile(ErrorsFile);
    std::filesystem::remove(OutFile);
    return Result;
}
