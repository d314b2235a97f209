#pragma once
// TfmAbout: the About window with the program's name, version, copyright,
// author and a link to the web site. Built anew for every showing.

#include <QDialog>
#include <QUrl>

#include <functional>

class QFont;
class QFrame;
class QLabel;
class QPushButton;
class QWindow;

class TfmAbout : public QDialog {
    Q_OBJECT

public:
    explicit TfmAbout(QWidget* Owner);

    // Components of the window design.
    QFrame* paAbout = nullptr;
    QLabel* laProgramName = nullptr;
    QLabel* laVersion = nullptr;
    QLabel* laCopyright = nullptr;
    QLabel* laAuthor = nullptr;
    QLabel* laSite = nullptr;
    QPushButton* btClose = nullptr;

    // Handler of a mouse button pressed on laSite.
    void laSiteMouseDown();

    // Asks the system to open a web address; its result is not examined.
    // Tests replace it to count the requests.
    std::function<void(const QUrl& Address)> OpenUrl;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void createWindow();
    void createPanel();
    QLabel* createLabel(const char* Name, const QString& Text, int Top, const QFont& Font);
    void createSiteLink();
    void createCloseButton();
    void CentreOver(const QWindow& Owner);
};
