#include "ui/WndOrdoNotifier.h"

#include <vector>

#include <QApplication>
#include <QPointer>

#include "platform/gui/Dialog.h"
#include "platform/gui/PropertySheet.h"
#include "session/ComsProgressPackage.h"

namespace
{
void CloseDialog(gui::CDialog& dialog)
{
    QPointer<gui::CDialog> alive(&dialog);
    CloseOwnedWindows(dialog);
    if (!alive)
        return;
    if (dialog.IsModalLoopRunning())
        dialog.EndDialog(gui::IDCANCEL);
    else
        dialog.DestroyWindow();
}

void CloseSheet(gui::CPropertySheet& sheet)
{
    QPointer<gui::CPropertySheet> alive(&sheet);
    CloseOwnedWindows(sheet);
    if (!alive)
        return;
    // A modal sheet's loop ends as its Cancel button would end it; a
    // modeless sheet is closed.
    if (sheet.isModal())
        static_cast<QDialog&>(sheet).reject();
    else
        sheet.close();
}

template <typename Window> class CClosableDlg : public CWndOrdoNotifier::IClosableDlg
{
public:
    explicit CClosableDlg(Window* window) : m_window(window) {}
    void Close() override
    {
        if (m_window)
        {
            if constexpr (std::is_same_v<Window, gui::CDialog>)
                CloseDialog(*m_window);
            else
                CloseSheet(*m_window);
        }
    }

private:
    QPointer<Window> m_window;
};

bool HasAncestor(const QWidget* window, const QWidget* ancestor)
{
    for (const QWidget* parent = window->parentWidget(); parent; parent = parent->parentWidget())
        if (parent == ancestor)
            return true;
    return false;
}
}

void CloseOwnedWindows(QWidget& window)
{
    QWidgetList level;
    if (window.isWindow() || !window.parentWidget())
        level = QApplication::topLevelWidgets();
    else
        for (QObject* child : window.parentWidget()->children())
            if (auto* widget = qobject_cast<QWidget*>(child))
                level.push_back(widget);

    std::vector<QPointer<gui::CDialog>> dialogs;
    std::vector<QPointer<gui::CPropertySheet>> sheets;
    for (QWidget* candidate : level)
    {
        if (candidate == &window || !HasAncestor(candidate, &window))
            continue;
        if (auto* dialog = dynamic_cast<gui::CDialog*>(candidate))
            dialogs.emplace_back(dialog);
        else if (auto* sheet = dynamic_cast<gui::CPropertySheet*>(candidate))
            sheets.emplace_back(sheet);
    }
    for (const auto& dialog : dialogs)
        if (dialog)
            CloseDialog(*dialog);
    for (const auto& sheet : sheets)
        if (sheet)
            CloseSheet(*sheet);
}

CWndOrdoNotifier::CWndOrdoNotifier(Zentry::ServerConnection::COrdoPublisher& sessions, int32_t sessionId,
                                   gui::CDialog* dialog)
    : m_sessions(sessions), m_sessionId(sessionId), m_closer(std::make_unique<CClosableDlg<gui::CDialog>>(dialog))
{
    m_sessions.Subscribe(this);
}

CWndOrdoNotifier::CWndOrdoNotifier(Zentry::ServerConnection::COrdoPublisher& sessions, int32_t sessionId,
                                   gui::CPropertySheet* sheet)
    : m_sessions(sessions), m_sessionId(sessionId),
      m_closer(std::make_unique<CClosableDlg<gui::CPropertySheet>>(sheet))
{
    m_sessions.Subscribe(this);
}

CWndOrdoNotifier::~CWndOrdoNotifier() { m_sessions.Unsubscribe(this); }

bool CWndOrdoNotifier::OnConnectionProgress(const CComsProgressPackage& progress)
{
    if (progress.GetProgressCode() != CComsProgressPackage::SessionRemoved ||
        static_cast<int32_t>(progress.GetOwnerWord()) != m_sessionId)
        return false;
    m_closer->Close();
    return true;
}
