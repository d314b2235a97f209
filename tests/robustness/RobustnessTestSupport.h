#pragma once
// Helpers shared by the fault-injection and limit tests, besides the shared
// test files: S-record lines built independently of the engine, a host that
// records what the driver asks of it, and the process's peak memory.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "ConversionDriver.h"
#include "RecordLines.h"
#include "TestFiles.h"

// The file's bytes, or nothing when it does not exist.
inline std::optional<std::string> ReadFileIfAny(const std::string& FileName)
{
    std::ifstream Stream(FileName, std::ios::binary);
    std::error_code NoSize;
    const std::uintmax_t Size = std::filesystem::file_size(FileName, NoSize);
    if (!Stream || NoSize)
        return std::nullopt;
    std::string Contents(static_cast<std::size_t>(Size), '\0');
    Stream.read(Contents.data(), static_cast<std::streamsize>(Contents.size()));
    return Contents;
}

// Size bytes of a fixed pattern that repeats only every 251 bytes.
inline std::string PatternBytes(std::size_t Size)
{
    std::string Bytes(Size, '\0');
    for (std::size_t Index = 0; Index < Size; ++Index)
        Bytes[Index] = static_cast<char>((Index * 7 + Index / 251) & 0xFF);
    return Bytes;
}

// The bytes with the order of every 4-byte group reversed.
inline std::string SwapEachWord(std::string Bytes)
{
    for (std::size_t Index = 0; Index + 4 <= Bytes.size(); Index += 4) {
        std::swap(Bytes[Index], Bytes[Index + 3]);
        std::swap(Bytes[Index + 1], Bytes[Index + 2]);
    }
    return Bytes;
}

// An S-record file of Data as S3 records of 32 bytes from offset 0, between an
// "HDR" header and an S7 end record at address 0, with CR LF line ends.
inline std::string S3File(const std::string& Data)
{
    std::string Text = RecordLine("S0", 2, 0, "HDR") + "\r\n";
    for (std::size_t Offset = 0; Offset < Data.size(); Offset += 32)
        Text += RecordLine("S3", 4, static_cast<std::uint32_t>(Offset), Data.substr(Offset, 32)) + "\r\n";
    return Text + RecordLine("S7", 4, 0, "") + "\r\n";
}

// A host that records every service call of the driver.
struct TRecordingHost {
    std::vector<bool> ControlsCalls;
    std::vector<std::int32_t> Positions;
    std::vector<std::string> Messages;

    THostServices Services()
    {
        THostServices Services;
        Services.SetControlsEnabled = [this](bool Enabled) { ControlsCalls.push_back(Enabled); };
        Services.SetProgress = [this](std::int32_t Position) { Positions.push_back(Position); };
        Services.ProcessMessages = [] {};
        Services.ErrorBox = [this](const TFailure& Failure) { Messages.push_back(Failure.Text()); };
        return Services;
    }
};

// A value in kB from /proc/self/status ("VmRSS", "VmHWM").
inline std::int64_t ProcessStatusKiB(const std::string& Field)
{
    std::ifstream Status("/proc/self/status");
    std::string Line;
    while (std::getline(Status, Line))
        if (Line.compare(0, Field.size() + 1, Field + ":") == 0)
            return std::stoll(Line.substr(Field.size() + 1));
    throw std::runtime_error("no " + Field + " in /proc/self/status");
}

// Starts a new peak: afterwards VmHWM measures from the current resident size.
// False where the kernel does not allow it.
inline bool ResetPeakMemory()
{
    std::FILE* ClearRefs = std::fopen("/proc/self/clear_refs", "w");
    if (ClearRefs == nullptr)
        return false;
    const bool Written = std::fputs("5", ClearRefs) >= 0;
    return std::fclose(ClearRefs) == 0 && Written;
}
