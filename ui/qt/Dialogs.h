#pragma once
// The window's modal helpers: the error box and the two file dialogs.
// Tests cannot click through real modal windows, so each helper has a small
// seam: a recorder that receives error texts instead of a box, and a "next
// file name" that a dialog returns instead of showing itself.

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

class TMessageBox {
public:
    // The modal error box: title "Error", error icon, one OK button.
    static void Error(QWidget* Parent, const QString& Text);

    // Test seam: while a recorder is set, Error hands it the text and shows nothing.
    using TRecorder = std::function<void(const QString& Text)>;
    static void SetRecorder(TRecorder Recorder);
};

// A file dialog that keeps its settings between showings, like a dialog
// component placed on a form: title, one filter, default suffix, and the name
// last chosen, which the next showing offers again.
class TFileDialog : public QObject {
    Q_OBJECT

public:
    enum class TKind { Open, Save };

    TFileDialog(TKind Kind, const QString& Name, QObject* Parent);

    // Shows the dialog modally. True when the user chose a name; it is then in FileName.
    bool Execute(QWidget* Parent);

    QString Title;
    QString Filter;         // one filter, e.g. "Sony SRE Files (*.sre)"
    QString DefaultSuffix;  // added to a name typed without one, e.g. "sre"
    QString FileName;       // the name last chosen; offered at the next showing

    // Test seam: the next Execute of any file dialog returns this name without
    // showing; an empty name stands for Cancel.
    static void SetNextFileName(const QString& Name);

private:
    TKind FKind;
    static std::optional<QString> FNextFileName;
};
