#include "MainPresenter.h"

#include <algorithm>
#include <array>
#include <exception>
#include <limits>
#include <utility>

#include "Abort.h"
#include "Failure.h"

namespace {

const std::string MainCaption = "Tarnwick, Version 2.0 Stable";
const std::string PositionSection = "Position";
const std::string TopName = "Top";
const std::string LeftName = "Left";

struct TFileType {
    const char* Pattern;      // "*.sre"
    const char* Description;  // the filter's display text
};

constexpr TFileType SreFiles{"*.sre", "Sony SRE Files"};
constexpr TFileType BinFiles{"*.bin", "Binary Files"};

struct TDirectionSettings {
    TFileType Input;
    TFileType Output;
    const char* OpenTitle;
    const char* SaveTitle;
};

// Indexed by the direction: 0 = "SRE to BIN", 1 = "BIN to SRE".
constexpr std::array<TDirectionSettings, 2> DirectionSettings{{
    {SreFiles, BinFiles, "Open Sony SRE File", "Save Binary File"},
    {BinFiles, SreFiles, "Open Binary File", "Save Sony SRE File"},
}};

// The kind of FileName by Direction's size table, saying nothing: a file that
// cannot be read is unknown here and reported by the detection that takes it.
TFirmwareKind QuietlyDetected(const std::string& FileName, std::int32_t Direction)
{
    try {
        return DetectFirmwareKind(FileName, Direction);
    } catch (const std::exception&) {
        return fkUnknown;
    }
}

// A coordinate past the 32-bit range stands at its end.
std::int32_t Saturated(std::int64_t Coordinate)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(Coordinate, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

TFileDialogSettings DialogSettings(const char* Title, const TFileType& Files)
{
    const std::string Pattern = Files.Pattern;
    return {.Title = Title,
            .Description = Files.Description,
            .Pattern = Pattern,
            .DefaultExtension = Pattern.substr(2)};  // "*.sre" -> "sre"
}

}  // namespace

TMainPresenter::TMainPresenter(TMainView View)
    : FView(std::move(View)), FDriver(DriverHost())
{
}

THostServices TMainPresenter::DriverHost()
{
    return {
        .SetControlsEnabled =
            [this](bool Enabled) {
                // Convert is among the controls: a conversion's end enables it
                // whatever its state before.
                FControlsEnabled = Enabled;
                FConvertEnabled = Enabled;
                FView.SetControlsEnabled(Enabled);
            },
        // Values past the range show a full bar.
        .SetProgress =
            [this](std::int32_t Position) { FView.SetProgress(std::clamp(Position, 0, 100)); },
        .ProcessMessages = [this] { FView.ProcessMessages(); },
        .ErrorBox = [this](const TFailure& Failure) { FView.ErrorBox(Failure.Text()); },
    };
}

void TMainPresenter::FormCreate(std::int32_t SelectedDirection)
{
    FDirection = -1;
    FFirmwareKind = fkUnknown;
    FDriver.FBufferSize = ImageBufferSize;
    SetConvertEnabled(false);
    acDirectionExecute(SelectedDirection);
}

void TMainPresenter::FormActivate()
{
    if (FActivated)
        return;
    FActivated = true;
    // Both are read before either is applied; 0 means "nothing stored".
    const std::int32_t Top = FView.ReadInteger(PositionSection, TopName, 0);
    const std::int32_t Left = FView.ReadInteger(PositionSection, LeftName, 0);
    std::optional<std::int32_t> NewLeft = Left != 0 ? std::optional(Left) : std::nullopt;
    std::optional<std::int32_t> NewTop = Top != 0 ? std::optional(Top) : std::nullopt;

    // A place off every monitor, as one stored on a monitor since removed,
    // would hide the window: it goes onto the nearest monitor instead.
    const TWindowFrame Now = FView.WindowFrame();
    const TRect& Frame = Now.Frame;
    const std::int32_t StoredLeft = NewLeft.value_or(Frame.Left);
    const std::int32_t StoredTop = NewTop.value_or(Frame.Top);
    const TRect Stored{StoredLeft, StoredTop, Saturated(std::int64_t{StoredLeft} + Frame.Right - Frame.Left),
                       Saturated(std::int64_t{StoredTop} + Frame.Bottom - Frame.Top)};
    const TWindowEdges Placed = PlaceOnAMonitor(Stored, Now.CaptionHeight, FView.Monitors());
    if (Placed.Left != StoredLeft)
        NewLeft = Placed.Left;
    if (Placed.Top != StoredTop)
        NewTop = Placed.Top;
    FView.MoveWindow(NewLeft, NewTop);
}

void TMainPresenter::FormDestroy()
{
    StorePosition();
}

void TMainPresenter::StorePosition()
{
    const TRect Frame = FView.WindowFrame().Frame;
    FView.WriteInteger(PositionSection, TopName, Frame.Top);
    FView.WriteInteger(PositionSection, LeftName, Frame.Left);
}

void TMainPresenter::acIFilenameExecute()
{
    RunCommand([this] {
        if (const std::optional<std::string> Chosen = FView.ExecuteOpenDialog())
            AcceptInputFile(*Chosen);
        // Also after a cancelled dialog: Convert then names what is missing.
        SetConvertEnabled(true);
    });
}

void TMainPresenter::ChooseInputFile(const std::string& FileName)
{
    AcceptInputFile(FileName);
    SetConvertEnabled(true);
}

// Ends silently (EAbort) when the file is refused or cannot be read.
void TMainPresenter::AcceptInputFile(const std::string& FileName)
{
    FView.SetInputName(FileName);
    FFirmwareKind = fkUnknown;
    // The name as the field holds it, which Convert takes too. The size
    // probe's failure ("File not found.") ends the command (RunCommand).
    FFirmwareKind = DetectFirmwareKind(FView.InputName(), FDirection);
    if (FFirmwareKind == fkUnknown) {
        FView.SetInputName({});
        FView.ErrorBox(MessageText(TMessage::IncorrectFileFormat));
        SetConvertEnabled(false);
        Abort();
    }
    // A full flash image is written as one run; every other kind in its own layout.
    FView.SetOriginalChecked(FFirmwareKind == fkFullFlash);
    FView.SetCaption(MainCaption + " - [" + std::string(FirmwareNames[FFirmwareKind]) + "]");
}

// A file from outside the dialogs (the command line, a drop, the desktop's
// "Open with") carries its direction: when only the other direction's size
// table knows it, the window switches as if the user had picked that
// direction in the list. The dialogs keep to the direction shown.
void TMainPresenter::FollowDirectionOf(const std::string& FileName)
{
    const std::int32_t Other = FDirection == DirectionSreToBin ? DirectionBinToSre : DirectionSreToBin;
    if (QuietlyDetected(FileName, FDirection) != fkUnknown || QuietlyDetected(FileName, Other) == fkUnknown)
        return;
    FView.ShowDirection(Other);
    cbDirectionChange(Other);
}

void TMainPresenter::acOFilenameExecute()
{
    if (const std::optional<std::string> Chosen = FView.ExecuteSaveDialog())
        ChooseOutputFile(*Chosen);
}

void TMainPresenter::ChooseOutputFile(const std::string& FileName)
{
    FView.SetOutputName(FileName);
}

void TMainPresenter::cbDirectionChange(std::int32_t SelectedDirection)
{
    acDirectionExecute(SelectedDirection);
}

void TMainPresenter::acDirectionExecute(std::int32_t SelectedDirection)
{
    if (SelectedDirection == FDirection)
        return;
    FDirection = SelectedDirection;
    const bool SreToBin = FDirection == DirectionSreToBin;
    const TDirectionSettings& Settings = DirectionSettings[SreToBin ? 0 : 1];

    if (SreToBin) {
        FView.SetOriginalChecked(false);
        FView.SetOriginalEnabled(false);
    } else {
        FView.SetOriginalEnabled(true);
    }
    FView.SetGroupCaptions(std::string(" Input File Name (") + Settings.Input.Pattern + ") ",
                           std::string(" Output File Name (") + Settings.Output.Pattern + ") ");
    FView.ConfigureDialogs(DialogSettings(Settings.OpenTitle, Settings.Input),
                           DialogSettings(Settings.SaveTitle, Settings.Output));
    FView.SetInputName({});
    FView.SetOutputName({});
    FView.SetCaption(MainCaption);
}

void TMainPresenter::acAboutExecute()
{
    FView.ShowAbout();
}

void TMainPresenter::acConvertExecute()
{
    if (FDriver.IsRunning())
        return;  // one image buffer: no second conversion meanwhile
    RunCommand([this] { FDriver.RunConversion(CurrentRequest()); });
    if (std::exchange(FCloseRequested, false))
        FView.PostClose();
}

void TMainPresenter::acCloseExecute()
{
    FView.Close();
}

bool TMainPresenter::FormCloseQuery()
{
    if (FDriver.IsRunning()) {
        FCloseRequested = true;
        return false;
    }
    return true;
}

// The shortcuts belong to their commands and work whatever the state of the
// buttons; Enter, Esc and the access letters press a button, and only while
// it can be pressed.
void TMainPresenter::KeyDown(TMainKey Key)
{
    switch (Key) {
    case TMainKey::CtrlA:
        acAboutExecute();
        break;
    case TMainKey::CtrlC:
        acConvertExecute();
        break;
    case TMainKey::CtrlX:
        acCloseExecute();
        break;
    case TMainKey::Enter:
        if (FControlsEnabled && FConvertEnabled)
            acConvertExecute();
        break;
    case TMainKey::Escape:
        if (FControlsEnabled)
            acCloseExecute();
        break;
    }
}

void TMainPresenter::FileDropped(TDropTarget Target, const std::string& FileName)
{
    if (!AcceptsDroppedFiles() || FileName.empty())
        return;
    if (Target == TDropTarget::OutputField) {
        ChooseOutputFile(FileName);
        return;
    }
    RunCommand([&] {
        FollowDirectionOf(FileName);
        ChooseInputFile(FileName);
    });
}

// The direction first, since a switch clears both fields; the output name
// before the input, so that it stands in its field when the input is refused.
void TMainPresenter::OpenCommandLine(const std::vector<std::string>& Arguments)
{
    const std::string Input = Arguments.empty() ? std::string() : Arguments[0];
    if (!Input.empty())
        RunCommand([&] { FollowDirectionOf(Input); });
    if (Arguments.size() > 1 && !Arguments[1].empty())
        ChooseOutputFile(Arguments[1]);
    if (!Input.empty())
        RunCommand([&] { ChooseInputFile(Input); });
}

TConversionRequest TMainPresenter::CurrentRequest() const
{
    return {.InputName = FView.InputName(),
            .OutputName = FView.OutputName(),
            .Direction = FDirection,
            .FirmwareKind = FFirmwareKind,
            .IgnoreFormat = FView.OriginalChecked()};
}

void TMainPresenter::SetConvertEnabled(bool Enabled)
{
    FConvertEnabled = Enabled;
    FView.SetConvertEnabled(Enabled);
}

void TMainPresenter::RunCommand(const std::function<void()>& Body)
{
    try {
        Body();
    } catch (const EAbort&) {
        // Reported already.
    } catch (const EFailure& Failure) {
        FView.ErrorBox(Failure.Failure().Text());
    } catch (const std::exception& Failure) {
        FView.ErrorBox(Failure.what());
    }
}
