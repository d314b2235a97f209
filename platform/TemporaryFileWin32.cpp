#include "TemporaryFile.h"

#include <system_error>

#include <windows.h>

#include "WideText.h"

TTemporaryFile::TTemporaryFile()
{
    wchar_t Folder[MAX_PATH + 1];
    wchar_t Name[MAX_PATH + 1];
    // GetTempFileNameW creates the file under a name it has found unused.
    if (::GetTempPathW(MAX_PATH + 1, Folder) == 0 || ::GetTempFileNameW(Folder, L"tar", 0, Name) == 0)
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(),
                                "cannot create a temporary file");
    FName = Utf8FromWide(Name);
}

TTemporaryFile::~TTemporaryFile()
{
    if (const auto WideName = WideFromUtf8(FName))
        ::DeleteFileW(WideName->c_str());
}
