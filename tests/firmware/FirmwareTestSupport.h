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
#include "TestFiles.h"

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

// The record with its checksum appended: "S309" "00001000" "AABBCCDD" gets "D8".
inline std::string WithChecksum(const std::string& Record)
{
    unsigned Sum = 0;
    for (std::size_t i = 2; i + 1 < Record.size(); i += 2)
        Sum += static_cast<unsigned>(std::stoul(Record.substr(i, 2), nullptr, 16));
    static const char* const Digits = "0123456789ABCDEF";
    const unsigned Checksum = ~Sum & 0xFFU;
    return Record + Digits[Checksum >> 4] + Digits[Checksum & 0xFU];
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
    std::vector<std::string> Messages;   // the texts of the failures shown
    std::vector<TFailure> Failures;      // the failures themselves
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
        Services.ErrorBox = [this](const TFailure& Failure) {
            Messages.push_back(Failure.Text());
            Failures.push_back(Failure);
        };
        return Services;
    }
};
