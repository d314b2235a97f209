#pragma once
// TfmMain: the main window as native Win32 controls. It creates the controls
// at the design's places, turns their messages into presenter calls and
// carries out the presenter's services; every decision is the presenter's.

#include <windows.h>
#include <shellapi.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "MainPresenter.h"
#include "MessagePump.h"
#include "RegistrySettings.h"

class TfmMain {
public:
    TfmMain();
    ~TfmMain();
    TfmMain(const TfmMain&) = delete;
    TfmMain& operator=(const TfmMain&) = delete;

    // Shows the window centred on the desktop, with the focus in edIFilename.
    void Show(int ShowCommand);
    // The names given on the command line, taken once the message loop runs.
    void OpenCommandLine(std::vector<std::string> Arguments);
    // The message loop, until the window has closed; gives the exit code.
    int Run();

    LRESULT HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam);
    HWND FHandle = nullptr;

private:
    TMainView View();
    void CreateControls();
    void LayOut(UINT Dpi);
    void HandleCommand(int Id, int Notification);
    std::array<HWND, 5> PushButtons() const;
    bool IsPushButton(HWND Control) const;
    void ShowDefaultButton();
    void HandleActivate(bool Active);
    void HandleDroppedFiles(HDROP Drop);
    TDropTarget DropTargetAt(POINT ClientPoint) const;

    void FormCreate();
    void FormDestroy();
    void SetControlsEnabled(bool Enabled);
    void SetOwnEnabled(HWND Control, bool Enabled);
    void ApplyEnabledStates();

    TMainPresenter FPresenter;
    TFileDialog FOpenDialog{TFileDialog::TKind::Open};
    TFileDialog FSaveDialog{TFileDialog::TKind::Save};
    std::unique_ptr<TRegistrySettings> FSettings;
    std::unique_ptr<TMessagePump> FPump;
    HACCEL FAccelerators = nullptr;
    HFONT FFont = nullptr;
    std::vector<std::string> FCommandLine;
    // A control's own enabled state; a control in a group box is usable only
    // while the box is enabled too.
    std::map<HWND, bool> FOwnEnabled;
    HWND FFocusBeforeLock = nullptr;
    HWND FFocusBeforeDeactivation = nullptr;
    int FDefaultId = 0;  // the control ID of the default button (DM_SETDEFID)

    // Components of the window design.
    HWND gbIFilename = nullptr;
    HWND gbOFilename = nullptr;
    HWND gbSettings = nullptr;
    HWND btAbout = nullptr;
    HWND btConvert = nullptr;
    HWND btClose = nullptr;
    HWND cbDirection = nullptr;
    HWND cbOriginal = nullptr;
    HWND gbProcess = nullptr;
    HWND pbProgress = nullptr;
    HWND edIFilename = nullptr;
    HWND edOFilename = nullptr;
    HWND btIFilename = nullptr;
    HWND btOFilename = nullptr;
};
