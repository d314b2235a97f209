#include "FirmwareCatalogue.h"

#include <cstddef>

#include "SRecord.h"

namespace {

// A piece of a region table: a run of equally spaced ends from First to Last
// inclusive, or a single end when Step is 0.
struct TRegionRun {
    std::int32_t First;
    std::int32_t Last;
    std::int32_t Step = 0;
};

constexpr std::size_t EntriesOf(const TRegionRun& Run)
{
    return Run.Step == 0 ? 1 : static_cast<std::size_t>((Run.Last - Run.First) / Run.Step) + 1;
}

// Expands the runs into the table of ends; a wrong entry count fails to compile.
template <std::size_t Size, std::size_t RunCount>
constexpr std::array<std::int32_t, Size> ExpandRuns(const std::array<TRegionRun, RunCount>& Runs)
{
    std::array<std::int32_t, Size> Table{};
    std::size_t Index = 0;
    for (const TRegionRun& Run : Runs) {
        for (std::size_t k = 0; k < EntriesOf(Run); ++k) {
            if (Index >= Size)
                throw "region runs give more entries than the table holds";
            Table[Index++] = Run.First + static_cast<std::int32_t>(k) * Run.Step;
        }
    }
    if (Index != Size)
        throw "region runs give fewer entries than the table holds";
    return Table;
}

template <std::size_t Size>
constexpr bool IsStrictlyAscending(const std::array<std::int32_t, Size>& Table)
{
    for (std::size_t i = 1; i < Size; ++i)
        if (Table[i] <= Table[i - 1])
            return false;
    return true;
}

constexpr std::size_t SeriesSevenEntries = 172;

constexpr std::array<std::int32_t, 8> J5Table{
    0x000BAC, 0x0104BC, 0x0104C0, 0x0105F0, 0x26E798, 0x26E7FC, 0x27A078, 0x376598};

constexpr std::array<std::int32_t, 7> J6Table{
    0x000BAC, 0x0104D4, 0x0104D8, 0x010608, 0x270954, 0x2709B8, 0x365310};

constexpr auto J7Table = ExpandRuns<SeriesSevenEntries>(std::array<TRegionRun, 10>{{
    {0x000B10, 0x000B10},
    {0x01052C, 0x01052C},
    {0x010530, 0x010530},
    {0x020EEC, 0x02120C, 0x10},
    {0x021214, 0x02123C, 0x8},
    {0x24A718, 0x24A718},
    {0x24A77C, 0x24A77C},
    {0x256E28, 0x256E28},
    {0x339510, 0x339B80, 0x10},
    {0x339B88, 0x339BA8, 0x8},
}});

constexpr auto Z7Table = ExpandRuns<SeriesSevenEntries>(std::array<TRegionRun, 10>{{
    {0x000514, 0x000514},
    {0x010578, 0x010578},
    {0x01057C, 0x01057C},
    {0x0204D0, 0x020820, 0x10},
    {0x020828, 0x020850, 0x8},
    {0x25BC58, 0x25BC58},
    {0x25BCBC, 0x25BCBC},
    {0x26892C, 0x26892C},
    {0x33D350, 0x33D990, 0x10},
    {0x33D998, 0x33D9B8, 0x8},
}});

// Not read by the fixed Z5 layout of the region writer: the ends of its
// second, fourth and fifth runs.
constexpr std::array<std::int32_t, 3> Z5Table{0x32E468, 0x3300E4, 0x35E03C};

static_assert(IsStrictlyAscending(J5Table) && J5Table.back() == BINSizes[fkJ5]);
static_assert(IsStrictlyAscending(J6Table) && J6Table.back() == BINSizes[fkJ6]);
static_assert(IsStrictlyAscending(J7Table) && J7Table.back() == BINSizes[fkJ7]);
static_assert(IsStrictlyAscending(Z7Table) && Z7Table.back() == BINSizes[fkZ7]);
static_assert(IsStrictlyAscending(Z5Table));

}  // namespace

const std::span<const std::int32_t> J5Regions{J5Table};
const std::span<const std::int32_t> J6Regions{J6Table};
const std::span<const std::int32_t> J7Regions{J7Table};
const std::span<const std::int32_t> Z5Regions{Z5Table};
const std::span<const std::int32_t> Z7Regions{Z7Table};

std::span<const std::int32_t> RegionsOf(TFirmwareKind Kind) noexcept
{
    switch (Kind) {
    case fkJ5: return J5Regions;
    case fkJ6: return J6Regions;
    case fkJ7: return J7Regions;
    case fkZ5: return Z5Regions;
    case fkZ7: return Z7Regions;
    case fkUnknown:
    case fkFullFlash: break;
    }
    return {};
}

TFirmwareKind KindOfSize(std::int64_t Size, std::int32_t Direction) noexcept
{
    for (int Kind = fkJ5; Kind < FirmwareKindCount; ++Kind)
        if (Size == InputSizeOf(static_cast<TFirmwareKind>(Kind), Direction))
            return static_cast<TFirmwareKind>(Kind);
    return fkUnknown;
}

TFirmwareKind DetectFirmwareKind(const std::string& FileName, std::int32_t Direction)
{
    TSRecord Probe;
    for (int Kind = 0; Kind < FirmwareKindCount; ++Kind) {
        // The size is probed anew for every kind tried.
        if (Probe.FileSizeOf(FileName) == InputSizeOf(static_cast<TFirmwareKind>(Kind), Direction))
            return static_cast<TFirmwareKind>(Kind);
    }
    return fkUnknown;
}
