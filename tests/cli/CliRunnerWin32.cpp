// tarnwick-cli.exe as a user runs it on Windows: a child process in a given
// folder, standard input empty, standard output and error output captured in
// files. The stream cases (pipes, a reader that goes away, appending) are
// POSIX tests.

#include "CliRunner.h"

#include <stdexcept>
#include <system_error>

#include <windows.h>

#include "TestFiles.h"

namespace {

// One argument as the C runtime and CommandLineToArgvW read it back:
// quoted when it is empty or holds blanks or quotes, with the backslashes
// before a quote doubled.
std::wstring Quoted(const std::wstring& Argument)
{
    if (!Argument.empty() && Argument.find_first_of(L" \t\"") == std::wstring::npos)
        return Argument;
    std::wstring Result = L"\"";
    std::size_t Backslashes = 0;
    for (const wchar_t Character : Argument) {
        if (Character == L'\\') {
            ++Backslashes;
            continue;
        }
        Result.append(Character == L'"' ? 2 * Backslashes + 1 : Backslashes, L'\\');
        Backslashes = 0;
        Result += Character;
    }
    Result.append(2 * Backslashes, L'\\');
    return Result + L"\"";
}

// A handle the child inherits; closed with its owner.
class TInheritedHandle {
public:
    TInheritedHandle(const std::filesystem::path& Name, DWORD Access, DWORD Disposition)
    {
        SECURITY_ATTRIBUTES Inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        FHandle = ::CreateFileW(Name.c_str(), Access, FILE_SHARE_READ | FILE_SHARE_WRITE, &Inherit, Disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
        if (FHandle == INVALID_HANDLE_VALUE)
            throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), "CreateFileW");
    }
    ~TInheritedHandle() { ::CloseHandle(FHandle); }
    TInheritedHandle(const TInheritedHandle&) = delete;
    TInheritedHandle& operator=(const TInheritedHandle&) = delete;

    HANDLE Get() const { return FHandle; }

private:
    HANDLE FHandle;
};

}  // namespace

TCliRun RunCliIn(const std::filesystem::path& Folder, const std::vector<std::string>& Arguments,
                 const TCliStreams& Streams)
{
    if (Streams.Input || !Streams.AppendOutputTo.empty() || Streams.IgnoreBrokenPipe)
        throw std::logic_error("stream redirections are not run on Windows");
    const std::string& ErrorsPath = Streams.ErrorsPath;
    const std::filesystem::path OutFile = Folder / "child.out";
    const std::filesystem::path ErrorsFile = ErrorsPath.empty() ? Folder / "child.err" : PathFromUtf8(ErrorsPath);
    PROCESS_INFORMATION Process{};
    {
        const TInheritedHandle Input(L"NUL", GENERIC_READ, OPEN_EXISTING);
        const TInheritedHandle Output(OutFile, GENERIC_WRITE, CREATE_ALWAYS);
        const TInheritedHandle Errors(ErrorsFile, GENERIC_WRITE, ErrorsPath.empty() ? CREATE_ALWAYS : OPEN_EXISTING);

        const std::wstring ProgramName = PathFromUtf8(TARNWICK_CLI_PATH).wstring();
        std::wstring CommandLine = Quoted(ProgramName);
        for (const std::string& Argument : Arguments)
            CommandLine += L" " + Quoted(PathFromUtf8(Argument).wstring());

        STARTUPINFOW Startup{};
        Startup.cb = sizeof Startup;
        Startup.dwFlags = STARTF_USESTDHANDLES;
        Startup.hStdInput = Input.Get();
        Startup.hStdOutput = Output.Get();
        Startup.hStdError = Errors.Get();
        if (!::CreateProcessW(ProgramName.c_str(), CommandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                              Folder.c_str(), &Startup, &Process))
            throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), "CreateProcessW");
    }
    ::WaitForSingleObject(Process.hProcess, INFINITE);
    DWORD ExitCode = 0;
    const bool Exited = ::GetExitCodeProcess(Process.hProcess, &ExitCode) != 0;
    ::CloseHandle(Process.hThread);
    ::CloseHandle(Process.hProcess);

    TCliRun Result;
    Result.Status = Exited ? static_cast<int>(ExitCode) : -1;
    Result.Out = ReadWholeFile(Utf8FromPath(OutFile));
    if (ErrorsPath.empty())
        Result.Errors = ReadWholeFile(Utf8FromPath(ErrorsFile));
    std::filesystem::remove(OutFile);
    return Result;
}
