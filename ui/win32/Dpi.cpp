#include "Dpi.h"

#include <string>

namespace {

bool Windows7Only = false;

// The system's DPI, the same for every monitor; the windows of a process
// that the system scales (not DPI aware) see 96.
UINT SystemDpi()
{
    const HDC Screen = ::GetDC(nullptr);
    const int Dpi = ::GetDeviceCaps(Screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, Screen);
    return Dpi > 0 ? static_cast<UINT>(Dpi) : USER_DEFAULT_SCREEN_DPI;
}

template <class TFunction>
TFunction Exported(HMODULE Module, const char* Name)
{
    if (Module == nullptr)
        return nullptr;
    // Through the generic function type, which casts to any other without warning.
    return reinterpret_cast<TFunction>(reinterpret_cast<void (*)()>(::GetProcAddress(Module, Name)));
}

HMODULE User32()
{
    return ::GetModuleHandleW(L"user32.dll");
}

// From the system folder by its full name: never a DLL of that name that
// lies in the program's folder or the working folder.
HMODULE Shcore()
{
    static const HMODULE Module = [] {
        wchar_t Folder[MAX_PATH]{};
        const UINT Length = ::GetSystemDirectoryW(Folder, MAX_PATH);
        if (Length == 0 || Length >= MAX_PATH)
            return HMODULE{};
        return ::LoadLibraryW((std::wstring(Folder) + L"\\shcore.dll").c_str());
    }();
    return Module;
}

using TGetDpiForWindow = UINT(WINAPI*)(HWND);
using TGetDpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int Type, UINT* X, UINT* Y);
using TAdjustWindowRectExForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using TGetSystemMetricsForDpi = int(WINAPI*)(int, UINT);

constexpr int EffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

}  // namespace

UINT DpiOfWindow(HWND Window)
{
    if (!Windows7Only) {
        static const auto GetDpiForWindow = Exported<TGetDpiForWindow>(User32(), "GetDpiForWindow");
        if (GetDpiForWindow != nullptr) {
            if (const UINT Dpi = GetDpiForWindow(Window); Dpi != 0)
                return Dpi;
        } else {
            static const auto GetDpiForMonitor = Exported<TGetDpiForMonitor>(Shcore(), "GetDpiForMonitor");
            UINT X = 0;
            UINT Y = 0;
            if (GetDpiForMonitor != nullptr &&
                SUCCEEDED(GetDpiForMonitor(::MonitorFromWindow(Window, MONITOR_DEFAULTTONEAREST), EffectiveDpi,
                                           &X, &Y)) &&
                X != 0)
                return X;
        }
    }
    return SystemDpi();
}

void AdjustFrameForDpi(RECT& Frame, DWORD Style, DWORD ExStyle, UINT Dpi)
{
    if (!Windows7Only) {
        static const auto AdjustWindowRectExForDpi =
            Exported<TAdjustWindowRectExForDpi>(User32(), "AdjustWindowRectExForDpi");
        if (AdjustWindowRectExForDpi != nullptr && AdjustWindowRectExForDpi(&Frame, Style, FALSE, ExStyle, Dpi))
            return;
    }
    // The frame at the system's DPI: exact wherever the system has no other.
    ::AdjustWindowRectEx(&Frame, Style, FALSE, ExStyle);
}

int SystemMetricForDpi(int Index, UINT Dpi)
{
    if (!Windows7Only) {
        static const auto GetSystemMetricsForDpi =
            Exported<TGetSystemMetricsForDpi>(User32(), "GetSystemMetricsForDpi");
        if (GetSystemMetricsForDpi != nullptr)
            return GetSystemMetricsForDpi(Index, Dpi);
    }
    return ::MulDiv(::GetSystemMetrics(Index), static_cast<int>(Dpi), static_cast<int>(SystemDpi()));
}

void ActAsWindows7(bool Act)
{
    Windows7Only = Act;
}
