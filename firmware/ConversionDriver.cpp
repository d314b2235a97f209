#include "ConversionDriver.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "Abort.h"
#include "DroppedData.h"
#include "FileAccess.h"
#include "ImageBuffer.h"
#include "InOutError.h"
#include "ReplacementFile.h"
#include "SRecordLayout.h"
#include "ScopeExit.h"

namespace {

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
        : FImage(static_cast<std::size_t>(Size)), FPublished(Published)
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
// given back: the output staged, the input loaded, the image checked, the
// output written and put in place. Nothing of the output is written before
// the whole input has loaded and passed the checks, and nothing of the
// user's file is changed before the last byte is written.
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
        // Declared first, so it runs last: the buffer and the fresh file are
        // gone when the controls return.
        const TScopeExit ControlsBack([this] { CallHost(FHost.SetControlsEnabled, true); });
        std::optional<TBufferLease> Buffer;
        TReplacementFile Output;
        try {
            CallHost(FHost.ProcessMessages);
            CallHost(FHost.SetControlsEnabled, false);
            FDriver.FBufferSize = ImageBufferSize;
            Buffer.emplace(FDriver.FBuffer, FDriver.FBufferSize);
            StageOutput(Output);
            LoadInput();
            CheckLoadedImage();
            WriteOutput(Output.WrittenName());
            Output.Commit();
        } catch (const EAbort&) {
            throw;  // deliberately silent
        } catch (const EFailure& Failure) {
            FDriver.Refuse(Failure.Failure());
        } catch (const EInOutError& Error) {
            // A failed conversion must not look like a successful one.
            TFailure Failure = FailureOf(Error);
            if (AboutOutput(Error.FileName, Output))
                Failure.FileName = FRequest.OutputName;
            FDriver.Refuse(Failure);
        } catch (const std::bad_alloc&) {
            FDriver.Refuse({TMessage::OutOfMemory, FWorkingOn});
        } catch (...) {
            Abort();
        }
    }

private:
    // What would fail only at the end is refused before anything is done:
    // an output that may not be written or replaced, a name no file can
    // have, a folder that takes no new file (named as such).
    void StageOutput(TReplacementFile& Output) const
    {
        const std::optional<TOutputRefusal> Refusal = Output.Prepare(FRequest.OutputName);
        if (!Refusal)
            return;
        // A folder that is there but takes no new file says why it is named.
        const bool FolderThere = Refusal->Folder && Refusal->Cause != ENOENT && Refusal->Cause != ENOTDIR;
        Fail({.Message = TMessage::FileNotFound,
              .FileName = Refusal->FileName,
              .Cause = Refusal->Cause,
              .Reason = FolderThere ? "a new file cannot be made in this folder" : Refusal->Reason});
    }

    void LoadInput()
    {
        FWorkingOn = FRequest.InputName;
        TSRecord& Record = FDriver.FRecord;
        if (FRequest.Direction == DirectionSreToBin) {
            FDriver.FBufferSize =
                Record.ReadSREFile(FRequest.InputName, FDriver.FBuffer, FDriver.FBufferSize, FS3Mode);
            return;
        }
        FDriver.FBufferSize = Record.ReadBinFile(FRequest.InputName, FDriver.FBuffer, FDriver.FBufferSize);
        std::fill(FDriver.FBuffer + FDriver.FBufferSize, FDriver.FBuffer + ImageBufferSize, TImageBuffer::kFill);
    }

    // Every refusal of a loaded image belongs here, where nothing has been
    // written yet: an image that the output would not hold whole is
    // refused, never written short.
    void CheckLoadedImage() const
    {
        const std::int32_t Size = FDriver.FBufferSize;
        if (FRequest.Direction == DirectionSreToBin) {
            if (Size == 0)
                Fail({.Message = TMessage::NothingToConvert, .FileName = FRequest.InputName,
                      .Reason = "no data records"});
            // A binary that stops short of data the records stored would drop it.
            const std::string Dropped = DroppedDataReason(FDriver.FRecord.LoadedDataEnd(), Size, FS3Mode);
            if (!Dropped.empty())
                Fail({.Message = TMessage::IncorrectFileFormat, .FileName = FRequest.InputName, .Reason = Dropped});
        } else {
            if (const std::optional<TMessage> Refusal =
                    LayoutRefusal(Size, FRequest.FirmwareKind, FRequest.IgnoreFormat))
                Fail({.Message = *Refusal,
                      .FileName = FRequest.InputName,
                      .Reason = LayoutRefusalReason(Size, FRequest.FirmwareKind, FRequest.IgnoreFormat)});
        }
        // Word-swapped S3 records cannot give back the last bytes of a word cut short.
        if (FS3Mode && Size % 4 != 0)
            Fail({.Message = TMessage::IncorrectFileFormat,
                  .FileName = FRequest.InputName,
                  .Reason = "an image of " + std::to_string(Size) +
                            " bytes, not a whole number of the 32-bit words that S3 records swap"});
    }

    void WriteOutput(const std::string& Written)
    {
        FWorkingOn = FRequest.OutputName;
        TSRecord& Record = FDriver.FRecord;
        if (FRequest.Direction == DirectionSreToBin)
            Record.WriteBinFile(Written, FDriver.FBuffer, FDriver.FBufferSize);
        else
            WriteSRecordImage(Record, Written, FDriver.FBuffer, FDriver.FBufferSize, FRequest.FirmwareKind,
                              FRequest.IgnoreFormat);
    }

    // Whether the failing file is the output: the fresh file stands for it.
    bool AboutOutput(const std::string& FileName, const TReplacementFile& Output) const
    {
        return FileName == FRequest.OutputName || FileName == Output.WrittenName();
    }

    TConversionDriver& FDriver;
    const THostServices& FHost;
    const TConversionRequest& FRequest;
    const bool FS3Mode;
    // The file being read or written, which a failure to get memory names.
    std::string FWorkingOn;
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

    if (Request.InputName.empty())
        Refuse({TMessage::PleaseEnterInputFileName});
    if (Request.OutputName.empty())
        Refuse({TMessage::PleaseEnterOutputFileName});
    // However the two names are spelled: one file cannot be read and replaced.
    if (SameFile(Request.InputName, Request.OutputName))
        Refuse({TMessage::DifferentFilesNeeded, Request.InputName});

    CallHost(FHost.SetProgress, 0);
    TConversionRun(*this, FHost, Request).Execute();
    CallHost(FHost.SetProgress, 0);
}

void TConversionDriver::FRecordProgress(TSRecord* /*Sender*/, std::int32_t iValue)
{
    CallHost(FHost.SetProgress, ProgressPosition(iValue, FBufferSize));
    CallHost(FHost.ProcessMessages);
}

void TConversionDriver::Refuse(const TFailure& Failure) const
{
    CallHost(FHost.ErrorBox, Failure);
    Abort();
}

// The two failures the engine reports by event; the engine adds where and why.
void TConversionDriver::FRecordCheckSumError(TSRecord* /*Sender*/)
{
    Fail(TMessage::CheckSumError);
}

void TConversionDriver::FRecordOutOfMemory(TSRecord* /*Sender*/)
{
    Fail(TMessage::OutOfMemory);
}
