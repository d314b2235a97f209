// Throughput of the engine in S-record text per second, both directions, on
// images of the J5 and Z5 layouts made from a fixed seed. Every run has an
// OnProgress handler assigned that does nothing, as a host's would be.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "BenchFiles.h"
#include "FileAccess.h"
#include "SRecord.h"

namespace {

constexpr std::array<std::int32_t, 8> kJ5Regions{0x000BAC, 0x0104BC, 0x0104C0, 0x0105F0,
                                                 0x26E798, 0x26E7FC, 0x27A078, 0x376598};
constexpr std::array<std::int32_t, 3> kZ5Regions{0x32E468, 0x3300E4, 0x35E03C};
constexpr std::int32_t kImageBufferSize = 0x400000;

struct TLayout {
    const char* Name;
    std::int32_t ImageSize;
    std::span<const std::int32_t> Boundaries;
    bool S3Mode;
};

constexpr TLayout kJ5{"J5", 0x376598, kJ5Regions, true};
constexpr TLayout kZ5{"Z5", 0x39B227, kZ5Regions, false};

TSRecord QuietRecord()
{
    TSRecord Record;
    Record.OnProgress = [](TSRecord*, std::int32_t Value) { benchmark::DoNotOptimize(Value); };
    return Record;
}

// Header, data records along the layout, end record: the file the driver writes.
void WriteImage(TSRecord& Record, const std::string& FileName, const std::vector<std::uint8_t>& Image,
                const TLayout& Layout)
{
    Record.SetSRecordName(Layout.S3Mode ? "HDR" : "");
    Record.WriteHeaderRecord(FileName);
    Record.WriteRegions(FileName, Image.data(), Layout.ImageSize, Layout.Boundaries, Layout.S3Mode);
    if (Layout.S3Mode)
        Record.WriteEndRecord32(FileName);
    else
        Record.WriteEndRecord24(FileName);
}

// The S-record file of a layout, written once per run.
const std::string& SRecordFileOf(const TLayout& Layout)
{
    static std::array<std::string, 2> Files;
    std::string& FileName = Files[Layout.S3Mode ? 0 : 1];
    if (FileName.empty()) {
        FileName = BenchFolder() / (std::string(Layout.Name) + ".sre");
        TSRecord Record;
        WriteImage(Record, FileName, RandomImage(Layout.ImageSize), Layout);
    }
    return FileName;
}

void ReadSREFile(benchmark::State& State, const TLayout& Layout)
{
    const std::string& FileName = SRecordFileOf(Layout);
    std::vector<std::uint8_t> Buffer(kImageBufferSize, 0xFF);
    TSRecord Record = QuietRecord();
    for (auto _ : State)
        benchmark::DoNotOptimize(Record.ReadSREFile(FileName, Buffer.data(), kImageBufferSize, Layout.S3Mode));
    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(FileName)));
}

// The same text loaded from memory (ReadSREText): the decoding alone.
void LoadText(benchmark::State& State, const TLayout& Layout)
{
    const std::string& FileName = SRecordFileOf(Layout);
    std::string Text(std::filesystem::file_size(FileName), '\0');
    TFile File;
    if (!File.Open(FileName, TFileMode::ReadOnly) || File.Read(Text.data(), Text.size()) != Text.size())
        State.SkipWithError("cannot read");
    File.Close();
    std::vector<std::uint8_t> Buffer(kImageBufferSize, 0xFF);
    TSRecord Record = QuietRecord();
    for (auto _ : State)
        benchmark::DoNotOptimize(Record.ReadSREText(Text, Buffer.data(), kImageBufferSize, Layout.S3Mode));
    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(Text.size()));
}

void WriteRegions(benchmark::State& State, const TLayout& Layout)
{
    const std::vector<std::uint8_t> Image = RandomImage(Layout.ImageSize);
    const std::string FileName = BenchFolder() / (std::string(Layout.Name) + "-out.sre");
    TSRecord Record = QuietRecord();
    for (auto _ : State)
        WriteImage(Record, FileName, Image, Layout);
    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(FileName)));
}

// The same text handed to OnWriteText instead of a file: the formatting alone.
void FormatRegions(benchmark::State& State, const TLayout& Layout)
{
    const std::vector<std::uint8_t> Image = RandomImage(Layout.ImageSize);
    TSRecord Record = QuietRecord();
    std::int64_t Characters = 0;
    Record.OnWriteText = [&Characters](TSRecord*, std::string_view Text) {
        Characters += static_cast<std::int64_t>(Text.size());
        benchmark::DoNotOptimize(Text.data());
    };
    for (auto _ : State)
        WriteImage(Record, "unused.sre", Image, Layout);
    State.SetBytesProcessed(Characters);
}

void SwapWords(benchmark::State& State)
{
    std::vector<std::uint8_t> Buffer = RandomImage(kJ5.ImageSize);
    for (auto _ : State) {
        TSRecord::SwapWords(Buffer.data(), kJ5.ImageSize);
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(State.iterations() * kJ5.ImageSize);
}

// The floor: moving the same S-record text through the platform's files in
// blocks of the engine's size, with no decoding or formatting at all.
constexpr std::size_t kBlockSize = 64 * 1024;

void ReadTextOnly(benchmark::State& State, const TLayout& Layout)
{
    const std::string& FileName = SRecordFileOf(Layout);
    std::vector<char> Block(kBlockSize);
    for (auto _ : State) {
        TFile File;
        if (!File.Open(FileName, TFileMode::ReadOnly))
            State.SkipWithError("cannot open");
        while (File.Read(Block.data(), kBlockSize) == kBlockSize)
            benchmark::ClobberMemory();
        File.Close();
    }
    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(FileName)));
}

void WriteTextOnly(benchmark::State& State, const TLayout& Layout)
{
    const std::size_t Size = std::filesystem::file_size(SRecordFileOf(Layout));
    const std::string FileName = BenchFolder() / (std::string(Layout.Name) + "-copy.sre");
    const std::vector<char> Block(kBlockSize, 'S');
    for (auto _ : State) {
        TFile File;
        if (!File.Open(FileName, TFileMode::CreateTruncate))
            State.SkipWithError("cannot create");
        for (std::size_t Done = 0; Done < Size; Done += kBlockSize)
            File.Write(Block.data(), std::min(kBlockSize, Size - Done));
        File.Close();
    }
    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(Size));
}

// Wall-clock time: reading and writing files is part of the work.
BENCHMARK_CAPTURE(ReadSREFile, J5, kJ5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(LoadText, J5, kJ5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ReadTextOnly, J5, kJ5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(WriteRegions, J5, kJ5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(WriteTextOnly, J5, kJ5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(FormatRegions, J5, kJ5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ReadSREFile, Z5, kZ5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(LoadText, Z5, kZ5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(WriteRegions, Z5, kZ5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(FormatRegions, Z5, kZ5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SwapWords)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
