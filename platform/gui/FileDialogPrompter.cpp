#include "platform/gui/FileDialogPrompter.h"

#include <QFileDialog>
#include <QWidget>

#include "platform/gui/OwnerWindow.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ModalLoops.h"

namespace gui
{
namespace
{
// "Name|pattern|Name|pattern||" as Qt's "Name (pattern);;Name (pattern)"; a
// description that already shows its pattern keeps it as it is, and "*.*"
// matches names without a dot too.
QString QtFilterOf(const std::wstring& platformFilter)
{
    const QStringList parts = ToQString(platformFilter).split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
    {
        if (parts[i].isEmpty())
            break;
        QString pattern = parts[i + 1];
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        pattern.replace(';', ' ');
        QString name = parts[i];
        if (name.contains('('))
            name = name.left(name.indexOf('(')).trimmed();
        filters << name + " (" + pattern + ")";
    }
    return filters.join(QStringLiteral(";;"));
}
}

bool CFileDialogPrompter::PromptFileName(platform::FileDialogRequest& request)
{
    // A description that names its pattern ("Workbooks (*.ru8)") is the
    // filter as it stands; another gets the extension's pattern.
    QString filter = ToQString(request.filterName);
    if (!request.extension.empty() && !filter.contains('*'))
        filter = (filter.isEmpty() ? ToQString(request.extension) : filter) + " (*" + ToQString(request.extension) + ")";
    if (!request.filter.empty())
        filter = QtFilterOf(request.filter);
    QFileDialog dialog(OwnerWindowOf(request.owner), ToQString(request.title), ToQString(request.folder), filter);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save          ? QFileDialog::AnyFile
                       : request.multiSelect ? QFileDialog::ExistingFiles
                                             : QFileDialog::ExistingFile);
    if (request.extension.size() > 1)
        dialog.setDefaultSuffix(ToQString(request.extension.substr(1)));
    if (!request.fileName.empty())
        dialog.selectFile(ToQString(request.fileName));
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    request.fileName = FromQString(dialog.selectedFiles().front());
    request.fileNames.clear();
    for (const QString& file : dialog.selectedFiles())
        request.fileNames.push_back(FromQString(file));
    return true;
}
}
