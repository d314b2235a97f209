// The registry store of the window position: decimal text in string values
// of a section subkey; anything else reads as the default.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "RegistrySettings.h"

namespace {

// A key of this test process only, removed afterwards.
class RegistrySettingsTest : public ::testing::Test {
protected:
    const std::wstring FKeyName =
        L"Software\\TarnwickTest" + std::to_wstring(::GetCurrentProcessId());
    const std::wstring FSectionKey = FKeyName + L"\\Position";

    void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, FKeyName.c_str()); }

    void StoreRaw(const wchar_t* Name, DWORD Type, const void* Data, DWORD Bytes)
    {
        HKEY Key = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, FSectionKey.c_str(), 0, nullptr, 0,
                                    KEY_WRITE, nullptr, &Key, nullptr),
                  ERROR_SUCCESS);
        ::RegSetValueExW(Key, Name, 0, Type, static_cast<const BYTE*>(Data), Bytes);
        ::RegCloseKey(Key);
    }

    void StoreText(const wchar_t* Name, const std::wstring& Text)
    {
        StoreRaw(Name, REG_SZ, Text.c_str(), static_cast<DWORD>((Text.size() + 1) * sizeof(wchar_t)));
    }
};

TEST_F(RegistrySettingsTest, OpeningCreatesTheProgramKeyEmpty)
{
    const TRegistrySettings Settings(FKeyName);
    HKEY Key = nullptr;
    ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, FKeyName.c_str(), 0, KEY_READ, &Key), ERROR_SUCCESS);
    DWORD Subkeys = 1;
    DWORD Values = 1;
    ::RegQueryInfoKeyW(Key, nullptr, nullptr, nullptr, &Subkeys, nullptr, nullptr, &Values,
                       nullptr, nullptr, nullptr, nullptr);
    ::RegCloseKey(Key);
    EXPECT_EQ(Subkeys, 0U);
    EXPECT_EQ(Values, 0U);
    EXPECT_EQ(Settings.ReadInteger("Position", "Top", 7), 7);
}

TEST_F(RegistrySettingsTest, WritesDecimalTextWithItsZero)
{
    TRegistrySettings Settings(FKeyName);
    Settings.WriteInteger("Position", "Left", -1234);

    wchar_t Data[16] = {};
    DWORD Type = 0;
    DWORD Bytes = sizeof Data;
    ASSERT_EQ(::RegGetValueW(HKEY_CURRENT_USER, FSectionKey.c_str(), L"Left", RRF_RT_ANY, &Type,
                             Data, &Bytes),
              ERROR_SUCCESS);
    EXPECT_EQ(Type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(Bytes, 6 * sizeof(wchar_t));  // "-1234" and the zero
    EXPECT_EQ(std::wstring(Data), L"-1234");
    EXPECT_EQ(Settings.ReadInteger("Position", "Left", 0), -1234);
}

TEST_F(RegistrySettingsTest, StoredTextReadsAsAnIntegerOrTheDefault)
{
    const struct {
        const wchar_t* Text;
        std::int32_t Expected;
    } Cases[] = {
        {L"0", 0},           {L"2147483647", 2147483647}, {L"-2147483648", -2147483647 - 1},
        {L"", 99},           {L"abc", 99},                {L"12ab", 99},
        {L"2147483648", 99}, {L"1.5", 99},
    };
    const TRegistrySettings Settings(FKeyName);
    for (const auto& Case : Cases) {
        StoreText(L"Top", Case.Text);
        EXPECT_EQ(Settings.ReadInteger("Position", "Top", 99), Case.Expected)
            << "stored text \"" << std::string(Case.Text, Case.Text + std::wcslen(Case.Text)) << '"';
    }
}

TEST_F(RegistrySettingsTest, AValueThatIsNoTextReadsAsTheDefault)
{
    const DWORD Number = 250;
    StoreRaw(L"Top", REG_DWORD, &Number, sizeof Number);
    StoreText(L"Left", L"40");
    const TRegistrySettings Settings(FKeyName);
    EXPECT_EQ(Settings.ReadInteger("Position", "Top", 0), 0);
    EXPECT_EQ(Settings.ReadInteger("Position", "Left", 0), 40);
}

}  // namespace
