#pragma once
// TfmAbout: the About window with the program's name, version, copyright,
// author and a link to the web site. Built anew for every showing and shown
// modally over its owner.

#include <windows.h>

#include <string>

class TfmAbout {
public:
    explicit TfmAbout(HWND Owner);
    ~TfmAbout();
    TfmAbout(const TfmAbout&) = delete;
    TfmAbout& operator=(const TfmAbout&) = delete;

    // Shows the window until OK, Enter, Esc or the close box ends it; the
    // owner takes no input meanwhile.
    void ShowModal();

    // Handler of any mouse button pressed on laSite.
    void laSiteMouseDown();

    LRESULT HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam);
    HWND FHandle = nullptr;

private:
    void CreateControls();
    void LayOut(UINT Dpi);
    void PlaceLabel(HWND Label, int Top, UINT Dpi);
    void CreateFonts(UINT Dpi);
    void DeleteFonts();

    HWND FOwner;
    bool FDone = false;
    HFONT FFont = nullptr;
    HFONT FNameFont = nullptr;
    HFONT FLinkFont = nullptr;

    // Components of the window design.
    HWND paAbout = nullptr;
    HWND laProgramName = nullptr;
    HWND laVersion = nullptr;
    HWND laCopyright = nullptr;
    HWND laAuthor = nullptr;
    HWND laSite = nullptr;
    HWND btClose = nullptr;
};
