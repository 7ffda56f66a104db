#pragma once
// Keeps a dialog or property sheet that works on one trading-server session
// from outliving it: when the session collection reports that session
// removed (progress code 10), the window is closed with every dialog and
// property sheet it owns, the owned ones first. A modal window's loop is
// ended with Cancel; a modeless one is destroyed.

#include <cstdint>
#include <memory>

#include "session/OrdoCollection.h"
#include "session/ServerSubscriber.h"

class QWidget;
namespace gui
{
class CDialog;
class CPropertySheet;
}

class CWndOrdoNotifier : public Zentry::ServerConnection::COrdoSubscriber
{
public:
    class IClosableDlg
    {
    public:
        virtual ~IClosableDlg() = default;
        virtual void Close() = 0;
    };

    // Subscribes to the collection; the window is not owned.
    CWndOrdoNotifier(Zentry::ServerConnection::COrdoPublisher& sessions, int32_t sessionId, gui::CDialog* dialog);
    CWndOrdoNotifier(Zentry::ServerConnection::COrdoPublisher& sessions, int32_t sessionId,
                     gui::CPropertySheet* sheet);
    CWndOrdoNotifier(const CWndOrdoNotifier&) = delete;
    CWndOrdoNotifier& operator=(const CWndOrdoNotifier&) = delete;
    // Unsubscribes: the window is never touched again.
    ~CWndOrdoNotifier() override;

    // Closes the window when the watched session is removed; true then.
    bool OnConnectionProgress(const CComsProgressPackage& progress) override;

private:
    Zentry::ServerConnection::COrdoPublisher& m_sessions;
    int32_t m_sessionId;
    std::unique_ptr<IClosableDlg> m_closer;
};

