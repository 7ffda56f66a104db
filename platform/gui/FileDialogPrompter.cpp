#include "platform/gui/FileDialogPrompter.h"

#include <QFileDialog>
#include <QWidget>

#include "platform/gui/QtText.h"

namespace gui
{
bool CFileDialogPrompter::PromptFileName(platform::FileDialogRequest& request)
{
    QString filter;
    if (!request.extension.empty())
        filter = ToQString(request.filterName.empty() ? request.extension : request.filterName) + " (*" +
                 ToQString(request.extension) + ")";
    QFileDialog dialog(static_cast<QWidget*>(request.owner), ToQString(request.title), QString(), filter);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (request.extension.size() > 1)
        dialog.setDefaultSuffix(ToQString(request.extension.substr(1)));
    if (!request.fileName.empty())
        dialog.selectFile(ToQString(request.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    request.fileName = FromQString(dialog.selectedFiles().front());
    return true;
}
}
