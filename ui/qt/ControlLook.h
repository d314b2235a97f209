#pragma once
// How some controls of the windows look in Qt's own style, where it differs
// from what their design was made for.

class QProgressBar;
class QWidget;

// Group boxes inside Window draw their frame's top line through the middle of
// the title, so that controls placed below the title stay clear of both.
void DrawGroupTitlesOnTheFrame(QWidget& Window);

// Bar shows an empty trough (not an edit field's white) at 0 %, and its fill
// in full colour also while the bar is disabled, as it is while a locked
// window converts.
void LookLikeAProgressBar(QProgressBar& Bar);
