// The window's position kept across runs, against a settings location of the
// test's own.

#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QWindow>

#include <climits>
#include <memory>

#include "UiTestSupport.h"
#include "unMain.h"

namespace {

constexpr int Centred = INT_MIN;
constexpr int AtTheFarEdge = INT_MAX;  // as far right or down as the whole frame shows

// Some platforms (offscreen among them) shift a moved window by the width of
// its frame border; positions are compared within that much.
int FrameSlack(const QWidget& Window)
{
    return (Window.frameGeometry().width() - Window.width()) / 2 + 1;
}

bool Near(int Actual, int Expected, const QWidget& Window)
{
    return qAbs(Actual - Expected) <= FrameSlack(Window);
}

}  // namespace

class tst_WindowPosition : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void appliedOnFirstActivation_data();
    void appliedOnFirstActivation();
    void storedAtTheEndAsDecimalText();
    void appliedOnlyOnce();
    void storeThatCannotBeWrittenIsIgnored();

private:
    std::unique_ptr<TTestSettings> FSettings;
    std::unique_ptr<TErrorLog> FErrors;
};

void tst_WindowPosition::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
}

void tst_WindowPosition::init()
{
    FSettings = std::make_unique<TTestSettings>();
    FErrors = std::make_unique<TErrorLog>();
}

void tst_WindowPosition::cleanup()
{
    QVERIFY(FErrors->Texts.isEmpty());  // the store never speaks
    FErrors.reset();
    FSettings.reset();
}

void tst_WindowPosition::appliedOnFirstActivation_data()
{
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");

    QTest::newRow("nothing stored") << QByteArray() << Centred << Centred;
    QTest::newRow("both stored") << QByteArray("[Position]\nTop=120\nLeft=80\n") << 80 << 120;
    QTest::newRow("top 0 keeps the centred top")
        << QByteArray("[Position]\nTop=0\nLeft=90\n") << 90 << Centred;
    QTest::newRow("left 0 keeps the centred left")
        << QByteArray("[Position]\nTop=70\nLeft=0\n") << Centred << 70;
    QTest::newRow("letters count as 0") << QByteArray("[Position]\nTop=abc\nLeft=70\n") << 70
                                        << Centred;
    QTest::newRow("empty values") << QByteArray("[Position]\nTop=\nLeft=\n") << Centred
                                  << Centred;
    QTest::newRow("values that are not text")
        << QByteArray("[Position]\nTop=@Point(10 20)\nLeft=7, 8\n") << Centred << Centred;
    QTest::newRow("partly past the left edge") << QByteArray("[Position]\nTop=30\nLeft=-40\n") << -40 << 30;
    QTest::newRow("off every screen") << QByteArray("[Position]\nTop=5000\nLeft=6000\n")
                                      << AtTheFarEdge << AtTheFarEdge;
    // As after a monitor right of this one was removed: not a strip at the edge.
    QTest::newRow("right of the screen") << QByteArray("[Position]\nTop=300\nLeft=2000\n")
                                         << AtTheFarEdge << 300;
}

void tst_WindowPosition::appliedOnFirstActivation()
{
    QFETCH(QByteArray, store);
    QFETCH(int, left);
    QFETCH(int, top);
    if (!store.isEmpty())
        FSettings->Write(store);

    TfmMain Window;
    QVERIFY(ShowActive(Window));

    const QRect Screen = Window.screen()->availableGeometry();
    const QSize Frame = Window.frameGeometry().size();
    const auto Expected = [](int Stored, int Centre, int FarEdge, int Length) {
        return Stored == Centred ? Centre - Length / 2 : Stored == AtTheFarEdge ? FarEdge - Length : Stored;
    };
    const int ExpectedLeft = Expected(left, Screen.center().x(), Screen.left() + Screen.width(), Frame.width());
    const int ExpectedTop = Expected(top, Screen.center().y(), Screen.top() + Screen.height(), Frame.height());
    QTRY_VERIFY2(Near(Window.pos().x(), ExpectedLeft, Window) &&
                     Near(Window.pos().y(), ExpectedTop, Window),
                 qPrintable(QStringLiteral("at %1, %2").arg(Window.pos().x()).arg(Window.pos().y())));
}

void tst_WindowPosition::storedAtTheEndAsDecimalText()
{
    QPoint Final;
    {
        TfmMain Window;
        QVERIFY(ShowActive(Window));
        Window.move(-33, 44);
        QTRY_VERIFY(Near(Window.pos().x(), -33, Window) && Near(Window.pos().y(), 44, Window));
        // Where the platform put it, once the widget has heard of it too.
        QTRY_COMPARE(Window.pos(), Window.windowHandle()->framePosition());
        Final = Window.pos();
    }
    const QByteArray Stored = FSettings->Read();
    const QByteArray Expected = QStringLiteral("[Position]\nLeft=%1\nTop=%2\n")
                                    .arg(Final.x()).arg(Final.y()).toLatin1();
    QVERIFY2(Stored.contains(Expected), Stored.constData());

    TfmMain NextRun;
    QVERIFY(ShowActive(NextRun));
    QTRY_VERIFY(Near(NextRun.pos().x(), Final.x(), NextRun) &&
                Near(NextRun.pos().y(), Final.y(), NextRun));
}

// Moving the window, then opening and closing About or switching windows,
// leaves it where it was moved to.
void tst_WindowPosition::appliedOnlyOnce()
{
    FSettings->Write("[Position]\nTop=60\nLeft=70\n");
    TfmMain Window;
    QVERIFY(ShowActive(Window));
    QTRY_VERIFY(Near(Window.pos().x(), 70, Window) && Near(Window.pos().y(), 60, Window));
    Window.move(200, 150);
    QTest::qWait(0);
    const QPoint Moved = Window.pos();

    auto AboutWatch = WatchForModal("fmAbout", [](QWidget* About) {
        QTest::keyClick(About, Qt::Key_Return);
    });
    QTest::keyClick(&Window, Qt::Key_A, Qt::ControlModifier);
    QWidget Other;
    QVERIFY(ShowActive(Other));
    QVERIFY(ShowActive(Window));

    QCOMPARE(Window.pos(), Moved);
}

void tst_WindowPosition::storeThatCannotBeWrittenIsIgnored()
{
    // A file where the store's folder should be: nothing can be created below it.
    QTemporaryDir Folder;
    const QString Blocker = Folder.filePath("blocker");
    WriteFile(Blocker, "not a folder");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Blocker + "/settings");
    {
        TfmMain Window;
        QVERIFY(ShowActive(Window));
        const QPoint Centre = Window.screen()->availableGeometry().center();
        QVERIFY(Near(Window.frameGeometry().center().x(), Centre.x(), Window));
        QVERIFY(Near(Window.frameGeometry().center().y(), Centre.y(), Window));
    }
    QCOMPARE(ReadFile(Blocker), QByteArray("not a folder"));
}

QTEST_MAIN(tst_WindowPosition)
#include "WindowPositionTest.moc"
