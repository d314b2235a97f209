#pragma once
// Identifiers shared by the resource script and the window code.

#define IDI_TARNWICK 1
#define IDR_ACCELERATORS 1

// Commands that only a shortcut sends (from the accelerator table).
#define IDM_ABOUT_SHORTCUT 101
#define IDM_CONVERT_SHORTCUT 102
#define IDM_CLOSE_SHORTCUT 103
