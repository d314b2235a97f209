#include "RegistrySettings.h"

#include <charconv>
#include <optional>

#include "WideText.h"

namespace {

// The value's text, or nothing when it is missing or not a string.
std::optional<std::wstring> ReadString(HKEY Key, const std::wstring& Name)
{
    DWORD Type = 0;
    DWORD Bytes = 0;
    if (::RegQueryValueExW(Key, Name.c_str(), nullptr, &Type, nullptr, &Bytes) != ERROR_SUCCESS ||
        Type != REG_SZ)
        return std::nullopt;
    std::wstring Text(Bytes / sizeof(wchar_t) + 1, L'\0');
    Bytes = static_cast<DWORD>(Text.size() * sizeof(wchar_t));
    if (::RegQueryValueExW(Key, Name.c_str(), nullptr, &Type, reinterpret_cast<BYTE*>(Text.data()),
                           &Bytes) != ERROR_SUCCESS ||
        Type != REG_SZ)
        return std::nullopt;
    // The stored zero, if any, and anything after it are not part of the text.
    Text.resize(Text.find(L'\0') == std::wstring::npos ? Text.size() : Text.find(L'\0'));
    return Text;
}

std::optional<std::int32_t> ParseInteger(const std::string& Text)
{
    std::int32_t Number = 0;
    const char* const End = Text.data() + Text.size();
    const auto [Stop, Error] = std::from_chars(Text.data(), End, Number, 10);
    if (Error != std::errc() || Stop != End || Text.empty())
        return std::nullopt;
    return Number;
}

}  // namespace

TRegistrySettings::TRegistrySettings(const std::wstring& ProgramKey)
{
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, ProgramKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_ALL_ACCESS, nullptr, &FKey, nullptr) != ERROR_SUCCESS)
        FKey = nullptr;
}

TRegistrySettings::~TRegistrySettings()
{
    if (FKey != nullptr)
        ::RegCloseKey(FKey);
}

std::int32_t TRegistrySettings::ReadInteger(const std::string& Section, const std::string& Name,
                                            std::int32_t Default) const
{
    HKEY SectionKey = nullptr;
    if (FKey == nullptr ||
        ::RegOpenKeyExW(FKey, WideOrEmpty(Section).c_str(), 0, KEY_READ, &SectionKey) != ERROR_SUCCESS)
        return Default;
    const std::optional<std::wstring> Text = ReadString(SectionKey, WideOrEmpty(Name));
    ::RegCloseKey(SectionKey);
    if (!Text)
        return Default;
    return ParseInteger(Utf8FromWide(*Text)).value_or(Default);
}

void TRegistrySettings::WriteInteger(const std::string& Section, const std::string& Name,
                                     std::int32_t Value)
{
    HKEY SectionKey = nullptr;
    if (FKey == nullptr ||
        ::RegCreateKeyExW(FKey, WideOrEmpty(Section).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_WRITE, nullptr, &SectionKey, nullptr) != ERROR_SUCCESS)
        return;
    const std::wstring Text = std::to_wstring(Value);
    // The data is the text and its terminating zero.
    ::RegSetValueExW(SectionKey, WideOrEmpty(Name).c_str(), 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(Text.c_str()),
                     static_cast<DWORD>((Text.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(SectionKey);
}
