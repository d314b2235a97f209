#pragma once
// The per-user settings store: the registry key HKEY_CURRENT_USER\Software\Tarnwick,
// a section being a subkey and a name a string value holding a decimal integer.

#include <windows.h>

#include <cstdint>
#include <string>

class TRegistrySettings {
public:
    // Opens the program's key, a key under HKEY_CURRENT_USER, with full
    // access, creating it when missing.
    explicit TRegistrySettings(const std::wstring& ProgramKey = L"Software\\Tarnwick");
    ~TRegistrySettings();
    TRegistrySettings(const TRegistrySettings&) = delete;
    TRegistrySettings& operator=(const TRegistrySettings&) = delete;

    // Default when the key, the subkey or the value is missing, when the value
    // is not a string, or when its text is not a 32-bit integer.
    std::int32_t ReadInteger(const std::string& Section, const std::string& Name,
                             std::int32_t Default) const;
    // Stores decimal text; a store that cannot be written is left as it is.
    void WriteInteger(const std::string& Section, const std::string& Name, std::int32_t Value);

private:
    HKEY FKey = nullptr;
};
