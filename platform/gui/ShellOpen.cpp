#include "platform/gui/ShellOpen.h"

#include <QProcess>
#include <QRegularExpression>

#include <filesystem>

#include "platform/gui/QtText.h"

namespace gui
{
namespace
{
class CDesktopOpener : public IShellOpener
{
public:
    int Open(const std::wstring& target) override
    {
        if (target.empty())
            return SE_ERR_FNF;
        const QString text = ToQString(target);
        // "scheme:" of two or more letters names an address; anything else
        // is a path on this machine.
        static const QRegularExpression address(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
        if (!address.match(text).hasMatch())
        {
            std::error_code error;
            if (!std::filesystem::exists(std::filesystem::path(target), error))
                return SE_ERR_FNF;
        }
        return QProcess::startDetached(QStringLiteral("xdg-open"), {text}) ? 42 : SE_ERR_NOASSOC;
    }
};

CDesktopOpener g_desktop;
IShellOpener* g_opener = nullptr;
}

IShellOpener* SetShellOpener(IShellOpener* opener)
{
    IShellOpener* previous = g_opener;
    g_opener = opener;
    return previous;
}

int ShellOpen(const std::wstring& target) { return (g_opener ? *g_opener : static_cast<IShellOpener&>(g_desktop)).Open(target); }
}
