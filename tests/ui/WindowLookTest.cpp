// The main window as a user sees it: group box contents clear of the frames
// and titles, a progress bar that looks like one, also while the window is
// locked, and a Convert button that looks like the default one whenever
// Enter presses it.

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "Dialogs.h"
#include "UiTestSupport.h"
#include "unMain.h"

class tst_WindowLook : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void groupContentsTouchNeitherFrameNorTitle();
    void progressBarLooksLikeOneAlsoWhileLocked();
    void convertLooksLikeTheDefaultWheneverEnterPressesIt();

private:
    template <class TControl>
    TControl* Find(const char* Name) const
    {
        return FindControl<TControl>(*FWindow, Name);
    }

    std::unique_ptr<TTestSettings> FSettings;
    std::unique_ptr<TErrorLog> FErrors;
    std::unique_ptr<TfmMain> FWindow;
};

void tst_WindowLook::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
}

void tst_WindowLook::init()
{
    FSettings = std::make_unique<TTestSettings>();
    FErrors = std::make_unique<TErrorLog>();
    FWindow = std::make_unique<TfmMain>();
    QVERIFY(ShowActive(*FWindow));
}

void tst_WindowLook::cleanup()
{
    FWindow.reset();
    FErrors.reset();
    FSettings.reset();
}

// Each group is drawn with its controls hidden: where a control stands, and
// one pixel around it, only the plain background may show.
void tst_WindowLook::groupContentsTouchNeitherFrameNorTitle()
{
    for (const char* Name : {"gbIFilename", "gbOFilename", "gbSettings", "gbProcess"}) {
        auto* Group = Find<QGroupBox>(Name);
        const QList<QWidget*> Controls = Group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QVERIFY(!Controls.isEmpty());
        for (QWidget* Control : Controls)
            Control->hide();
        const QImage Drawn = Group->grab().toImage();
        for (QWidget* Control : Controls)
            Control->show();

        for (const QWidget* Control : Controls) {
            const QRgb Background = Drawn.pixel(Control->geometry().center());
            const QRect Around = Control->geometry().adjusted(-1, -1, 1, 1);
            for (int Y = Around.top(); Y <= Around.bottom(); ++Y)
                for (int X = Around.left(); X <= Around.right(); ++X)
                    QVERIFY2(Drawn.pixel(X, Y) == Background,
                             qPrintable(QStringLiteral("%1 touches a line or the title of %2 at %3, %4")
                                            .arg(Control->objectName(), Group->objectName())
                                            .arg(X)
                                            .arg(Y)));
        }
    }
}

void tst_WindowLook::progressBarLooksLikeOneAlsoWhileLocked()
{
    auto* Bar = Find<QProgressBar>("pbProgress");
    auto* Edit = Find<QLineEdit>("edIFilename");
    const QPoint InFirstQuarter(Bar->width() / 8, Bar->height() / 2);
    const QRgb Trough = Bar->grab().toImage().pixel(InFirstQuarter);
    const QRgb EditField = Edit->grab().toImage().pixel(Edit->width() / 2, Edit->height() / 2);
    QVERIFY2(Trough != EditField, "an empty bar looks like an empty edit field");

    Bar->setValue(50);
    const QRgb Fill = Bar->grab().toImage().pixel(InFirstQuarter);
    QVERIFY(Fill != Trough);
    Find<QGroupBox>("gbProcess")->setEnabled(false);  // as during a conversion
    QCOMPARE(QColor(Bar->grab().toImage().pixel(InFirstQuarter)), QColor(Fill));
}

void tst_WindowLook::convertLooksLikeTheDefaultWheneverEnterPressesIt()
{
    TFileDialog::SetNextFileName(QString());  // a cancelled input dialog enables Convert
    QTest::mouseClick(Find<QPushButton>("btIFilename"), Qt::LeftButton);
    auto* Convert = Find<QPushButton>("btConvert");
    auto* Input = Find<QLineEdit>("edIFilename");
    Input->setFocus();

    // Once round the tab order, through Convert, back to the input field.
    bool PassedConvert = false;
    for (int Step = 0; Step < 12 && (Step == 0 || QApplication::focusWidget() != Input); ++Step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        PassedConvert = PassedConvert || QApplication::focusWidget() == Convert;
        if (QApplication::focusWidget() == Find<QPushButton>("btClose"))
            QVERIFY2(!Convert->isDefault(), "Enter presses Close now");
    }
    QVERIFY(PassedConvert);
    QCOMPARE(QApplication::focusWidget(), Input);
    QVERIFY(Convert->isDefault());
    QTest::keyClick(Input, Qt::Key_Return);
    QCOMPARE(FErrors->Texts, QStringList{"Please enter input file name."});
}

QTEST_MAIN(tst_WindowLook)
#include "WindowLookTest.moc"
