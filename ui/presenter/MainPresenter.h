#pragma once
// TMainPresenter: everything the main window decides, with no toolkit in it.
// It owns the conversion driver and the window's state (direction, detected
// kind), and speaks to the window only through the services of TMainView, so
// that one behaviour serves every window built on it.

#include <cstdint>
#include <string>
#include <vector>

#include "ConversionDriver.h"
#include "FirmwareCatalogue.h"
#include "MainView.h"

// Keys with a meaning of their own in the main window.
enum class TMainKey : std::uint8_t { Enter, Escape, CtrlA, CtrlC, CtrlX };

// Where a file was dropped: on one of the two name fields, or anywhere else.
enum class TDropTarget : std::uint8_t { Window, InputField, OutputField };

class TMainPresenter {
public:
    explicit TMainPresenter(TMainView View);
    TMainPresenter(const TMainPresenter&) = delete;
    TMainPresenter& operator=(const TMainPresenter&) = delete;

    // SelectedDirection is the item index the direction list shows.
    void FormCreate(std::int32_t SelectedDirection);
    // Applies the stored position on the first activation only: as it is,
    // unless the window could not be taken by its caption there.
    void FormActivate();
    void FormDestroy();   // stores the position
    // Stores the window's position now, as when the session ends: the
    // program is then ended without being destroyed.
    void StorePosition();
    void acIFilenameExecute();
    void acOFilenameExecute();
    void acDirectionExecute(std::int32_t SelectedDirection);
    void cbDirectionChange(std::int32_t SelectedDirection);
    void acAboutExecute();
    void acConvertExecute();
    void acCloseExecute();

    // Whether the window may close now. A close asked for during a
    // conversion is refused and carried out once the conversion has ended.
    bool FormCloseQuery();
    // A key that the window's controls did not take for themselves.
    void KeyDown(TMainKey Key);
    // A file dropped on the window: a name for the output field when dropped
    // there, the input file anywhere else, taken as a file from outside.
    void FileDropped(TDropTarget Target, const std::string& FileName);
    // Whether a file dropped now is taken: not while the window is locked,
    // nor while a modal window is open, when the window takes no other input.
    bool AcceptsDroppedFiles() const { return !FDriver.IsRunning() && !FView.ModalWindowOpen(); }
    // The command line "tarnwick INPUT [OUTPUT]", without the program name:
    // INPUT is taken as a file from outside, OUTPUT as if chosen through the
    // output dialog.
    void OpenCommandLine(const std::vector<std::string>& Arguments);

    std::int32_t Direction() const noexcept { return FDirection; }
    TFirmwareKind FirmwareKind() const noexcept { return FFirmwareKind; }

private:
    THostServices DriverHost();
    void ChooseInputFile(const std::string& FileName);
    void FollowDirectionOf(const std::string& FileName);
    void ChooseOutputFile(const std::string& FileName);
    void AcceptInputFile(const std::string& FileName);
    TConversionRequest CurrentRequest() const;
    void SetConvertEnabled(bool Enabled);
    void RunCommand(const std::function<void()>& Body);

    TMainView FView;
    TConversionDriver FDriver;  // holds FRecord, FBuffer and FBufferSize
    std::int32_t FDirection = -1;
    TFirmwareKind FFirmwareKind = fkUnknown;
    bool FConvertEnabled = false;   // btConvert
    bool FControlsEnabled = true;   // buttons and group boxes; false while converting
    bool FActivated = false;        // the stored position is applied once
    bool FCloseRequested = false;   // a close asked for while a conversion ran
};
