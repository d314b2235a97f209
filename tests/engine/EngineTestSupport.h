#pragma once
// Helpers shared by the engine tests: a private temporary folder, whole-file
// reads and writes, recorded error boxes and events, descriptor counts and
// the open mode of a file while the engine holds it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "Abort.h"
#include "Failure.h"
#include "SRecord.h"
#include "TestFiles.h"

using TBytes = std::vector<std::uint8_t>;
using TMessages = std::vector<std::string>;

inline void WriteWholeFile(const std::string& FileName, const TBytes& Contents)
{
    WriteWholeFile(FileName, std::string(Contents.begin(), Contents.end()));
}

inline TBytes ReadWholeBinary(const std::string& FileName)
{
    const std::string Contents = ReadWholeFile(FileName);
    return TBytes(Contents.begin(), Contents.end());
}

// The lines of a text, without their CR LF ends.
inline std::vector<std::string> SplitCrLfLines(const std::string& Text)
{
    std::vector<std::string> Lines;
    std::size_t Start = 0;
    for (std::size_t End; (End = Text.find("\r\n", Start)) != std::string::npos; Start = End + 2)
        Lines.push_back(Text.substr(Start, End - Start));
    if (Start != Text.size())
        Lines.push_back(Text.substr(Start) + "<no CR LF>");
    return Lines;
}

// The data records of an S-record text, as far as a test needs to see them.
struct TDataRecord {
    std::uint32_t Address;  // as written: S2 addresses include 0x410000
    std::size_t Length;     // data bytes
    std::uint8_t Checksum;
};

inline std::vector<TDataRecord> DataRecordsOf(const std::string& Text)
{
    const auto Byte = [](const std::string& Line, std::size_t At) {
        return static_cast<std::uint32_t>(std::stoul(Line.substr(At, 2), nullptr, 16));
    };
    std::vector<TDataRecord> Records;
    for (const auto& Line : SplitCrLfLines(Text)) {
        if (Line.size() < 4 || Line[0] != 'S' || (Line[1] != '2' && Line[1] != '3'))
            continue;
        const std::size_t AddressBytes = Line[1] == '2' ? 3 : 4;
        std::uint32_t Address = 0;
        for (std::size_t Index = 0; Index < AddressBytes; ++Index)
            Address = Address << 8 | Byte(Line, 4 + 2 * Index);
        Records.push_back({Address, Byte(Line, 2) - AddressBytes - 1,
                           static_cast<std::uint8_t>(Byte(Line, Line.size() - 2))});
    }
    return Records;
}

// Bytes from a fixed seed, so that failures repeat.
inline TBytes RandomBytes(std::size_t Count, std::uint32_t Seed = 2024)
{
    std::mt19937 Generator(Seed);
    TBytes Bytes(Count);
    for (auto& Byte : Bytes)
        Byte = static_cast<std::uint8_t>(Generator());
    return Bytes;
}

// Every 32-bit word reversed, as the loader and the S3 writer see the image.
inline TBytes WordSwapped(TBytes Bytes)
{
    TSRecord::SwapWords(Bytes.data(), static_cast<std::int32_t>(Bytes.size()));
    return Bytes;
}

// Runs Action, which must fail, and returns the text of the failure it
// raised, or none when it aborted silently (EAbort).
template <typename TAction>
TMessages AbortMessages(TAction&& Action)
{
    try {
        Action();
        ADD_FAILURE() << "no failure";
    } catch (const EFailure& Raised) {
        return {Raised.Failure().Text()};
    } catch (const EAbort&) {
    }
    return {};
}

// Records every event a component raises.
struct TEventLog {
    explicit TEventLog(TSRecord& Record)
    {
        Record.OnProgress = [this](TSRecord* Sender, std::int32_t Value) {
            Progress.push_back(Value);
            Lines.push_back(Sender->CurrentLine());
        };
        Record.OnCheckSumError = [this](TSRecord* Sender) {
            ++CheckSumErrors;
            FailedLine = Sender->CurrentLine();
        };
        Record.OnOutOfMemory = [this](TSRecord* Sender) {
            ++OutOfMemory;
            FailedLine = Sender->CurrentLine();
        };
    }

    std::vector<std::int32_t> Progress;
    std::vector<std::int32_t> Lines;  // CurrentLine at each progress event
    int CheckSumErrors = 0;
    int OutOfMemory = 0;
    std::int32_t FailedLine = 0;
};

