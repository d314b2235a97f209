// What Windows reads from the programs' files, read back as Windows does:
// the version information (the same project values in both programs), the
// manifest and the icon.

#include <gtest/gtest.h>

#include <windows.h>

#include <regex>
#include <string>
#include <vector>

#include "WideText.h"

namespace {

struct TProgram {
    const char* Path;
    const char* OriginalFilename;
};

std::vector<TProgram> Programs()
{
    std::vector<TProgram> Result{{TARNWICK_CLI_PATH, "tarnwick-cli.exe"}};
#ifdef TARNWICK_WINDOW_PATH
    Result.push_back({TARNWICK_WINDOW_PATH, "tarnwick.exe"});
#endif
    return Result;
}

class TVersionInfo {
public:
    explicit TVersionInfo(const std::wstring& Path)
    {
        DWORD Ignored = 0;
        FData.resize(::GetFileVersionInfoSizeW(Path.c_str(), &Ignored));
        FFound = !FData.empty() &&
                 ::GetFileVersionInfoW(Path.c_str(), 0, static_cast<DWORD>(FData.size()), FData.data());
    }

    bool Found() const { return FFound; }

    std::string Text(const wchar_t* Name) const
    {
        void* Value = nullptr;
        UINT Length = 0;
        const std::wstring Key = std::wstring(L"\\StringFileInfo\\040904B0\\") + Name;
        if (!::VerQueryValueW(FData.data(), Key.c_str(), &Value, &Length) || Length == 0)
            return "(none)";
        return Utf8FromWide(static_cast<const wchar_t*>(Value));
    }

    VS_FIXEDFILEINFO Fixed() const
    {
        void* Value = nullptr;
        UINT Length = 0;
        if (!::VerQueryValueW(FData.data(), L"\\", &Value, &Length) || Length < sizeof(VS_FIXEDFILEINFO))
            return {};
        return *static_cast<const VS_FIXEDFILEINFO*>(Value);
    }

private:
    std::vector<char> FData;
    bool FFound = false;
};

// The program's file as resources only, not as code to run.
class TResourceFile {
public:
    explicit TResourceFile(const std::wstring& Path)
        : FModule(::LoadLibraryExW(Path.c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
    }
    ~TResourceFile()
    {
        if (FModule != nullptr)
            ::FreeLibrary(FModule);
    }
    TResourceFile(const TResourceFile&) = delete;
    TResourceFile& operator=(const TResourceFile&) = delete;

    // The manifest the loader reads at process creation.
    std::string Manifest() const
    {
        const HRSRC Found = ::FindResourceW(FModule, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
        if (Found == nullptr)
            return {};
        const auto* Bytes = static_cast<const char*>(::LockResource(::LoadResource(FModule, Found)));
        return std::string(Bytes, ::SizeofResource(FModule, Found));
    }

    int IconGroups() const
    {
        int Count = 0;
        ::EnumResourceNamesW(FModule, MAKEINTRESOURCEW(14), CountOne, reinterpret_cast<LONG_PTR>(&Count));
        return Count;
    }

private:
    // A callback of the system's calling convention, which a lambda is not in 32-bit programs.
    static BOOL CALLBACK CountOne(HMODULE, LPCWSTR, LPWSTR, LONG_PTR Counter)
    {
        ++*reinterpret_cast<int*>(Counter);
        return TRUE;
    }

    HMODULE FModule;
};

bool Declares(const std::string& Manifest, const std::string& Pattern)
{
    return std::regex_search(Manifest, std::regex(Pattern));
}

TEST(ProgramResourcesTest, VersionInformationNamesTheProjectAndTheProgram)
{
    const TVersionInfo First(WideOrEmpty(Programs().front().Path));
    for (const TProgram& Program : Programs()) {
        SCOPED_TRACE(Program.Path);
        const TVersionInfo Info(WideOrEmpty(Program.Path));
        ASSERT_TRUE(Info.Found());

        EXPECT_EQ(Info.Text(L"ProductName"), "Tarnwick");
        EXPECT_EQ(Info.Text(L"FileVersion"), TARNWICK_PROJECT_VERSION);
        EXPECT_EQ(Info.Text(L"ProductVersion"), TARNWICK_PROJECT_VERSION);
        EXPECT_EQ(Info.Text(L"OriginalFilename"), Program.OriginalFilename);
        EXPECT_NE(Info.Text(L"FileDescription"), "(none)");
        // The project's identity, one for both programs.
        for (const wchar_t* Name : {L"CompanyName", L"LegalCopyright"}) {
            EXPECT_NE(Info.Text(Name), "(none)");
            EXPECT_EQ(Info.Text(Name), First.Text(Name));
        }
        const VS_FIXEDFILEINFO Fixed = Info.Fixed();
        EXPECT_EQ(Fixed.dwSignature, 0xFEEF04BDU);
        EXPECT_EQ(Fixed.dwFileType, static_cast<DWORD>(VFT_APP));
        EXPECT_EQ(std::to_string(HIWORD(Fixed.dwFileVersionMS)) + "." + std::to_string(LOWORD(Fixed.dwFileVersionMS)) +
                      "." + std::to_string(HIWORD(Fixed.dwFileVersionLS)),
                  TARNWICK_PROJECT_VERSION);
    }
}

// Written for Windows 7, 8, 8.1, 10 and 11, for the architecture it is built
// for; names past 260 characters, UTF-8 as the ANSI code page; the icon that
// Explorer shows.
TEST(ProgramResourcesTest, ManifestAndIconAreThere)
{
    for (const TProgram& Program : Programs()) {
        SCOPED_TRACE(Program.Path);
        const TResourceFile File(WideOrEmpty(Program.Path));
        const std::string Manifest = File.Manifest();

        for (const char* Windows : {"35138b9a-5d96-4fbd-8e2d-a2440225f93a", "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38",
                                    "1f676c76-80e1-4239-95bb-83d0f6d0da78", "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"})
            EXPECT_TRUE(Declares(Manifest, std::string(R"(<supportedOS Id="\{)") + Windows + R"(\}"/>)")) << Windows;
        EXPECT_TRUE(Declares(Manifest, std::string(R"(<assemblyIdentity type="win32" name="Tarnwick\.[^"]*" )"
                                                   R"(version="[0-9.]+"\s+processorArchitecture=")") +
                                           (sizeof(void*) == 8 ? "amd64" : "x86") + '"'));
        EXPECT_TRUE(Declares(Manifest, R"(<longPathAware [^>]*>true</longPathAware>)"));
        EXPECT_TRUE(Declares(Manifest, R"(<activeCodePage [^>]*>UTF-8</activeCodePage>)"));
        EXPECT_TRUE(Declares(Manifest, R"(<requestedExecutionLevel level="asInvoker")"));
        EXPECT_GE(File.IconGroups(), 1);
    }
}

}  // namespace
