#pragma once
// A main window without a toolkit: it keeps what the presenter shows, answers
// its dialogs from queues, keeps the settings store in a map, stands on one
// 1920 x 1080 monitor, and plays the user's part (typing, clicking the check
// box, acting while a modal window is open) through its public fields.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MainPresenter.h"
#include "MainView.h"

class TRecordingView {
    // Body, run as a modal window: WhileModal runs once while it is open.
    template <class TBody>
    auto Modally(TBody Body)
    {
        ModalOpen = true;
        if (WhileModal)
            std::exchange(WhileModal, nullptr)();
        struct TClose {
            bool& Open;
            ~TClose() { Open = false; }
        } Closing{ModalOpen};
        return Body();
    }

public:
    // Every service, bound to this view; Close asks Presenter, as a window's
    // close box would.
    TMainView Services()
    {
        return {
            .SetCaption = [this](const std::string& Text) { Caption = Text; },
            .SetGroupCaptions = [this](const std::string& InputCaption, const std::string& OutputCaption) {
                InputGroup = InputCaption;
                OutputGroup = OutputCaption;
            },
            .ConfigureDialogs = [this](const TFileDialogSettings& Open, const TFileDialogSettings& Save) {
                OpenDialog = Open;
                SaveDialog = Save;
            },
            .InputName = [this] { return Input; },
            .SetInputName = [this](const std::string& Name) { Input = Name; },
            .OutputName = [this] { return Output; },
            .SetOutputName = [this](const std::string& Name) { Output = Name; },
            .ShowDirection = [this](std::int32_t Direction) { ShownDirections.push_back(Direction); },
            .OriginalChecked = [this] { return OriginalChecked; },
            .SetOriginalChecked = [this](bool Checked) { OriginalChecked = Checked; },
            .SetOriginalEnabled = [this](bool Enabled) { OriginalEnabled = Enabled; },
            .SetConvertEnabled = [this](bool Enabled) { ConvertEnabled = Enabled; },
            .SetControlsEnabled = [this](bool Enabled) { SetControlsEnabled(Enabled); },
            .SetProgress = [this](std::int32_t Position) { Progress.push_back(Position); },
            .ProcessMessages = [this] { ProcessMessages(); },
            .ModalWindowOpen = [this] { return ModalOpen; },
            .ExecuteOpenDialog = [this] { return Modally([this] { return Answer(OpenAnswers); }); },
            .ExecuteSaveDialog = [this] { return Modally([this] { return Answer(SaveAnswers); }); },
            .ErrorBox = [this](const std::string& Text) { Modally([&] { Errors.push_back(Text); }); },
            .ShowAbout = [this] { Modally([this] { ++AboutShown; }); },
            .Close = [this] { Closed = Closed || Presenter->FormCloseQuery(); },
            .PostClose = [this] { ClosePosted = true; },
            .ReadInteger = [this](const std::string& Section, const std::string& Name,
                                  std::int32_t Default) {
                Calls.push_back("read " + Section + "/" + Name);
                const auto Found = Store.find(Section + "/" + Name);
                return Found == Store.end() ? Default : Found->second;
            },
            .WriteInteger = [this](const std::string& Section, const std::string& Name,
                                   std::int32_t Value) {
                Calls.push_back("write " + Section + "/" + Name);
                Store[Section + "/" + Name] = Value;
            },
            .WindowFrame = [this] { return Frame; },
            .Monitors = [this] { return Monitors; },
            .MoveWindow = [this](std::optional<std::int32_t> Left, std::optional<std::int32_t> Top) {
                Calls.push_back("move");
                Moves.emplace_back(Left, Top);
            },
        };
    }

    TMainPresenter* Presenter = nullptr;

    std::string Caption;
    std::string InputGroup;
    std::string OutputGroup;
    TFileDialogSettings OpenDialog;
    TFileDialogSettings SaveDialog;
    std::string Input;
    std::string Output;
    std::vector<std::int32_t> ShownDirections;  // shown by the presenter, not picked by the user
    // The opposite of what a window shows at start, so that the presenter must set them.
    bool OriginalChecked = true;
    bool OriginalEnabled = true;
    bool ConvertEnabled = true;
    bool ControlsEnabled = true;

    std::vector<std::int32_t> Progress;
    std::vector<std::string> Errors;
    std::deque<std::optional<std::string>> OpenAnswers;  // nothing: cancelled
    std::deque<std::optional<std::string>> SaveAnswers;
    int AboutShown = 0;
    int Locks = 0;  // conversions that locked the window
    bool Closed = false;
    bool ClosePosted = false;

    std::map<std::string, std::int32_t> Store;  // "Position/Top"
    // A 470 x 233 window with a 30-pixel caption, centred on the monitor.
    TWindowFrame Frame{.Frame = {725, 403, 1195, 636}, .CaptionHeight = 30};
    std::vector<TMonitorAreas> Monitors{{.Monitor = {0, 0, 1920, 1080}, .WorkArea = {0, 0, 1920, 1040}}};
    std::vector<std::pair<std::optional<std::int32_t>, std::optional<std::int32_t>>> Moves;
    std::vector<std::string> Calls;  // store reads and writes and moves, in order

    // Run once from the pending-messages pass while the window is locked,
    // as the user's input during a conversion would be.
    std::function<void()> DuringConversion;
    // Run once while the next modal window is open.
    std::function<void()> WhileModal;
    bool ModalOpen = false;

private:
    static std::optional<std::string> Answer(std::deque<std::optional<std::string>>& Answers)
    {
        std::optional<std::string> Next;
        if (!Answers.empty()) {
            Next = Answers.front();
            Answers.pop_front();
        }
        return Next;
    }

    void SetControlsEnabled(bool Enabled)
    {
        ControlsEnabled = Enabled;
        ConvertEnabled = Enabled;  // Convert is among the controls
        Locks += Enabled ? 0 : 1;
    }

    void ProcessMessages()
    {
        if (!ControlsEnabled && DuringConversion)
            std::exchange(DuringConversion, nullptr)();
    }
};
