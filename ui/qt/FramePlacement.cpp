#include "FramePlacement.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <utility>

TFramePlacement::TFramePlacement(QWidget& Window, TTarget Target, const QMargins& ExpectedFrame)
    : QObject(&Window), FWindow(Window), FTarget(std::move(Target)), FExpectedFrame(ExpectedFrame)
{
    FWindow.installEventFilter(this);
}

void TFramePlacement::Retarget(TTarget Target)
{
    FTarget = std::move(Target);
    Place();
}

QRect TFramePlacement::FrameGeometry() const
{
    // A window manager takes the frame away when the window is hidden.
    if (!FWindow.isVisible() && FClosingFrame.isValid())
        return FClosingFrame;
    // The native window's record follows the window manager more closely than
    // the widget's own.
    const QWindow* Handle = FWindow.windowHandle();
    return Handle != nullptr ? Handle->frameGeometry() : FWindow.frameGeometry();
}

QMargins TFramePlacement::KnownFrame() const
{
    const QWindow* Handle = FWindow.windowHandle();
    return Handle != nullptr ? Handle->frameMargins() : QMargins();
}

void TFramePlacement::Place()
{
    QWindow* Handle = FWindow.windowHandle();
    if (Handle == nullptr)
        return;
    const QMargins Known = KnownFrame();
    FPlacedWith = Known.isNull() ? FExpectedFrame : Known;
    const QPoint Corner = FTarget(FWindow.size().grownBy(FPlacedWith));
    if (!FShown) {
        // Not on the screen yet: the widget is told the same place, so that
        // showing it does not move it back to its own idea of it.
        FWindow.move(Corner);
    } else if (FrameGeometry().topLeft() == Corner) {
        return;  // there already: a request would only make Qt guess anew
    }
    // A position that includes the frame also makes the window ask the
    // window manager to keep the frame's corner in place (north-west gravity).
    Handle->setFramePosition(Corner);
}

bool TFramePlacement::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != &FWindow)
        return false;
    switch (Event->type()) {
    case QEvent::Show:
        if (!FShown) {
            // Sent before the window reaches the screen.
            FWindow.setAttribute(Qt::WA_Moved);  // no placement of the toolkit's own
            Place();
            FShown = true;
        }
        break;
    case QEvent::Close:
        if (FWindow.isVisible())
            FClosingFrame = FrameGeometry();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        if (FShown && !FFrameKnown) {
            const QMargins Known = KnownFrame();
            FFrameKnown = !Known.isNull();
            if (FFrameKnown && Known != FPlacedWith)
                Place();
        }
        break;
    default:
        break;
    }
    return false;
}

QPoint CentredIn(const QRect& Area, const QSize& FrameSize)
{
    return {Area.left() + (Area.width() - FrameSize.width()) / 2,
            Area.top() + (Area.height() - FrameSize.height()) / 2};
}
