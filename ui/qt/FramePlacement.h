#pragma once
// Places a top-level window by its frame: the title bar and borders that a
// window manager draws around it. Under X11 the frame becomes known only some
// time after the window is shown, so the window is placed with the frame
// expected at first and placed again once the window manager has told the
// real one. Every request names the frame's corner, which the window manager
// honours as it is, whatever Qt knows of the frame at that moment.

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

class TFramePlacement : public QObject {
    Q_OBJECT

public:
    // Where the frame's top-left corner goes, for a frame of the given size.
    using TTarget = std::function<QPoint(const QSize& FrameSize)>;

    // Places Window by Target when it is first shown, assuming ExpectedFrame
    // until the real frame is known.
    TFramePlacement(QWidget& Window, TTarget Target, const QMargins& ExpectedFrame = {});

    // Places the window by a new target now.
    void Retarget(TTarget Target);

    // The whole window, frame included, where it stands now; once it is
    // closed, where it stood then.
    QRect FrameGeometry() const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Place();
    QMargins KnownFrame() const;

    QWidget& FWindow;
    TTarget FTarget;
    QMargins FExpectedFrame;
    QMargins FPlacedWith;  // the frame the last placement assumed
    QRect FClosingFrame;   // where the window stood when it was last asked to close
    bool FShown = false;
    bool FFrameKnown = false;
};

// Target: the frame centred in Area.
QPoint CentredIn(const QRect& Area, const QSize& FrameSize);
