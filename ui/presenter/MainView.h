#pragma once
// What the main window's presenter asks of a window: the services of one
// toolkit's window, given as functions. The window creates its controls,
// turns their events into presenter calls and carries out these services;
// every decision is the presenter's.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "WindowPlacement.h"

// The settings of one file dialog. The window turns them into its toolkit's
// form, e.g. the filter "Sony SRE Files (*.sre)" with the pattern "*.sre".
struct TFileDialogSettings {
    std::string Title;             // "Open Sony SRE File"
    std::string Description;       // "Sony SRE Files"
    std::string Pattern;           // "*.sre"
    std::string DefaultExtension;  // "sre": added to a name typed without one

    bool operator==(const TFileDialogSettings&) const = default;
};

// The whole window, frame included, where it stands when shown normally (not
// minimised), and the height of its frame above the client area: border and
// caption.
struct TWindowFrame {
    TRect Frame;
    std::int32_t CaptionHeight = 0;
};

// File names are strings as the engine takes them, in the system's encoding.
struct TMainView {
    // The window's caption and the two file groups' captions.
    std::function<void(const std::string& Caption)> SetCaption;
    std::function<void(const std::string& Input, const std::string& Output)> SetGroupCaptions;
    std::function<void(const TFileDialogSettings& Open, const TFileDialogSettings& Save)>
        ConfigureDialogs;

    // The two edit fields, which the user may also type into.
    std::function<std::string()> InputName;
    std::function<void(const std::string& Name)> SetInputName;
    std::function<std::string()> OutputName;
    std::function<void(const std::string& Name)> SetOutputName;

    // The direction list shows item Direction, as if the user had picked it,
    // without reporting a change: the presenter applies the direction itself.
    std::function<void(std::int32_t Direction)> ShowDirection;

    // The check box "Ignore original firmware format", which the user may also click.
    std::function<bool()> OriginalChecked;
    std::function<void(bool Checked)> SetOriginalChecked;
    std::function<void(bool Enabled)> SetOriginalEnabled;

    std::function<void(bool Enabled)> SetConvertEnabled;
    // Buttons and group boxes, all at once; the controls inside a group box
    // keep their own enabled state.
    std::function<void(bool Enabled)> SetControlsEnabled;
    std::function<void(std::int32_t Position)> SetProgress;  // 0 to 100
    std::function<void()> ProcessMessages;

    // Modal windows. A dialog gives the chosen name, or nothing when cancelled.
    // ModalWindowOpen tells whether one of them (or an error box of the
    // engine's) is open, when the window takes no input.
    std::function<bool()> ModalWindowOpen;
    std::function<std::optional<std::string>()> ExecuteOpenDialog;
    std::function<std::optional<std::string>()> ExecuteSaveDialog;
    std::function<void(const std::string& Text)> ErrorBox;
    std::function<void()> ShowAbout;

    // Close closes the window now; PostClose once control is back in the
    // event loop.
    std::function<void()> Close;
    std::function<void()> PostClose;

    // The per-user settings store (section, name, integer as decimal text),
    // the window's frame and the monitors of the desktop as they are now.
    // MoveWindow moves the window's frame, or the place it is restored to
    // when it is minimised, and leaves an edge given as nothing where it is.
    std::function<std::int32_t(const std::string& Section, const std::string& Name,
                               std::int32_t Default)>
        ReadInteger;
    std::function<void(const std::string& Section, const std::string& Name, std::int32_t Value)>
        WriteInteger;
    std::function<TWindowFrame()> WindowFrame;
    std::function<std::vector<TMonitorAreas>()> Monitors;
    std::function<void(std::optional<std::int32_t> Left, std::optional<std::int32_t> Top)>
        MoveWindow;
};
