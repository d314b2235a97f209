#pragma once
// tarnwick-cli as a user runs it: a child process in a given folder, its
// standard output read through a pipe as a shell pipeline would, its error
// output captured, its end awaited for a limited time only (on POSIX), so
// that a hang fails the test instead of blocking it.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

struct TCliRun {
    int Status = -1;     // exit status; -1 when ended by a signal
    int Signal = 0;      // the signal that ended it, or 0
    bool Hung = false;   // still running at the time limit, then killed
    std::string Out;
    std::string Errors;
};

struct TCliStreams {
    // Fed to standard input through a pipe, then the pipe is closed;
    // /dev/null is standard input when empty.
    std::optional<std::string> Input{};
    // The reader of standard output goes away after this many bytes.
    std::size_t OutputLimit = std::numeric_limits<std::size_t>::max();
    // Standard output goes to this file, opened for appending, when given.
    std::filesystem::path AppendOutputTo{};
    // Error output goes to this file (a terminal, say) when given, and is not captured.
    std::string ErrorsPath{};
    // The child inherits an ignored SIGPIPE, as under some shells and services.
    bool IgnoreBrokenPipe = false;
    // POSIX: signals the child inherits ignored, as under nohup.
    std::vector<int> IgnoredSignals{};
    // POSIX: a command that runs tarnwick-cli, found on PATH, with its
    // arguments: {"setpriv", "--reuid=65534", ..., "--"} runs it as another user.
    std::vector<std::string> Wrapper{};
    // POSIX: when not 0, standard input stays open once Input is fed, and
    // this signal is sent to the child as soon as InterruptWhen() holds.
    int Interrupt = 0;
    std::function<bool()> InterruptWhen{};
    // POSIX: run once the child has taken the signal and waits for its input
    // again, before that input ends; for a signal it ignores.
    std::function<void()> AfterInterrupt{};
};

TCliRun RunCliIn(const std::filesystem::path& Folder, const std::vector<std::string>& Arguments,
                 const TCliStreams& Streams = {});
