#pragma once
// The ticker window of one trading session: the ticker cache's history of
// the session (the states of the user's orders and the market events that
// fired), newest first, one line per item rendered with the default ticker
// template. Beside the list, the filter tree pane ticks the session's
// instruments whose order states show (at first the window's instruments;
// none given: all of them); market events name no single instrument and
// always show. New items join at the top as the cache hears of them; a
// history answered later, or a change of the ticks, fills the list anew. A
// window without a session shows nothing; a window whose session goes (its
// account disconnected) lets go of it and shows nothing until the account
// connects again, when it takes up the account's new session.
// Window thread only.

#include <QDialog>

#include <memory>
#include <vector>

#include "features/instruments/CheckedStore.h"
#include "features/instruments/InstrumentFilterTree.h"
#include "features/ticker/TickerFields.h"
#include "platform/gui/ImageList.h"
#include "prices/ticker/TickerCache.h"
#include "records/InstLocator.h"
#include "session/SessionHandle.h"

class QTreeWidget;
class QLabel;
class COrdoKitSessions;
struct CInterestContext;
class IMwiMarshaller;
namespace Zentry::ServerConnection
{
class COrdoCollection;
class COrdoSession;
}

class CTickerDlg : public QDialog, public CTickerCache::IListener
{
public:
    static constexpr const wchar_t* kTitle = L"Ticker";
    static constexpr const wchar_t* kNoSessionText = L"No trading session";
    static constexpr const char* kPersistName = "TickerDlg";

    CTickerDlg(CInterestContext* context, Zentry::ServerConnection::COrdoSession* session,
               const std::vector<CInstLocator>& instruments, IMwiMarshaller* marshaller, QWidget* owner);
    ~CTickerDlg() override;

    void OnTickerOrderState(CSessionLocator session, const CTickerCache::COrderStatePtr& state) override;
    void OnTickerMarketEvent(CSessionLocator session, const CMarketEventPtr& event) override;
    void OnTickerHistoryLoaded(CSessionLocator session) override;
    void OnTickerSessionRemoved(CSessionLocator session) override;
    void OnTickerSessionStarted(CSessionLocator session) override;

    // The lines shown, top first.
    std::vector<std::wstring> GetLines() const;
    QTreeWidget& GetList() noexcept { return *m_list; }
    CInstrumentFilterTree& GetFilterPane() noexcept { return m_pane; }
    QLabel& GetFilterStatus() noexcept { return *m_paneStatus; }
    // Fills the list afresh from the cache.
    void Reload();

private:
    // The session while it lives, else null.
    Zentry::ServerConnection::COrdoSession* Session() const noexcept { return m_session.Get(); }
    bool IsOwnSession(CSessionLocator session) const;
    bool Accepts(const CTickerLine& line) const;
    void AddLine(const CTickerLine& line, bool atTop);
    // The session's instruments in the pane, ticked as the store says.
    void FillPane();
    void SetTitle();

    CTickerCache& m_cache;
    Zentry::ServerConnection::COrdoCollection* m_sessions;
    Zentry::ServerConnection::COrdoSessionHandle m_session;
    CSessionLocator m_sessionId;
    std::vector<CInstLocator> m_instruments;
    CSingleMessage m_message;
    std::unique_ptr<COrdoKitSessions> m_kitSessions;
    CheckedStore m_store;
    // Before the pane: its tree lets go of the pictures when it goes.
    gui::CImageList m_images;
    CInstrumentFilterTree m_pane;
    QTreeWidget* m_list = nullptr;
    QLabel* m_status = nullptr;
    // Stands in for the filter tree while it is empty.
    QLabel* m_paneStatus = nullptr;
};
