#include "CliRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <memory>
#include <system_error>
#include <thread>

#include "TestFiles.h"

extern char** environ;

namespace {

using TClock = std::chrono::steady_clock;

// Far beyond a conversion's time, even in a sanitizer build.
constexpr std::chrono::seconds TimeLimit{60};

[[noreturn]] void Fail(const char* What)
{
    throw std::system_error(errno, std::generic_category(), What);
}

// A pipe whose ends the child does not inherit unless given them.
struct TPipe {
    TPipe()
    {
        if (::pipe2(Ends, O_CLOEXEC) != 0)
            Fail("pipe2");
    }
    ~TPipe()
    {
        CloseRead();
        CloseWrite();
    }
    TPipe(const TPipe&) = delete;
    TPipe& operator=(const TPipe&) = delete;
    void CloseRead() { Close(Ends[0]); }
    void CloseWrite() { Close(Ends[1]); }
    static void Close(int& End)
    {
        if (End >= 0)
            ::close(End);
        End = -1;
    }
    int Ends[2] = {-1, -1};
};

// Ignores Signal in this process while it lives: SIGPIPE, so that a child
// that stops reading its input does not end the test; others, so that the
// child inherits them ignored.
class TSignalIgnored {
public:
    explicit TSignalIgnored(int Signal) : FSignal(Signal)
    {
        struct sigaction Ignore {};
        Ignore.sa_handler = SIG_IGN;
        ::sigaction(FSignal, &Ignore, &FPrevious);
    }
    ~TSignalIgnored() { ::sigaction(FSignal, &FPrevious, nullptr); }
    TSignalIgnored(const TSignalIgnored&) = delete;
    TSignalIgnored& operator=(const TSignalIgnored&) = delete;

private:
    int FSignal;
    struct sigaction FPrevious {};
};

// Whether Child has taken Signal and waits again: the signal is no longer
// pending, and the child sleeps (in its read).
bool TookSignal(pid_t Child, int Signal)
{
    std::ifstream Status("/proc/" + std::to_string(Child) + "/status");
    bool Pending = false;
    bool Asleep = false;
    for (std::string Line; std::getline(Status, Line);) {
        if (Line.starts_with("State:"))
            Asleep = Line.find('S', 6) != std::string::npos;
        if (Line.starts_with("SigPnd:") || Line.starts_with("ShdPnd:"))
            Pending = Pending || ((std::stoull(Line.substr(7), nullptr, 16) >> (Signal - 1)) & 1) != 0;
    }
    return !Pending && Asleep;
}

void Interrupt(pid_t Child, const TCliStreams& Streams, TClock::time_point Deadline)
{
    ::kill(Child, Streams.Interrupt);
    if (!Streams.AfterInterrupt)
        return;
    while (!TookSignal(Child, Streams.Interrupt) && TClock::now() < Deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Streams.AfterInterrupt();
}

// Feeds Input and drains Output until both are done or the time is up; with
// an interruption asked for, input ends only once it has been sent.
void Exchange(pid_t Child, TPipe& In, const TCliStreams& Streams, TPipe& Out, std::string& Output,
              TClock::time_point Deadline)
{
    const std::string& Input = Streams.Input.value_or("");
    std::size_t Fed = 0;
    if (In.Ends[1] >= 0)
        ::fcntl(In.Ends[1], F_SETFL, O_NONBLOCK);
    while ((In.Ends[1] >= 0 || Out.Ends[0] >= 0) && TClock::now() < Deadline) {
        if (In.Ends[1] >= 0 && Fed == Input.size() && (Streams.Interrupt == 0 || Streams.InterruptWhen())) {
            if (Streams.Interrupt != 0)
                Interrupt(Child, Streams, Deadline);
            In.CloseWrite();
        }
        // An input fed whole and kept open has nothing to wait for.
        pollfd Waits[2] = {{Fed < Input.size() ? In.Ends[1] : -1, POLLOUT, 0}, {Out.Ends[0], POLLIN, 0}};
        if (::poll(Waits, 2, 50) < 0 && errno != EINTR)
            Fail("poll");
        if (Waits[0].revents != 0) {
            const ssize_t Put = ::write(In.Ends[1], Input.data() + Fed, Input.size() - Fed);
            if (Put > 0)
                Fed += static_cast<std::size_t>(Put);
            else if (errno != EAGAIN)
                In.CloseWrite();  // the child closed its input
        }
        if (Waits[1].revents != 0) {
            char Block[65536];
            const std::size_t Room = std::min(sizeof Block, Streams.OutputLimit - Output.size());
            const ssize_t Got = ::read(Out.Ends[0], Block, Room);
            if (Got > 0)
                Output.append(Block, static_cast<std::size_t>(Got));
            if (Got <= 0 || Output.size() == Streams.OutputLimit)
                Out.CloseRead();  // end of output, or the reader goes away
        }
    }
}

}  // namespace

TCliRun RunCliIn(const std::filesystem::path& Folder, const std::vector<std::string>& Arguments,
                 const TCliStreams& Streams)
{
    const TSignalIgnored NoSignalHere(SIGPIPE);
    std::vector<std::unique_ptr<TSignalIgnored>> Inherited;
    for (const int Signal : Streams.IgnoredSignals)
        Inherited.push_back(std::make_unique<TSignalIgnored>(Signal));
    const std::string ErrorsFile =
        Streams.ErrorsPath.empty() ? (Folder / "cli.err").string() : Streams.ErrorsPath;
    TPipe In;
    TPipe Out;

    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    if (Streams.Input)
        posix_spawn_file_actions_adddup2(&Actions, In.Ends[0], STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&Actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (Streams.AppendOutputTo.empty())
        posix_spawn_file_actions_adddup2(&Actions, Out.Ends[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, Streams.AppendOutputTo.c_str(),
                                         O_WRONLY | O_APPEND, 0);
    posix_spawn_file_actions_addopen(&Actions, STDERR_FILENO, ErrorsFile.c_str(),
                                     Streams.ErrorsPath.empty() ? O_WRONLY | O_CREAT | O_TRUNC : O_RDWR,
                                     0644);
    posix_spawn_file_actions_addchdir_np(&Actions, Folder.c_str());

    // The child starts with SIGPIPE at its default unless asked otherwise.
    posix_spawnattr_t Attributes;
    posix_spawnattr_init(&Attributes);
    sigset_t Defaults;
    sigemptyset(&Defaults);
    if (!Streams.IgnoreBrokenPipe)
        sigaddset(&Defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&Attributes, &Defaults);
    posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> Argv;
    for (const std::string& Word : Streams.Wrapper)
        Argv.push_back(const_cast<char*>(Word.c_str()));
    Argv.push_back(const_cast<char*>(TARNWICK_CLI_PATH));
    for (const std::string& Argument : Arguments)
        Argv.push_back(const_cast<char*>(Argument.c_str()));
    Argv.push_back(nullptr);

    pid_t Child = 0;
    const int Failure = posix_spawnp(&Child, Argv[0], &Actions, &Attributes, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    posix_spawnattr_destroy(&Attributes);
    if (Failure != 0)
        throw std::system_error(Failure, std::generic_category(), "posix_spawn");
    In.CloseRead();
    Out.CloseWrite();
    if (!Streams.Input)
        In.CloseWrite();

    TCliRun Result;
    const TClock::time_point Deadline = TClock::now() + TimeLimit;
    Exchange(Child, In, Streams, Out, Result.Out, Deadline);
    int WaitStatus = 0;
    while (::waitpid(Child, &WaitStatus, WNOHANG) == 0) {
        if (TClock::now() >= Deadline) {
            Result.Hung = true;
            ::kill(Child, SIGKILL);
            ::waitpid(Child, &WaitStatus, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Result.Status = WIFEXITED(WaitStatus) ? WEXITSTATUS(WaitStatus) : -1;
    Result.Signal = WIFSIGNALED(WaitStatus) && !Result.Hung ? WTERMSIG(WaitStatus) : 0;
    if (Streams.ErrorsPath.empty())
        Result.Errors = ReadWholeFile(ErrorsFile);
    return Result;
}
