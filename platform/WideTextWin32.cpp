#include "WideText.h"

#include <climits>

#include <windows.h>

namespace {

// Longer names fail in the file functions unless they carry the "\\?\"
// prefix; a folder's name must leave room for an 8.3 file name in it.
constexpr std::size_t LongNameFrom = MAX_PATH - 12;

int CountFor(std::size_t Length)
{
    return Length > INT_MAX ? -1 : static_cast<int>(Length);
}

}  // namespace

std::wstring FullPathName(const std::wstring& Name)
{
    const DWORD Needed = ::GetFullPathNameW(Name.c_str(), 0, nullptr, nullptr);
    if (Needed == 0)
        return Name;  // the file call will report what is wrong with it
    std::wstring Full(Needed, L'\0');
    const DWORD Written = ::GetFullPathNameW(Name.c_str(), Needed, Full.data(), nullptr);
    if (Written == 0 || Written >= Needed)
        return Name;
    Full.resize(Written);
    return Full;
}

std::optional<std::wstring> WideFromUtf8(std::string_view Text)
{
    if (Text.empty())
        return std::wstring();
    const int Count = CountFor(Text.size());
    if (Count < 0)
        return std::nullopt;
    const int Needed = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Text.data(), Count, nullptr, 0);
    if (Needed <= 0)
        return std::nullopt;
    std::wstring Wide(static_cast<std::size_t>(Needed), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Text.data(), Count, Wide.data(), Needed);
    return Wide;
}

std::wstring WideOrEmpty(std::string_view Text)
{
    return WideFromUtf8(Text).value_or(std::wstring());
}

std::string Utf8FromWide(std::wstring_view Text)
{
    const int Count = CountFor(Text.size());
    if (Count <= 0)
        return {};
    const int Needed = ::WideCharToMultiByte(CP_UTF8, 0, Text.data(), Count, nullptr, 0, nullptr, nullptr);
    if (Needed <= 0)
        return {};
    std::string Narrow(static_cast<std::size_t>(Needed), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, Text.data(), Count, Narrow.data(), Needed, nullptr, nullptr);
    return Narrow;
}

std::optional<std::wstring> WideFileName(const std::string& FileName)
{
    std::optional<std::wstring> Wide = WideFromUtf8(FileName);
    if (!Wide || Wide->size() < LongNameFrom || Wide->starts_with(LR"(\\?\)"))
        return Wide;
    // "\\?\" names are taken literally: no "." or "..", no "/" separators.
    const std::wstring Full = FullPathName(*Wide);
    if (Full.starts_with(LR"(\\)"))
        return LR"(\\?\UNC\)" + Full.substr(2);  // \\server\share\...
    return LR"(\\?\)" + Full;
}
