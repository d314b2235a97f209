// tarnwick-cli.exe run through the Windows child-process runner. Standard
// input is empty and standard output is captured whole: the stream cases
// (pipes, a reader that goes away, appending) are POSIX tests.

#include "CliRunner.h"

#include <stdexcept>

#include "ChildProcess.h"

TCliRun RunCliIn(const std::filesystem::path& Folder, const std::vector<std::string>& Arguments,
                 const TCliStreams& Streams)
{
    if (Streams.Input || !Streams.AppendOutputTo.empty() || Streams.IgnoreBrokenPipe)
        throw std::logic_error("stream redirections are not run on Windows");
    const TChildRun Child = RunChild(TARNWICK_CLI_PATH, Arguments, Folder, Streams.ErrorsPath);
    TCliRun Result;
    Result.Status = Child.Status;
    Result.Out = Child.Out;
    Result.Errors = Child.Errors;
    return Result;
}
