#include "ControlLook.h"

#include <QGroupBox>
#include <QPainter>
#include <qdrawutil.h>
#include <QPalette>
#include <QProgressBar>
#include <QProxyStyle>
#include <QStyleOptionGroupBox>
#include <QWidget>

namespace {

// The application's style, with the group box frame's top line drawn through
// the middle of the title and broken where the title stands.
class TTitleOnFrameStyle : public QProxyStyle {
public:
    static constexpr int TitleIndent = 6;

    QRect subControlRect(ComplexControl Control, const QStyleOptionComplex* Option,
                         SubControl Part, const QWidget* Widget) const override
    {
        QRect Rect = QProxyStyle::subControlRect(Control, Option, Part, Widget);
        if (Control != CC_GroupBox)
            return Rect;
        if (Part == SC_GroupBoxLabel)
            Rect.translate(TitleIndent, 0);  // clear of the frame's corner
        if (Part == SC_GroupBoxFrame) {
            const QRect Title = QProxyStyle::subControlRect(Control, Option, SC_GroupBoxLabel, Widget);
            if (Title.isValid())
                Rect.setTop(Title.center().y());
        }
        return Rect;
    }

    // An etched line, as the group boxes of the window's design have.
    void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                       const QWidget* Widget) const override
    {
        if (Element == PE_FrameGroupBox)
            qDrawShadeRect(Painter, Option->rect, Option->palette, true, 1, 0);
        else
            QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
    }

    void drawComplexControl(ComplexControl Control, const QStyleOptionComplex* Option,
                            QPainter* Painter, const QWidget* Widget) const override
    {
        const auto* Group = qstyleoption_cast<const QStyleOptionGroupBox*>(Option);
        if (Control != CC_GroupBox || Group == nullptr) {
            QProxyStyle::drawComplexControl(Control, Option, Painter, Widget);
            return;
        }
        QStyleOptionGroupBox Frame = *Group;
        Frame.subControls &= SC_GroupBoxFrame;
        QStyleOptionGroupBox Title = *Group;
        Title.subControls &= ~SC_GroupBoxFrame;

        Painter->save();
        QRegion AroundTitle(Group->rect);
        AroundTitle -= subControlRect(Control, Option, SC_GroupBoxLabel, Widget);
        Painter->setClipRegion(AroundTitle);
        QProxyStyle::drawComplexControl(Control, &Frame, Painter, Widget);
        Painter->restore();
        QProxyStyle::drawComplexControl(Control, &Title, Painter, Widget);
    }
};

}  // namespace

void DrawGroupTitlesOnTheFrame(QWidget& Window)
{
    auto* Style = new TTitleOnFrameStyle;
    Style->setParent(&Window);
    for (QGroupBox* Group : Window.findChildren<QGroupBox*>())
        Group->setStyle(Style);
}

void LookLikeAProgressBar(QProgressBar& Bar)
{
    QPalette Palette = Bar.palette();
    const QColor Trough = Palette.color(QPalette::Active, QPalette::Button);
    const QColor Fill = Palette.color(QPalette::Active, QPalette::Highlight);
    for (const auto Group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        Palette.setColor(Group, QPalette::Base, Trough);
        Palette.setColor(Group, QPalette::Highlight, Fill);
    }
    Bar.setPalette(Palette);
}
