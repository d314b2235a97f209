#pragma once
// The message loops. The main window is no dialog, so its keys are taken here
// in the order a dialog-like window needs: its shortcuts first (the
// accelerator table, before an edit field sees Ctrl+A/C/X), then the dialog
// manager's keys (Tab, Enter, Esc, access letters).

#include <windows.h>

class TMessagePump {
public:
    TMessagePump(HWND Window, HACCEL Accelerators) : FWindow(Window), FAccelerators(Accelerators) {}

    // Until the program quits; gives the exit code.
    int Run();
    // Dispatches the messages waiting now and returns. A quit met on the way
    // is left for Run.
    void ProcessPending();

private:
    void Dispatch(MSG& Message);

    HWND FWindow;
    HACCEL FAccelerators;
};

// A modal window's loop: runs until Done is set, with the dialog manager's
// keys for Dialog. A quit met on the way ends it and is left for the outer loop.
void RunModalLoop(HWND Dialog, const bool& Done);
