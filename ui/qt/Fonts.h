#pragma once
// The font of both windows: Tahoma, in the given pixel height.

#include <QFont>

// Where Tahoma is missing, DejaVu Sans Condensed stands in: it is drawn on
// the same lines and keeps the captions within their controls' widths.
QFont TahomaFont(int PixelSize, bool Bold = false);
