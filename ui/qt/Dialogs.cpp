#include "Dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

#include <utility>

namespace {

TMessageBox::TRecorder& Recorder()
{
    static TMessageBox::TRecorder Installed;
    return Installed;
}

}  // namespace

void TMessageBox::Error(QWidget* Parent, const QString& Text)
{
    if (Recorder()) {
        Recorder()(Text);
        return;
    }
    QMessageBox Box(QMessageBox::Critical, QStringLiteral("Error"), Text, QMessageBox::Ok, Parent);
    Box.exec();
}

void TMessageBox::SetRecorder(TRecorder NewRecorder)
{
    Recorder() = std::move(NewRecorder);
}

std::optional<QString> TFileDialog::FNextFileName;

TFileDialog::TFileDialog(TKind Kind, const QString& Name, QObject* Parent)
    : QObject(Parent), FKind(Kind)
{
    setObjectName(Name);
}

void TFileDialog::SetNextFileName(const QString& Name)
{
    FNextFileName = Name;
}

bool TFileDialog::Execute(QWidget* Parent)
{
    QString Chosen;
    if (FNextFileName) {
        Chosen = *std::exchange(FNextFileName, std::nullopt);
    } else {
        QFileDialog Dialog(Parent, Title, QString(), Filter);
        Dialog.setObjectName(objectName());
        Dialog.setAcceptMode(FKind == TKind::Open ? QFileDialog::AcceptOpen
                                                  : QFileDialog::AcceptSave);
        // Any name is accepted: whether the input exists is the detection's business.
        Dialog.setFileMode(QFileDialog::AnyFile);
        Dialog.setDefaultSuffix(DefaultSuffix);
        if (!FileName.isEmpty())
            Dialog.selectFile(FileName);
        if (Dialog.exec() == QDialog::Accepted)
            Chosen = Dialog.selectedFiles().value(0);
    }
    if (Chosen.isEmpty())
        return false;
    FileName = Chosen;
    return true;
}
