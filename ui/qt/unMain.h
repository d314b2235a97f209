#pragma once
// TfmMain: the main window. The user picks a direction, an input file (whose
// firmware kind is recognised by its size as the dialog closes) and an output
// file, and converts; the window hosts the conversion driver and stays
// responsive, but locked, while a conversion runs.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MainPresenter.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QGroupBox;
class QKeySequence;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TFileDialog;
class TFramePlacement;
class TPositionSettings;

class TfmMain : public QWidget {
    Q_OBJECT

public:
    explicit TfmMain(QWidget* Parent = nullptr);
    ~TfmMain() override;

    // Components of the window design.
    QGroupBox* gbIFilename = nullptr;
    QGroupBox* gbOFilename = nullptr;
    QGroupBox* gbSettings = nullptr;
    QPushButton* btAbout = nullptr;
    QPushButton* btConvert = nullptr;
    QPushButton* btClose = nullptr;
    QComboBox* cbDirection = nullptr;
    QCheckBox* cbOriginal = nullptr;
    QGroupBox* gbProcess = nullptr;
    QProgressBar* pbProgress = nullptr;
    QLineEdit* edIFilename = nullptr;
    QLineEdit* edOFilename = nullptr;
    QPushButton* btIFilename = nullptr;
    QPushButton* btOFilename = nullptr;
    QAction* acIFilename = nullptr;
    QAction* acOFilename = nullptr;
    QAction* acDirection = nullptr;
    QAction* acAbout = nullptr;
    QAction* acConvert = nullptr;
    QAction* acClose = nullptr;
    TFileDialog* openDialog = nullptr;
    TFileDialog* saveDialog = nullptr;

    // Handlers.
    void FormCreate();
    void FormActivate();
    void FormDestroy();
    void acIFilenameExecute();
    void acOFilenameExecute();
    void acDirectionExecute(QComboBox* Sender);
    void acAboutExecute();
    void acConvertExecute();
    void acCloseExecute();
    void cbDirectionChange(QComboBox* Sender);

    // The command line "tarnwick INPUT [OUTPUT]", without the program name.
    void OpenCommandLine(const std::vector<std::string>& Arguments);

protected:
    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void createWindow();
    void createInputGroup();
    void createOutputGroup();
    void createSettingsGroup();
    void createProcessGroup();
    void createButtons();
    void createActions();
    void createDialogs();
    void createTabOrder();
    QAction* createAction(const char* Name, const QString& Caption, const QKeySequence& Shortcut,
                          const std::function<void()>& Handler);
    TMainView View();

    void SetControlsEnabled(bool Enabled);
    void ErrorBox(const std::string& Text);
    bool IsCommandShortcut(const QKeyEvent& Key) const;
    bool IsAccessKey(const QKeyEvent& Key) const;
    bool FilesDroppedOnField(QObject* Field, QEvent* Event);
    QPoint CentredOnScreen(const QSize& FrameSize) const;

    TMainPresenter FPresenter;  // every decision, and the conversion driver
    std::unique_ptr<TPositionSettings> FSettings;
    TFramePlacement* FPlacement = nullptr;  // centred when first shown, then the stored position
    bool FActivated = false;       // FormActivate runs on the first activation only
    QPointer<QWidget> FFocusBeforeLock;  // given back when the controls are enabled again
};
