#pragma once
// Windows only: the UTF-8 text of this program and the UTF-16 of the system.

#include <optional>
#include <string>
#include <string_view>

// UTF-16 of Text; nullopt when Text is no valid UTF-8.
std::optional<std::wstring> WideFromUtf8(std::string_view Text);
// UTF-16 of Text to show; empty when Text is no valid UTF-8.
std::wstring WideOrEmpty(std::string_view Text);
// UTF-8 of Text (unpaired surrogates become U+FFFD).
std::string Utf8FromWide(std::wstring_view Text);

// Name made absolute; Name itself when the system cannot make it so (the file
// call then reports what is wrong with it).
std::wstring FullPathName(const std::wstring& Name);

// The UTF-16 name to give the file functions for a UTF-8 FileName. Names
// too long for MAX_PATH become absolute "\\?\" names, which have no such
// limit. nullopt when FileName is no valid UTF-8.
std::optional<std::wstring> WideFileName(const std::string& FileName);
