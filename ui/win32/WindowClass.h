#pragma once
// One window procedure per window class: the procedure finds its TWindow
// object, given at creation, and hands it each message.

#include <windows.h>

template <class TWindow>
LRESULT CALLBACK WindowProcOf(HWND Handle, UINT Message, WPARAM WParam, LPARAM LParam)
{
    if (Message == WM_NCCREATE) {
        const auto* Create = reinterpret_cast<const CREATESTRUCTW*>(LParam);
        auto* Window = static_cast<TWindow*>(Create->lpCreateParams);
        Window->FHandle = Handle;
        ::SetWindowLongPtrW(Handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Window));
    }
    auto* Window = reinterpret_cast<TWindow*>(::GetWindowLongPtrW(Handle, GWLP_USERDATA));
    if (Window == nullptr)
        return ::DefWindowProcW(Handle, Message, WParam, LParam);
    return Window->HandleMessage(Message, WParam, LParam);
}

// Registers the class ClassName once for TWindow, with the dialog face as background.
template <class TWindow>
void RegisterWindowClass(const wchar_t* ClassName, HICON Icon, HICON SmallIcon)
{
    WNDCLASSEXW Class{};
    if (::GetClassInfoExW(::GetModuleHandleW(nullptr), ClassName, &Class))
        return;
    Class.cbSize = sizeof Class;
    Class.lpfnWndProc = WindowProcOf<TWindow>;
    Class.hInstance = ::GetModuleHandleW(nullptr);
    Class.hIcon = Icon;
    Class.hIconSm = SmallIcon;
    Class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    Class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    Class.lpszClassName = ClassName;
    ::RegisterClassExW(&Class);
}
