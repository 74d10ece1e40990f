#include "dialogs/fill/FillPictureChoice.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "document/TrevoltDoc.h"
#include "support/PathName.h"

QString PictureFileFilter() {
    QStringList patterns;
    for (const std::wstring& extension : PictureFileExtensions())
        patterns << QStringLiteral("*.") + QString::fromStdWString(extension);
    return QStringLiteral("All Picture Files (%1)").arg(patterns.join(QLatin1Char(' ')));
}

bool ChooseFillPicture(QWidget* owner, std::wstring& path) {
    const QFileInfo current(QString::fromStdString(NativePath(path)));
    QFileDialog dialog(owner, QStringLiteral("Open Picture"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(PictureFileFilter());
    if (!path.empty() && current.dir().exists()) {
        dialog.setDirectory(current.dir());
        dialog.selectFile(current.fileName());
    } else {
        dialog.setDirectory(QDir::home());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    path = FromNativePath(dialog.selectedFiles().front().toStdString());
    return true;
}
