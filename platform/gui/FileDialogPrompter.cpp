#include "platform/gui/FileDialogPrompter.h"

#include <QFileDialog>
#include <QWidget>

#include "platform/gui/QtText.h"

namespace gui
{
bool CFileDialogPrompter::PromptFileName(platform::FileDialogRequest& request)
{
    // A description that names its pattern ("Workbooks (*.ru8)") is the
    // filter as it stands; another gets the extension's pattern.
    QString filter = ToQString(request.filterName);
    if (!request.extension.empty() && !filter.contains('*'))
        filter = (filter.isEmpty() ? ToQString(request.extension) : filter) + " (*" + ToQString(request.extension) + ")";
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
