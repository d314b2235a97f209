#pragma once
// A host whose services do nothing, so that a conversion measures the driver
// alone; the progress value is kept alive so the call is not optimised away.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "Abort.h"
#include "ConversionDriver.h"

inline THostServices QuietHost()
{
    THostServices Host;
    Host.SetControlsEnabled = [](bool) {};
    Host.SetProgress = [](std::int32_t Position) { benchmark::DoNotOptimize(Position); };
    Host.ProcessMessages = [] {};
    Host.ErrorBox = [](const TFailure&) {};
    return Host;
}

// One whole conversion per iteration through a driver with the quiet host.
inline void ConvertQuietly(benchmark::State& State, const TConversionRequest& Request)
{
    TConversionDriver Driver(QuietHost());
    for (auto _ : State) {
        try {
            Driver.RunConversion(Request);
        } catch (const EAbort&) {
            State.SkipWithError("conversion failed");
            break;
        }
    }
}
