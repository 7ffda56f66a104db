#include "ui/WndOrdoNotifier.h"

#include <QPointer>

#include "platform/gui/Dialog.h"
#include "platform/gui/OwnerWindow.h"
#include "platform/gui/PropertySheet.h"
#include "session/ComsProgressPackage.h"

namespace
{
template <typename Window> class CClosableDlg : public CWndOrdoNotifier::IClosableDlg
{
public:
    explicit CClosableDlg(Window* window) : m_window(window) {}
    void Close() override
    {
        if (m_window)
            gui::CloseOwnedWindow(*m_window);
    }

private:
    QPointer<Window> m_window;
};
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
