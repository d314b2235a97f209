#include "unAbout.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

#include "AboutTexts.h"
#include "Fonts.h"
#include "FramePlacement.h"

TfmAbout::TfmAbout(QWidget* Owner)
    : QDialog(Owner),
      OpenUrl([](const QUrl& Address) { QDesktopServices::openUrl(Address); })
{
    createWindow();
    createPanel();
    laProgramName = createLabel("laProgramName", QString::fromUtf8(AboutTexts::ProgramName), 5,
                                TahomaFont(19, true));
    laVersion = createLabel("laVersion", QString::fromUtf8(AboutTexts::Version), 33, font());
    laCopyright = createLabel("laCopyright", QString::fromUtf8(AboutTexts::Copyright), 56, font());
    laAuthor = createLabel("laAuthor", QString::fromUtf8(AboutTexts::Author), 80, font());
    createSiteLink();
    createCloseButton();
}

void TfmAbout::createWindow()
{
    setObjectName(QStringLiteral("fmAbout"));
    setWindowTitle(QString::fromUtf8(AboutTexts::Caption));
    // A dialog border: fixed size, only the close box in the title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(393, 177);
    setFont(TahomaFont(11));
    if (const QWidget* Owner = parentWidget(); Owner != nullptr && Owner->windowHandle() != nullptr)
        CentreOver(*Owner->windowHandle());
}

// The whole window over the whole owner. Until the window manager tells this
// window's frame, it is taken to be like the owner's.
void TfmAbout::CentreOver(const QWindow& Owner)
{
    new TFramePlacement(
        *this,
        [&Owner](const QSize& FrameSize) { return CentredIn(Owner.frameGeometry(), FrameSize); },
        Owner.frameMargins());
}

void TfmAbout::createPanel()
{
    paAbout = new QFrame(this);
    paAbout->setObjectName(QStringLiteral("paAbout"));
    paAbout->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    paAbout->setGeometry(8, 8, 377, 129);
}

// Each label takes the size of its text and stands centred in the panel.
QLabel* TfmAbout::createLabel(const char* Name, const QString& Text, int Top, const QFont& Font)
{
    auto* Label = new QLabel(Text, paAbout);
    Label->setObjectName(QLatin1String(Name));
    Label->setFont(Font);
    Label->adjustSize();
    Label->move((paAbout->width() - Label->width()) / 2, Top);
    return Label;
}

void TfmAbout::createSiteLink()
{
    QFont Underlined = font();
    Underlined.setUnderline(true);
    laSite = createLabel("laSite", QString::fromUtf8(AboutTexts::SiteAddress), 104, Underlined);
    laSite->setCursor(Qt::PointingHandCursor);
    QPalette Blue = laSite->palette();
    Blue.setColor(QPalette::WindowText, Qt::blue);
    laSite->setPalette(Blue);
    laSite->installEventFilter(this);
}

void TfmAbout::createCloseButton()
{
    btClose = new QPushButton(QStringLiteral("OK"), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    btClose->setGeometry(159, 144, 75, 25);
    // Default and cancel button at once: Enter clicks it, and Esc rejects the
    // dialog, which is what the button does too.
    btClose->setDefault(true);
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(paAbout, btClose);
    btClose->setFocus();
}

void TfmAbout::laSiteMouseDown()
{
    OpenUrl(QUrl(QString::fromUtf8(AboutTexts::SiteLink)));
}

bool TfmAbout::eventFilter(QObject* Watched, QEvent* Event)
{
    // Any button; the second press of a double click comes as a double-click
    // event and asks again.
    if (Watched == laSite && (Event->type() == QEvent::MouseButtonPress ||
                              Event->type() == QEvent::MouseButtonDblClick)) {
        laSiteMouseDown();
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}
