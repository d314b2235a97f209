#include "MessagePump.h"

namespace {

bool IsFor(HWND Window, HWND Target)
{
    return Target == Window || ::IsChild(Window, Target);
}

}  // namespace

int TMessagePump::Run()
{
    MSG Message{};
    while (::GetMessageW(&Message, nullptr, 0, 0) > 0)
        Dispatch(Message);
    return static_cast<int>(Message.wParam);
}

void TMessagePump::ProcessPending()
{
    MSG Message{};
    while (::PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) {
        if (Message.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(Message.wParam));
            return;
        }
        Dispatch(Message);
    }
}

void TMessagePump::Dispatch(MSG& Message)
{
    if (IsFor(FWindow, Message.hwnd)) {
        if (::TranslateAcceleratorW(FWindow, FAccelerators, &Message))
            return;
        if (::IsDialogMessageW(FWindow, &Message))
            return;
    }
    ::TranslateMessage(&Message);
    ::DispatchMessageW(&Message);
}

void RunModalLoop(HWND Dialog, const bool& Done)
{
    MSG Message{};
    while (!Done) {
        if (::GetMessageW(&Message, nullptr, 0, 0) <= 0) {
            ::PostQuitMessage(static_cast<int>(Message.wParam));
            return;
        }
        if (::IsDialogMessageW(Dialog, &Message))
            continue;
        ::TranslateMessage(&Message);
        ::DispatchMessageW(&Message);
    }
}
