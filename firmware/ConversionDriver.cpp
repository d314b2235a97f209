#include "ConversionDriver.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <optional>
#include <utility>

#include "Abort.h"
#include "ErrorBox.h"
#include "FileAccess.h"
#include "ImageBuffer.h"
#include "InOutError.h"
#include "SRecordLayout.h"
#include "ScopeExit.h"

namespace {

constexpr const char* SameFileMessage = "Input and output must be different files.";

// A host may leave a service unset; it is then simply not called.
template <typename TService, typename... TArgs>
void CallHost(const TService& Service, TArgs&&... Args)
{
    if (Service)
        Service(std::forward<TArgs>(Args)...);
}

// (Value × 100) div Divisor in 32-bit signed arithmetic: the product keeps
// its low 32 bits and the quotient is truncated toward zero.
std::int32_t ProgressPosition(std::int32_t Value, std::int32_t Divisor)
{
    if (Divisor == 0)
        return 0;
    const auto Product = static_cast<std::int32_t>(static_cast<std::uint32_t>(Value) * 100U);
    // Divided in 64 bits so that INT32_MIN / -1 cannot trap.
    return static_cast<std::int32_t>(std::int64_t{Product} / Divisor);
}

// The image buffer of one conversion, published in the driver's FBuffer for
// exactly as long as it lives. It is not filled with 0xFF beforehand: the
// load fills what it does not store, the binary read what lies behind the
// image, so that once the input is in, the buffer is what a buffer filled
// first would hold.
class TBufferLease {
public:
    TBufferLease(std::uint8_t*& Published, std::int32_t Size)
        : FImage(static_cast<std::size_t>(Size), TImageBuffer::Unfilled), FPublished(Published)
    {
        FPublished = FImage.Data();
    }
    ~TBufferLease() { FPublished = nullptr; }
    TBufferLease(const TBufferLease&) = delete;
    TBufferLease& operator=(const TBufferLease&) = delete;

private:
    TImageBuffer FImage;
    std::uint8_t*& FPublished;
};

// One conversion from the moment the controls are locked until they are
// given back.
class TConversionRun {
public:
    TConversionRun(TConversionDriver& Driver, const THostServices& Host,
                   const TConversionRequest& Request)
        : FDriver(Driver), FHost(Host), FRequest(Request), FS3Mode(IsS3Style(Request.FirmwareKind))
    {
    }

    // Ends normally on success, with EAbort after at most one message otherwise.
    void Execute()
    {
        // Declared first, so it runs last: the buffer is gone when the controls return.
        const TScopeExit ControlsBack([this] { CallHost(FHost.SetControlsEnabled, true); });
        std::optional<TBufferLease> Buffer;
        try {
            CallHost(FHost.ProcessMessages);
            CallHost(FHost.SetControlsEnabled, false);
            FDriver.FBufferSize = ImageBufferSize;
            Buffer.emplace(FDriver.FBuffer, FDriver.FBufferSize);
            if (FRequest.Direction == DirectionSreToBin)
                ConvertSreToBin();
            else
                ConvertBinToSre();
        } catch (const EAbort&) {
            throw;  // worded already, or deliberately silent
        } catch (const EInOutError& Error) {
            // A failed conversion must not look like a successful one.
            ErrorAbort(Error.Operation == TIoOperation::Read ? "File read error." : "File write error.",
                       Error.ErrorCode);
        } catch (const std::bad_alloc&) {
            ErrorAbort(OutOfMemoryText);
        } catch (...) {
            Abort();
        }
    }

private:
    const std::string& Written() const
    {
        return FRequest.WrittenName.empty() ? FRequest.OutputName : FRequest.WrittenName;
    }

    void ConvertSreToBin()
    {
        TSRecord& Record = FDriver.FRecord;
        FDriver.FBufferSize =
            Record.ReadSREFile(FRequest.InputName, FDriver.FBuffer, FDriver.FBufferSize, FS3Mode);
        Record.WriteBinFile(Written(), FDriver.FBuffer, FDriver.FBufferSize);
    }

    void ConvertBinToSre()
    {
        TSRecord& Record = FDriver.FRecord;
        // An image the buffer cannot hold is refused before the output is touched.
        Record.CheckBinFileSize(FRequest.InputName, FDriver.FBufferSize);
        Record.SetSRecordName(HeaderTextOf(FRequest.FirmwareKind));
        Record.WriteHeaderRecord(Written());
        // The output exists only now: an input that did not exist before, or a
        // dangling link, may have become the file just created.
        RefuseSameFile();
        FDriver.FBufferSize = Record.ReadBinFile(FRequest.InputName, FDriver.FBuffer, FDriver.FBufferSize);
        std::fill(FDriver.FBuffer + FDriver.FBufferSize, FDriver.FBuffer + ImageBufferSize, TImageBuffer::kFill);
        AppendImageRecords(Record, Written(), FDriver.FBuffer, FDriver.FBufferSize, FRequest.FirmwareKind,
                           FRequest.IgnoreFormat);
    }

    void RefuseSameFile() const
    {
        if (SameFile(FRequest.InputName, FRequest.OutputName))
            ErrorAbort(SameFileMessage);
    }

    TConversionDriver& FDriver;
    const THostServices& FHost;
    const TConversionRequest& FRequest;
    const bool FS3Mode;
};

}  // namespace

TConversionDriver::TConversionDriver(THostServices Host)
    : FBufferSize(ImageBufferSize), FHost(std::move(Host))
{
    FRecord.OnProgress = [this](TSRecord* Sender, std::int32_t iValue) { FRecordProgress(Sender, iValue); };
    FRecord.OnCheckSumError = [this](TSRecord* Sender) { FRecordCheckSumError(Sender); };
    FRecord.OnOutOfMemory = [this](TSRecord* Sender) { FRecordOutOfMemory(Sender); };
    FRecord.SetUnstoredFill(TImageBuffer::kFill);
}

void TConversionDriver::RunConversion(const TConversionRequest& Request)
{
    // One buffer, one conversion: a request from a progress handler is ignored.
    if (FRunning)
        return;
    FRunning = true;
    const TScopeExit Idle([this] { FRunning = false; });

    // The engine's messages and ours reach the host through the same box.
    std::optional<TErrorBoxScope> ErrorBoxRoute;
    if (FHost.ErrorBox)
        ErrorBoxRoute.emplace(FHost.ErrorBox);

    if (Request.InputName.empty())
        ErrorAbort("Please enter input file name.");
    if (Request.OutputName.empty())
        ErrorAbort("Please enter output file name.");
    // Writing the header first would destroy an input that is also the output.
    if (Request.Direction != DirectionSreToBin && SameFile(Request.InputName, Request.OutputName))
        ErrorAbort(SameFileMessage);

    CallHost(FHost.SetProgress, 0);
    TConversionRun(*this, FHost, Request).Execute();
    CallHost(FHost.SetProgress, 0);
}

void TConversionDriver::FRecordProgress(TSRecord* /*Sender*/, std::int32_t iValue)
{
    CallHost(FHost.SetProgress, ProgressPosition(iValue, FBufferSize));
    CallHost(FHost.ProcessMessages);
}

void TConversionDriver::FRecordCheckSumError(TSRecord* /*Sender*/)
{
    ShowErrorBox(CheckSumErrorText);
}

void TConversionDriver::FRecordOutOfMemory(TSRecord* /*Sender*/)
{
    ShowErrorBox(OutOfMemoryText);
}
