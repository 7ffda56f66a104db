#include "app/shell/HelpWindow.h"

#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include "app/shell/HtmlPopupWnd.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ShellOpen.h"

namespace
{
constexpr int kShown = 42;
constexpr int kWidth = 720;
constexpr int kHeight = 600;

QPointer<CHelpWindow> g_helpWindow;

bool IsHtmlFile(const QFileInfo& file)
{
    const QString suffix = file.suffix().toLower();
    return file.isFile() && (suffix == QStringLiteral("html") || suffix == QStringLiteral("htm"));
}

// The HTML file and section a document names: "path#section" when the path
// before the last "#" is an HTML file and the whole text is none.
bool SplitHelpDocument(const std::wstring& document, QFileInfo& file, QString& section)
{
    const QString text = gui::ToQString(document);
    file = QFileInfo(text);
    section.clear();
    if (IsHtmlFile(file))
        return true;
    const qsizetype hash = text.lastIndexOf(QLatin1Char('#'));
    if (hash <= 0)
        return false;
    file = QFileInfo(text.left(hash));
    section = text.mid(hash + 1);
    return IsHtmlFile(file);
}
}

CHelpWindow::CHelpWindow(QWidget* owner) : QTextBrowser(owner)
{
    setWindowFlag(Qt::Window, true);
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowTitle(gui::ToQString(platform::GetApplicationTitle() + L" Help"));
    resize(kWidth, kHeight);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        const QUrl target = source().resolved(link);
        if (target.isLocalFile() && IsHtmlFile(QFileInfo(target.toLocalFile())))
            setSource(target);
        else if (const std::wstring address = gui::FromQString(target.toString()); IsWebPageAddress(address))
            gui::ShellOpen(address);
    });
}

CHelpWindow* CHelpWindow::Current() { return g_helpWindow.data(); }

CHelpWindow* CHelpWindow::ShowDocument(const std::wstring& document, QWidget* owner)
{
    QFileInfo file;
    QString section;
    if (!SplitHelpDocument(document, file, section))
        return nullptr;
    // The window belongs to the owner's window, so that it takes input while
    // a modal dialog (the login) asked for it.
    QWidget* parent = owner ? owner->window() : nullptr;
    if (!g_helpWindow)
        g_helpWindow = new CHelpWindow(parent);
    else if (g_helpWindow->parentWidget() != parent)
        g_helpWindow->setParent(parent, g_helpWindow->windowFlags());
    QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
    if (!section.isEmpty())
        url.setFragment(section);
    g_helpWindow->setSource(url);
    g_helpWindow->show();
    g_helpWindow->raise();
    g_helpWindow->activateWindow();
    return g_helpWindow.data();
}

int OpenHelpDocument(const std::wstring& document, QWidget* owner)
{
    if (CHelpWindow::ShowDocument(document, owner))
        return kShown;
    return gui::ShellOpen(document);
}
