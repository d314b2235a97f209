// Whole conversions through TConversionDriver::RunConversion, with a host whose
// services do nothing, next to each of their stages on its own: the fresh
// image buffer, loading, the word swap and writing. A stage runs with the
// driver's own record and progress handler, so the stages add up to roughly
// the whole; what a process costs beyond that is bench/compare's to show.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Abort.h"
#include "BenchFiles.h"
#include "ConversionDriver.h"
#include "FirmwareCatalogue.h"
#include "ImageBuffer.h"
#include "QuietHost.h"

namespace {

struct TImageKind {
    const char* Name;
    TFirmwareKind Kind;
    bool IgnoreFormat;  // no record layout of its own: one run of records
};

constexpr TImageKind kJ5{"J5", fkJ5, false};
constexpr TImageKind kZ5{"Z5", fkZ5, false};
constexpr TImageKind kFull{"Full", fkFullFlash, true};

std::string BinaryFileOf(const TImageKind& Image)
{
    return BenchFolder() / (std::string(Image.Name) + ".bin");
}

std::string SRecordFileOf(const TImageKind& Image)
{
    return BenchFolder() / (std::string(Image.Name) + ".sre");
}

TConversionRequest RequestFor(const TImageKind& Image, std::int32_t Direction)
{
    const bool ToBinary = Direction == DirectionSreToBin;
    return TConversionRequest{
        .InputName = ToBinary ? SRecordFileOf(Image) : BinaryFileOf(Image),
        .OutputName = BenchFolder() / (std::string(Image.Name) + (ToBinary ? "-out.bin" : "-out.sre")),
        .Direction = Direction,
        .FirmwareKind = Image.Kind,
        .IgnoreFormat = Image.IgnoreFormat};
}

// Both files of an image, made once per run; false when the driver refused.
bool PrepareFiles(const TImageKind& Image)
{
    static std::vector<TFirmwareKind> Prepared;
    for (const TFirmwareKind Kind : Prepared)
        if (Kind == Image.Kind)
            return true;
    WriteWholeFile(BinaryFileOf(Image), RandomImage(BINSizes[Image.Kind]));
    TConversionDriver Driver(QuietHost());
    TConversionRequest Request = RequestFor(Image, DirectionBinToSre);
    Request.OutputName = SRecordFileOf(Image);
    try {
        Driver.RunConversion(Request);
    } catch (const EAbort&) {
        return false;
    }
    Prepared.push_back(Image.Kind);
    return true;
}

void Convert(benchmark::State& State, const TImageKind& Image, std::int32_t Direction)
{
    if (!PrepareFiles(Image)) {
        State.SkipWithError("cannot make the files");
        return;
    }
    ConvertQuietly(State, RequestFor(Image, Direction));
    State.SetBytesProcessed(State.iterations() * FileSizeOf(SRecordFileOf(Image)));
}

void SreToBin(benchmark::State& State, const TImageKind& Image)
{
    Convert(State, Image, DirectionSreToBin);
}

void BinToSre(benchmark::State& State, const TImageKind& Image)
{
    Convert(State, Image, DirectionBinToSre);
}

// The stages below reuse one buffer: its first touch is ImageBuffer's cost.

void ImageBuffer(benchmark::State& State)
{
    for (auto _ : State) {
        const TImageBuffer Buffer(static_cast<std::size_t>(ImageBufferSize));
        std::fill_n(Buffer.Data(), Buffer.Size(), TImageBuffer::kFill);
        benchmark::DoNotOptimize(Buffer.Data());
    }
}

// A driver whose image buffer stays for the whole benchmark.
class TStageDriver {
public:
    TStageDriver() : FDriver(QuietHost()), FImage(static_cast<std::size_t>(ImageBufferSize))
    {
        std::fill_n(FImage.Data(), FImage.Size(), TImageBuffer::kFill);
        FDriver.FBuffer = FImage.Data();
        FDriver.FBufferSize = ImageBufferSize;
    }
    ~TStageDriver() { FDriver.FBuffer = nullptr; }
    TStageDriver(const TStageDriver&) = delete;
    TStageDriver& operator=(const TStageDriver&) = delete;

