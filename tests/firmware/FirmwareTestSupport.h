#pragma once
// Helpers shared by the firmware tests: a private temporary folder, whole-file
// reads and writes, a host that records what the driver asks of it, and one
// pseudo-random 4 MiB image to cut firmware images from.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "Abort.h"
#include "ConversionDriver.h"

// A fresh folder under the system's temporary folder, removed with its contents.
class TTempDirectory {
public:
    TTempDirectory()
    {
        std::string Template =
            (std::filesystem::temp_directory_path() / "tarnwick-firmware-XXXXXX").string();
        if (::mkdtemp(Template.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        FPath = Template;
    }
    ~TTempDirectory()
    {
        std::error_code Ignored;
        std::filesystem::remove_all(FPath, Ignored);
    }
    TTempDirectory(const TTempDirectory&) = delete;
    TTempDirectory& operator=(const TTempDirectory&) = delete;

    std::string operator/(const std::string& Name) const { return (FPath / Name).string(); }

private:
    std::filesystem::path FPath;
};

inline void WriteWholeFile(const std::string& FileName, const std::string& Contents)
{
    std::ofstream Stream(FileName, std::ios::binary | std::ios::trunc);
    Stream << Contents;
    if (!Stream)
        throw std::runtime_error("cannot write " + FileName);
}

inline std::string ReadWholeFile(const std::string& FileName)
{
    std::ifstream Stream(FileName, std::ios::binary);
    if (!Stream)
        throw std::runtime_error("cannot read " + FileName);
    std::string Contents(static_cast<std::size_t>(std::filesystem::file_size(FileName)), '\0');
    Stream.read(Contents.data(), static_cast<std::streamsize>(Contents.size()));
    return Contents;
}

// The first Size bytes of one fixed pseudo-random 4 MiB image.
inline std::string RandomImage(std::int32_t Size)
{
    static const std::string Image = [] {
        std::mt19937 Generator(20240607);
        std::string Bytes(static_cast<std::size_t>(ImageBufferSize), '\0');
        for (char& Byte : Bytes)
            Byte = static_cast<char>(Generator() & 0xFF);
        return Bytes;
    }();
    return Image.substr(0, static_cast<std::size_t>(Size));
}

// Where two long texts first differ, instead of printing both of them.
inline ::testing::AssertionResult SameBytes(const std::string& Actual, const std::string& Expected)
{
    if (Actual == Expected)
        return ::testing::AssertionSuccess();
    std::size_t At = 0;
    while (At < Actual.size() && At < Expected.size() && Actual[At] == Expected[At])
        ++At;
    const auto Around = [At](const std::string& Text) {
        const std::size_t From = At < 40 ? 0 : At - 40;
        return Text.substr(From, 80);
    };
    return ::testing::AssertionFailure()
           << "sizes " << Actual.size() << " and " << Expected.size() << ", first difference at "
           << At << "\n  actual:   " << ::testing::PrintToString(Around(Actual))
           << "\n  expected: " << ::testing::PrintToString(Around(Expected));
}

// A host that records every service call of the driver.
struct TRecordingHost {
    std::vector<bool> ControlsCalls;
    std::vector<std::int32_t> Positions;
    std::vector<std::string> Messages;
    std::function<void()> DuringProcessMessages;  // optional extra behaviour

    THostServices Services()
    {
        THostServices Services;
        Services.SetControlsEnabled = [this](bool Enabled) { ControlsCalls.push_back(Enabled); };
        Services.SetProgress = [this](std::int32_t Position) { Positions.push_back(Position); };
        Services.ProcessMessages = [this] {
            if (DuringProcessMessages)
                DuringProcessMessages();
        };
        Services.ErrorBox = [this](const std::string& Text) { Messages.push_back(Text); };
        return Services;
    }
};
