#pragma once
// RunConversion: one conversion request from start to end, driven through the
// services of its host (the window or the command-line tool). It keeps the
// user's files for every host: the output is written beside it and replaces
// it only once the conversion has finished (ReplacementFile.h), and a
// request that would lose data is refused: one file as both input and
// output, S-record text without data, a binary that would stop short of data
// the records stored (DroppedData.h), an image that S3 records would not
// give back whole. Every failure reaches the host as one value (Failure.h)
// through its ErrorBox, then the conversion ends silently.

#include <cstdint>
#include <functional>
#include <string>

#include "Failure.h"
#include "FirmwareCatalogue.h"
#include "SRecord.h"

struct TConversionRequest {
    std::string InputName;
    std::string OutputName;
    std::int32_t Direction = DirectionSreToBin;  // 0 = "SRE to BIN", any other = "BIN to SRE"
    TFirmwareKind FirmwareKind = fkUnknown;
    bool IgnoreFormat = false;                   // consulted in BIN to SRE only
};

struct THostServices {
    std::function<void(bool Enabled)> SetControlsEnabled;
    std::function<void(std::int32_t Position)> SetProgress;  // progress bar, 0 to 100
    std::function<void()> ProcessMessages;
    // Modal error box: the engine's failures and the driver's own, one at a
    // time, while the controls are still locked.
    std::function<void(const TFailure& Failure)> ErrorBox;
};

class TConversionDriver {
public:
    explicit TConversionDriver(THostServices Host);
    TConversionDriver(const TConversionDriver&) = delete;
    TConversionDriver& operator=(const TConversionDriver&) = delete;

    // Ends normally after a successful conversion, or with EAbort after at most
    // one error box. Does nothing when a conversion is already running.
    void RunConversion(const TConversionRequest& Request);
    // Shows Failure in the host's error box, then aborts silently.
    [[noreturn]] void Refuse(const TFailure& Failure) const;
    bool IsRunning() const noexcept { return FRunning; }

    void FRecordProgress(TSRecord* Sender, std::int32_t iValue);
    void FRecordCheckSumError(TSRecord* Sender);
    void FRecordOutOfMemory(TSRecord* Sender);

    TSRecord FRecord;
    std::uint8_t* FBuffer = nullptr;
    std::int32_t FBufferSize;

private:
    THostServices FHost;
    bool FRunning = false;
};
