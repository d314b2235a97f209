#include "StandardStreams.h"

#include <optional>

#include <windows.h>

#include "WideText.h"

namespace {

// A disk file has a length to go by; pipes and consoles have none.
bool IsStreamHandle(HANDLE Handle) noexcept
{
    if (Handle == nullptr || Handle == INVALID_HANDLE_VALUE)
        return false;
    const DWORD Type = ::GetFileType(Handle);
    return Type == FILE_TYPE_PIPE || Type == FILE_TYPE_CHAR;
}

}  // namespace

// '<' and '>' cannot stand in a Windows file name, so no file is mistaken
// for a stream.
const std::string& StandardInputName()
{
    static const std::string Name = "<standard input>";
    return Name;
}

const std::string& StandardOutputName()
{
    static const std::string Name = "<standard output>";
    return Name;
}

bool IsStream(const std::string& FileName) noexcept
{
    if (FileName == StandardInputName())
        return IsStreamHandle(::GetStdHandle(STD_INPUT_HANDLE));
    if (FileName == StandardOutputName())
        return IsStreamHandle(::GetStdHandle(STD_OUTPUT_HANDLE));
    std::optional<std::wstring> WideName;
    try {
        WideName = WideFileName(FileName);
    } catch (...) {
        return false;
    }
    if (!WideName)
        return false;
    // Opened for neither reading nor writing: only asked what it is.
    const HANDLE Handle = ::CreateFileW(WideName->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const bool Stream = IsStreamHandle(Handle);
    if (Handle != INVALID_HANDLE_VALUE)
        ::CloseHandle(Handle);
    return Stream;
}
