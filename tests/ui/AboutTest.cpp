// The About window: its design, the keys that close it, and the link.

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "TarnwickIdentity.h"
#include "UiTestSupport.h"
#include "unAbout.h"
#include "unMain.h"

class tst_About : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void design();
    void closedByEnterAndEsc_data();
    void closedByEnterAndEsc();
    void linkAsksTheSystemForEveryButtonPress_data();
    void linkAsksTheSystemForEveryButtonPress();
    void doubleClickAsksTwice();
    void opensCentredOverTheMainWindow();

private:
    void ClickLink(Qt::MouseButton Button);

    std::unique_ptr<TfmAbout> FAbout;
    QList<QUrl> FOpened;
};

void tst_About::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
}

void tst_About::init()
{
    FOpened.clear();
    FAbout = std::make_unique<TfmAbout>(nullptr);
    FAbout->OpenUrl = [this](const QUrl& Address) { FOpened << Address; };
    QVERIFY(ShowActive(*FAbout));
}

void tst_About::cleanup()
{
    FAbout.reset();
}

void tst_About::ClickLink(Qt::MouseButton Button)
{
    // Through the window system, as a real click arrives.
    QTest::mouseClick(FAbout->windowHandle(), Button, {},
                      FAbout->laSite->mapTo(FAbout.get(), FAbout->laSite->rect().center()));
}

void tst_About::design()
{
    QCOMPARE(FAbout->objectName(), QStringLiteral("fmAbout"));
    QCOMPARE(FAbout->windowTitle(), QStringLiteral("About Tarnwick"));
    QCOMPARE(FAbout->size(), QSize(393, 177));
    QCOMPARE(FAbout->minimumSize(), FAbout->maximumSize());
    QCOMPARE(FAbout->paAbout->geometry(), QRect(8, 8, 377, 129));
    QCOMPARE(FAbout->paAbout->frameShadow(), QFrame::Sunken);
    QCOMPARE(FAbout->btClose->geometry(), QRect(159, 144, 75, 25));
    QCOMPARE(FAbout->btClose->text(), QStringLiteral("OK"));
    QVERIFY(FAbout->btClose->isDefault());
    QCOMPARE(QApplication::focusWidget(), FAbout->btClose);

    QCOMPARE(FAbout->laProgramName->text(), QStringLiteral("Tarnwick"));
    QCOMPARE(FAbout->laProgramName->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(FAbout->laProgramName->font().pixelSize(), 19);
    QVERIFY(FAbout->laProgramName->font().bold());
    QCOMPARE(FAbout->laVersion->text(), QStringLiteral("Version 2.0 Stable (04.06.2002)"));
    // The identity the build was configured with (cmake/Identity.cmake).
    QCOMPARE(FAbout->laCopyright->text(), QStringLiteral(TARNWICK_COPYRIGHT));
    QCOMPARE(FAbout->laAuthor->text(), QStringLiteral(TARNWICK_AUTHOR_LINE));
    QCOMPARE(FAbout->laSite->text(), QStringLiteral(TARNWICK_HOMEPAGE));
    QCOMPARE(FAbout->laSite->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(FAbout->laSite->font().underline());
    QCOMPARE(FAbout->laSite->palette().color(QPalette::WindowText), QColor(Qt::blue));

    const int PanelCentre = FAbout->paAbout->width() / 2;
    for (const QLabel* Label : {FAbout->laProgramName, FAbout->laVersion, FAbout->laCopyright,
                                FAbout->laAuthor, FAbout->laSite}) {
        QVERIFY2(qAbs(Label->geometry().center().x() - PanelCentre) <= 1,
                 qPrintable(Label->objectName()));
        QVERIFY2(Label->width() >= Label->sizeHint().width(), qPrintable(Label->objectName()));
    }
}

void tst_About::closedByEnterAndEsc_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void tst_About::closedByEnterAndEsc()
{
    QFETCH(int, key);
    QTest::keyClick(FAbout.get(), Qt::Key(key));
    QVERIFY(!FAbout->isVisible());
    QCOMPARE(FAbout->result(), int(QDialog::Rejected));
}

void tst_About::linkAsksTheSystemForEveryButtonPress_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void tst_About::linkAsksTheSystemForEveryButtonPress()
{
    QFETCH(Qt::MouseButton, button);
    ClickLink(button);
    ClickLink(button);
    const QUrl Site(QStringLiteral(TARNWICK_HOMEPAGE "/"));
    QCOMPARE(FOpened, QList<QUrl>({Site, Site}));
    QVERIFY(FAbout->isVisible());
}

void tst_About::doubleClickAsksTwice()
{
    QTest::mouseDClick(FAbout->windowHandle(), Qt::LeftButton, {},
                       FAbout->laSite->mapTo(FAbout.get(), FAbout->laSite->rect().center()));
    QCOMPARE(FOpened.size(), 2);
    QVERIFY(FAbout->isVisible());
}

void tst_About::opensCentredOverTheMainWindow()
{
    TTestSettings Settings;
    TfmMain Main;
    QVERIFY(ShowActive(Main));
    Main.move(40, 30);
    QTest::qWait(0);
    const QPoint Moved = Main.pos();

    QPoint AboutCentre;
    auto Watch = WatchForModal("fmAbout", [&](QWidget* About) {
        AboutCentre = About->frameGeometry().center();
        QTest::keyClick(About, Qt::Key_Escape);
    });
    QTest::mouseClick(Main.findChild<QPushButton*>("btAbout"), Qt::LeftButton);

    QVERIFY((AboutCentre - Main.frameGeometry().center()).manhattanLength() <= 4);
    QCOMPARE(Main.pos(), Moved);
}

QTEST_MAIN(tst_About)
#include "AboutTest.moc"