    TSRecord& Record() { return FDriver.FRecord; }
    std::uint8_t* Buffer() { return FImage.Data(); }

private:
    TConversionDriver FDriver;
    TImageBuffer FImage;
};

void LoadSRecords(benchmark::State& State, const TImageKind& Image)
{
    if (!PrepareFiles(Image)) {
        State.SkipWithError("cannot make the files");
        return;
    }
    TStageDriver Driver;
    const std::string Input = SRecordFileOf(Image);
    for (auto _ : State)
        benchmark::DoNotOptimize(Driver.Record().ReadSREFile(Input, Driver.Buffer(), ImageBufferSize, false));
    State.SetBytesProcessed(State.iterations() * FileSizeOf(Input));
}

void SwapWords(benchmark::State& State, const TImageKind& Image)
{
    TStageDriver Driver;
    for (auto _ : State) {
        TSRecord::SwapWords(Driver.Buffer(), BINSizes[Image.Kind]);
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(State.iterations() * BINSizes[Image.Kind]);
}

void WriteBinary(benchmark::State& State, const TImageKind& Image)
{
    TStageDriver Driver;
    const std::string Output = RequestFor(Image, DirectionSreToBin).OutputName;
    for (auto _ : State)
        Driver.Record().WriteBinFile(Output, Driver.Buffer(), BINSizes[Image.Kind]);
    State.SetBytesProcessed(State.iterations() * BINSizes[Image.Kind]);
}

void ReadBinary(benchmark::State& State, const TImageKind& Image)
{
    if (!PrepareFiles(Image)) {
        State.SkipWithError("cannot make the files");
        return;
    }
    TStageDriver Driver;
    const std::string Input = BinaryFileOf(Image);
    for (auto _ : State)
        benchmark::DoNotOptimize(Driver.Record().ReadBinFile(Input, Driver.Buffer(), ImageBufferSize));
    State.SetBytesProcessed(State.iterations() * BINSizes[Image.Kind]);
}

// Header, data records in the kind's layout and end record, as the driver writes them.
void WriteSRecords(benchmark::State& State, const TImageKind& Image)
{
    TStageDriver Driver;
    TSRecord& Record = Driver.Record();
    const bool S3Mode = IsS3Style(Image.Kind);
    const std::int32_t Size = BINSizes[Image.Kind];
    const std::string Output = RequestFor(Image, DirectionBinToSre).OutputName;
    for (auto _ : State) {
        Record.SetSRecordName(S3Mode ? "HDR" : "");
        Record.WriteHeaderRecord(Output);
        if (Image.IgnoreFormat)
            Record.WriteDataRecords(Output, Driver.Buffer(), 0, Size, S3Mode);
        else
            Record.WriteRegions(Output, Driver.Buffer(), Size, RegionsOf(Image.Kind), S3Mode);
        if (S3Mode)
            Record.WriteEndRecord32(Output);
        else
            Record.WriteEndRecord24(Output);
    }
    State.SetBytesProcessed(State.iterations() * FileSizeOf(Output));
}

// Wall-clock time: reading and writing files is part of the work.
#define TARNWICK_STAGE(Function, Image) \
    BENCHMARK_CAPTURE(Function, Image, k##Image)->Unit(benchmark::kMillisecond)->UseRealTime()

TARNWICK_STAGE(SreToBin, J5);
TARNWICK_STAGE(LoadSRecords, J5);
TARNWICK_STAGE(SwapWords, J5);
TARNWICK_STAGE(WriteBinary, J5);
TARNWICK_STAGE(SreToBin, Z5);
TARNWICK_STAGE(LoadSRecords, Z5);
TARNWICK_STAGE(WriteBinary, Z5);
TARNWICK_STAGE(SreToBin, Full);
TARNWICK_STAGE(LoadSRecords, Full);
TARNWICK_STAGE(SwapWords, Full);
TARNWICK_STAGE(WriteBinary, Full);

TARNWICK_STAGE(BinToSre, J5);
TARNWICK_STAGE(ReadBinary, J5);
TARNWICK_STAGE(WriteSRecords, J5);
TARNWICK_STAGE(BinToSre, Z5);
TARNWICK_STAGE(ReadBinary, Z5);
TARNWICK_STAGE(WriteSRecords, Z5);
TARNWICK_STAGE(BinToSre, Full);
TARNWICK_STAGE(ReadBinary, Full);
TARNWICK_STAGE(WriteSRecords, Full);

BENCHMARK(ImageBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
