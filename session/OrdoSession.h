#pragma once
// The trading-server session: the window side of one logged-in connection to
// a trading server. An account of the maker's kind makes one when it
// connects and deletes it when it disconnects; the session collection keeps
// it under its connector id (the account's id) for as long as it lives.
//
// The session owns everything one server's data needs on the client: the
// trading database, the live price records and the implied-price clients,
// the deal caches, the price and market events caches, the summaries and the
// server time refresher (made by the session factory, since these kinds live
// in the layers above). It runs the start and resume sequences that fill
// them, reacts to internal notifications, follows the settings it depends
// on, and is the door through which window code reaches its server: named
// commands, the price reload and multi-action packages.
//
// Once retired (its account disconnected) the session sends nothing: the
// multi-action packages, named commands, price reloads, focus changes, file
// commands and queries answer the failure "The account has disconnected."
// (QuerySingle throws it), the price front doors open nothing, and no
// notification or progress is queued under its connector id, which a new
// session of the account may hold by then.
//
// Window thread only. Loads and commands block the window thread in queries
// of the connection manager; packages that arrive meanwhile wait in the
// package store.

#include "actions/BaseCallbackAction.h"
#include "actions/DelayedActionMgrEx.h"
#include "actions/MultiActionResults.h"
#include "foundation/DiscriminatedRational.h"
#include "foundation/Exception.h"
#include "foundation/SystemTime.h"
#include "packages/Package.h"
#include "packages/PackageKey.h"
#include "records/UserId.h"
#include "session/ClientPasswordChange.h"
#include "session/PriceSummaryProvider.h"
#include "session/ServerSession.h"
#include "session/SessionMenu.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class CActionTarget;
class CClientCore;
class CClientTradingDB;
class CDealLocator;
class CDealRecord;
class CPriceLocator;
class CDealConfirmAction;
class CDealSummary;
class CDeleteMarketEventsPackage;
class CFireMarketEventPackage;
class CInsertMarketEventsPackage;
class CInstrumentStatusPackage;
class CUpdateMarketEventStatusPackage;
class CInstAttributesDataAction;
class CInstCollection;
class CInstLocator;
class CMultiActionConditioner;
class CZentryInternalNotification;
class CZQRecord;
class IMwiMarshaller;
class CPureORDOQuery;

namespace CoreActionTypes
{
class CBaseAction;
class CMultiActionRecord;
}

namespace Zentry
{
class IUserInterfaceHooks;
}
namespace platform
{
class MemoryStream;
}

namespace Zentry::ServerConnection
{
class COrdoCollection;
class IInstrumentDealObserver;
class IInstrumentSummary;
class IOrdoSessionFactory;
class ISessionDealCache;
class ISessionImpliedPrices;
class ISessionInstrumentDealCache;
class ISessionMarketEventsCache;
class ISessionPriceCache;
class ISessionPriceInvestigator;
class ISessionPriceWindows;
class ISessionSettings;
class ISessionTimeRefresher;
class ISessionTradingDB;
class IZQRecordReg;
struct CSubscriptionSettings;

// The dialog that shows a session's start and resume progress.
class ISessionProgress
{
public:
    virtual ~ISessionProgress() = default;
    virtual void SetText(const std::wstring& text) = 0;
};

class COrdoSession : public CServerSession, public CPriceSummaryProvider
{
public:
    using CDelayedActionMgr = CDelayedActionMgrEx<CBaseCallbackAction, void*>;

    // Time-outs of the session's requests, in milliseconds.
    static constexpr uint32_t kCommandTimeout = 120000;
    static constexpr uint32_t kFileTimeout = 240000;
    static constexpr uint32_t kDisconnectTimeout = 10000;
    // What a session start loads of the trading database.
    static constexpr uint32_t kLoadMask = 0x69FBFF;
    // "USER DISCONNECT" goes to servers from this version word on.
    static constexpr uint32_t kUserDisconnectVersion = 0x08040000;
    // Multi-action packages go to older servers in the legacy envelope.
    static constexpr uint32_t kCurrentEnvelopeVersion = 0x08050000;
    // The server time refresher's period once a session started or resumed.
    static constexpr uint32_t kTimeRefreshPeriod = 60000;

    // Multi-action execution statuses.
    enum : int32_t
    {
        ExecutionSucceeded = 0,
        ExecutionFailed = 1,
        ExecutionServerError = 2,
        ExecutionObstructedByAuction = 3,
    };

    // The demanded password change was not completed.
    class XFailedRequiredPasswordChange : public kx::_std_exception<std::exception>
    {
    public:
        XFailedRequiredPasswordChange() : kx::_std_exception<std::exception>(L"Failed to change password.") {}
    };

    // What the session works with besides its account and collection; none
    // is owned.
    struct CServices
    {
        IOrdoSessionFactory& factory;
        ISessionSettings& settings;
        IUserInterfaceHooks& userInterface;
        // The windows' side of prices and deals; without it the price front
        // doors open nothing and the menus hold only the session's items.
        ISessionPriceWindows* priceWindows = nullptr;
        // The investigation window of a price; without it a price cannot
        // be investigated.
        ISessionPriceInvestigator* investigator = nullptr;
    };

    // The state changes a price's menu asks for.
    enum EStateRequest : int32_t
    {
        // A withdrawn price goes back (restored or reinstated), a price in
        // none of the live states goes firm.
        RestoreOrGoLive = 0,
        Withdraw = 1,
        MakeIndicative = 2,
    };

    // After a password change that the server demanded: the new password
    // (the first entry of the account's pending-change list) becomes the
    // account's and goes to the connector, and the demand is cleared. The
    // password dialog calls it once it changed the password on the server.
    //
    // As the password change of the session's connector ("CHANGE PASSWORD"),
    // a change that worked stores the new password in the account and hands
    // it to the connector.
    class COrdoPasswordChange : public CLocalPasswordChange
    {
    public:
        explicit COrdoPasswordChange(COrdoSession& session);
        void OnPasswordChanged();
        void OnChanged(const std::wstring& newPassword) override;
        COrdoSession& GetSession() const noexcept { return m_session; }

    private:
        COrdoSession& m_session;
    };

    // Makes the session for the account, with the account's id as connector
    // id and the collection's connection manager and package store (the
    // base queues progress 9); then its parts, in order, and the collection
    // is told of it. Throws the collection's XInvalidSession or
    // XSessionExists when the id cannot be added.
    COrdoSession(IServerSessionAccount& account, COrdoCollection& collection, CDelayedActionMgr& delayedActions,
                 const CServices& services);
    COrdoSession(IServerSessionAccount& account, CClientCore& core, CDelayedActionMgr& delayedActions,
                 const CServices& services);
    // Retires the session (unless it was), then takes it apart: the
    // conditioner, the time refresher and the parts.
    ~COrdoSession() override;

    // Replaces the conditioner of outgoing multi-action packages; the old
    // one goes back to the caller.
    std::unique_ptr<CMultiActionConditioner> SetActionConditioner(std::unique_ptr<CMultiActionConditioner> conditioner);

    // The first start, after the account connected: the login step, the
    // subscription (which must start afresh) and the load. Throws
    // kx::_std_exception<std::exception> with the failing step's text ("Could
    // not set connection options" for a refused demanded password change).
    void Start(ISessionProgress& progress, const std::wstring* oldPassword = nullptr);
    // After Start, and after every successful resume: connection progress 11
    // is queued and the connector's reconnect interval becomes the account's.
    void AfterStart();

    // Connection progress reactions (4, 1, 6 and 8).
    virtual bool Resume();
    virtual void ClearStartupPending();
    virtual void StopTimeRefresher();
    virtual void DisconnectAccountUnlessStarting();
    // When connected, the server's time is queried at once.
    void RefreshTimeNow();
    // Always true.
    virtual bool HandleInternalNotification(const CZentryInternalNotification& notification);
    virtual void DisconnectAccount();

    // The prices-loaded flag: set while prices are (re)loaded.
    virtual void SetPricesLoaded(bool loaded);
    virtual bool ArePricesLoaded() const;
    virtual bool ArePricesReloaded() const;

    // Accessors.
    COrdoCollection& GetCollection() const noexcept;
    ISessionTradingDB& GetSessionTradingDB() const noexcept;
    CClientTradingDB& GetTradingDB() const;
    virtual const CInstCollection* GetInstCollection() const;
    virtual const IZQRecordReg& GetRecordReg() const;
    IZQRecordReg& GetRecordReg();
    ISessionImpliedPrices& GetImpliedPrices() const noexcept;
    ISessionPriceCache* GetPriceCache() const noexcept;
    ISessionInstrumentDealCache* GetInstrumentDealCache() const noexcept;
    // The empty cache until a start loaded one.
    ISessionMarketEventsCache& GetMarketEventsCache() const noexcept;
    // Side 1: the deleted deals; any other: the live deals.
    ISessionDealCache& GetDealCache(int32_t side) const noexcept;
    virtual CSystemTime GetServerTime() const;
    IUserInterfaceHooks& GetUserInterface() const noexcept { return m_services.userInterface; }
    ISessionSettings& GetSettings() const noexcept { return m_services.settings; }

    // The logged-in user.
    bool IsBrokerUser() const;
    virtual bool IsTraderUser() const;
    int32_t GetUserCompanyId() const;
    int32_t GetUserId() const;
    // Brokers and System Administrators act for a company in focus, others
    // for themselves.
    int32_t GetCompanyInFocus() const;
    CUserId GetTraderInFocus() const;
    bool HasCompanyInFocus() const;
    // Above 0, or one of the two special company ids.
    static bool IsValidCompanyId(int32_t companyId) noexcept;
    // Above 0, or one of the three special user ids.
    static bool IsValidUserId(int32_t userId) noexcept;

    // Changes the company and trader in focus: the server is told, the
    // account's links follow, notification 5 (company changed) or 6 (only
    // the trader) is queued and the prices are reloaded (a failed reload
    // throws its text). False with the error text when the server refused;
    // an unchanged pair does nothing.
    bool SetFocus(const CUserId& focus, std::wstring& error);

    // The instrument tests, by the engine type of the instrument's
    // transaction-engine instance (3 auto-matching, 6 price priority FIFO).
    bool IsFifoEngineInstrument(const CInstLocator& instrument) const;
    bool IsMatchingEngineInstrument(const CInstLocator& instrument) const;
    bool CanTradeInstrument(const CInstLocator& instrument) const;
    bool CanDeal(const CInstLocator& instrument) const;
    // False without an engine instance.
    bool GetEngineType(const CInstLocator& instrument, int32_t& type) const;

    // The price summaries of the windows that observe an instrument.
    void AddObserver(IPriceSummaryObserver& observer, const CInstLocator& instrument) override;
    void RemoveObserver(IPriceSummaryObserver& observer, const CInstLocator& instrument) override;
    const CPriceSummary* GetPriceSummary(const CInstLocator& instrument) const override;

    // Hooks of the server-action route.
    virtual bool ApplyDeal(const CDealConfirmAction& deal);
    // A deal change to both deal caches, the deleted one first; true when
    // both took it.
    bool ApplyDealChange(const CDealRecord& change);
    virtual bool RecordDealSummary(const CDealSummary& summary);
    virtual IInstrumentSummary* FindInstrumentSummary(const CInstLocator& instrument);
    // Keeps the attribute record under its instrument's locator: after the
    // action section's version byte and base part comes the instrument
    // locator in its blob form, and the rest is the record's value block; a
    // record without a value block removes the instrument's entry. A record
    // that does not read so is not kept. Always true.
    virtual bool ApplyInstrumentAttributes(const CInstAttributesDataAction& attributes);
    // The instrument of an attribute record and where its value block
    // starts; false when the record does not read so.
    static bool ReadInstAttributesLocator(const CInstAttributesDataAction& attributes, CInstLocator& locator,
                                          size_t& valuesStart);
    // The value block of the instrument's attribute record, or null.
    const std::vector<uint8_t>* FindInstrumentAttributes(const CInstLocator& instrument) const;
    void UpdatePriceSummary(const CZQRecord& record);
    // The same for a replaced price (either locator's summary) and a removed
    // one.
    void ReplacePriceSummary(const CZQRecord& previous, const CZQRecord& record);
    void RemovePriceSummary(const CZQRecord& record);
    // The trading database takes the package's instrument states; true.
    bool ApplyInstrumentStatus(const CInstrumentStatusPackage& package);
    // A fired market event, in this order: the trading database changes the
    // states of its targets; an internal event's new day clears the
    // session's deal summaries; the implied prices are marked for
    // recalculation. True.
    bool ApplyMarketEventsPackage(const CFireMarketEventPackage& package);
    // Pushed inserts, deletes and status changes go to the market events
    // cache element by element; true.
    bool ForwardToMarketEventsCache(const CInsertMarketEventsPackage& package);
    bool ForwardToMarketEventsCache(const CDeleteMarketEventsPackage& package);
    bool ForwardToMarketEventsCache(const CUpdateMarketEventStatusPackage& package);
    void OnPriceInserted(const CZQRecord& record);
    // previous: null when the update carried none.
    void OnPriceUpdated(const CZQRecord* previous, const CZQRecord& record);
    bool ApplyServerImpliedInsert(const CoreActionTypes::CBaseAction& action);
    bool ApplyServerImpliedDelete(const CoreActionTypes::CBaseAction& action);
    bool ComparePricesTieBreak(const CZQRecord& first, const CZQRecord& second) const;
    // A deal on a price, implied or not, by the engine's deal allocation;
    // used by the basket and the deal entry.
    using CQuantity = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CQuantityTag>;
    void DealOnImpliedPrice(const CZQRecord& price, const CQuantity& quantity, const CActionTarget& target,
                            CoreActionTypes::CMultiActionRecord& package, bool nameEveryPrice);

    // The session's instrument subscription settings; null while none are
    // known.
    virtual const CSubscriptionSettings* GetSubscriptionSettings() const { return nullptr; }

    // Multi-action packages. The package is the session's: it is always
    // released before the call returns. See the .cpp for the statuses.
    bool ExecuteActions(boost::intrusive_ptr<CoreActionTypes::CMultiActionRecord> package, std::wstring& text,
                        boost::intrusive_ptr<CMultiActionResults>& results, int32_t& status);
    // True only when the server executed every action.
    bool TryExecuteActions(boost::intrusive_ptr<CoreActionTypes::CMultiActionRecord> package, std::wstring& text);

    // Sends the package as a single query on the connector and waits at
    // most 120000 ms for exactly one reply of the kind, which it answers.
    // Throws kx::_std_exception<std::exception> with the failure's text:
    // "Failed to communicate with server" when no query could be made, the
    // server's text when it refused, "The server did not send a result in
    // response to a query that demands one." when no reply of the kind came,
    // else the connection's text ("Client timeout during query.").
    CorePackageTypes::CPackagePtr QuerySingle(CorePackageTypes::CPackage& package,
                                              CorePackageTypes::PackageKey replyKind);
    template <typename T> boost::intrusive_ptr<T> QuerySingle(CorePackageTypes::CPackage& package)
    {
        const CorePackageTypes::CPackagePtr reply = QuerySingle(package, T::Key());
        auto* typed = dynamic_cast<T*>(reply.get());
        if (!typed)
            throw kx::_std_exception<std::exception>(kNoReplyText);
        return boost::intrusive_ptr<T>(typed);
    }
    static constexpr const wchar_t* kNoReplyText =
        L"The server did not send a result in response to a query that demands one.";

    // Named commands.
    // Runs the query on the connector; true when its handshake said
    // "executed ok", else the error text is the handshake's text or "Unable
    // to contact server".
    bool RunCommand(CPureORDOQuery& query, std::wstring& error);
    // "SET USER PROFILE" with the settings "RemovePrices" and
    // "WithholdPrices"; only while connected.
    bool SendUserProfile();
    // "SET TRADING COMPANY IN FOCUS"; "The operation failed" when the server
    // gave no text.
    bool SetTradingCompanyInFocus(const CUserId& focus, std::wstring& error);
    // "GET ALL PRICES": the registry is emptied and filled afresh through
    // the package store; "The operation failed" when the query gave no text.
    bool ReloadPrices(std::wstring& error);
    // Loads the instrument properties again (the parts the trading database
    // names); the windows hear of the change. A failed load keeps the
    // properties held and throws with its text; it asks for no other load.
    void ReloadInstrumentProperties();
    // "CONNECT UPSTREAM ACCOUNT" and "DISCONNECT UPSTREAM ACCOUNT" for the
    // user.
    bool ConnectUpstreamAccount(int32_t upstreamAccountId, std::wstring& error);
    bool DisconnectUpstreamAccount(int32_t upstreamAccountId, std::wstring& error);
    // File commands: the file the server sends is written into the file,
    // which is then read from its start. A workbook path that is empty or
    // "/" asks for the home page.
    bool GetHomePage(platform::MemoryStream& file, std::wstring& error);
    bool GetServerWorkbook(const std::wstring& path, platform::MemoryStream& file, std::wstring& error);

    // The user's own prices. All: every trader's of the company in focus
    // (brokers) or of the user's company (traders); else the user's. Delete
    // removes them, else their live states are withdrawn. False with
    // "<account>: <why>" when the server did not execute it.
    bool WithdrawOrDeleteOwnPrices(bool all, bool remove, std::wstring& error);
    // The same for the company and users given (ids that are not valid add
    // no criterion): one matcher action per transaction engine, executed
    // independently.
    bool WithdrawOrDeletePricesByMatcher(int32_t companyId, int32_t firstUserId, int32_t secondUserId, bool remove,
                                         std::wstring& error);
    bool WithdrawOrDeletePrices(int32_t companyId, int32_t firstUserId, int32_t secondUserId, bool remove,
                                std::wstring& error)
    {
        return WithdrawOrDeletePricesByMatcher(companyId, firstUserId, secondUserId, remove, error);
    }
    // Moves the prices of the company and trader on each listed instrument
    // in the price states given (and on one side for match type 1 or 2) to
    // the update value, in one package.
    bool UpdatePricesByMatcher(int32_t companyId, int32_t traderId, const std::vector<uint32_t>& instrumentIds,
                               uint32_t updateValue, uint32_t priceStates, int32_t matchType, std::wstring& error);
    // A held price of the registry is released locally: an update of it
    // without its hold goes into the package store as if from the server.
    void ReleaseHiddenPrice(const CPriceLocator& price);

    // Price front doors, through the window-side price: action code 0 adds a
    // price, 1 updates it, 2 deletes it without a dialog, 3 adds one
    // prefilled from the existing order; false for any other code and for a
    // code the price does not allow.
    bool DoPriceAction(const CInstLocator& instrument, int32_t side, int32_t code, void* dialog, const void* defaults);
    bool DoPriceAction(const CZQRecord& price, int32_t code, void* dialog, const void* defaults);
    bool RequestPriceState(const CZQRecord& price, void* dialog, EStateRequest request);
    // The trade entry points of the price cells and shortcuts. Quantity mode
    // from a price: a price priority FIFO instrument's price opens the price
    // entry for a new order (never for a hidden price), others the trade
    // dialog; false without an engine.
    bool TradeQuantity(const CZQRecord& price, void* dialog, uint32_t flag);
    // Quantity mode on an instrument side with an engine other than FIFO.
    bool TradeQuantityAt(const CInstLocator& instrument, int32_t side, void* dialog);
    // Order mode, whatever the engine.
    bool TradeOrder(const CZQRecord& price, void* dialog, uint32_t flag);
    bool TradeOrderAt(const CInstLocator& instrument, int32_t side, void* dialog);
    // The first price of the side, in price order, that the company in focus
    // may act on; null when none.
    const CZQRecord* FindPriceForCompanyInFocus(const CInstLocator& instrument, int32_t side);
    // The price's investigation window over the parent, through the window
    // marshaller; false when none opened.
    bool InvestigatePrice(IMwiMarshaller* marshaller, const CZQRecord& price, void* parent);

    // Context menus: the instrument's items, a price's, and those of a price
    // cell without a price.
    void AddInstrumentMenuItems(const CInstLocator& instrument, int32_t side, CSessionMenu& menu, bool reduced,
                                uint32_t favouritesValue);
    void AddPriceMenuItems(const CZQRecord& price, CSessionMenu& menu, bool shortForm, uint32_t favouritesValue);
    void AddInstrumentCellMenuItems(const CInstLocator& instrument, int32_t side, CSessionMenu& menu, bool reduced,
                                    uint32_t favouritesValue);

    // Deals. The deals of one instrument are fetched once; the observer is
    // registered with the per-instrument deal cache when they are there.
    void RequestInstrumentDeals(const CInstLocator& instrument, IInstrumentDealObserver& observer);
    // Side 1: among the deleted deals; else among the live ones.
    std::shared_ptr<const CDealRecord> FindDeal(const CDealLocator& key, int32_t side) const;

protected:
    // The session's parts, made in order by its factory.
    class COrdoSession_Impl;

    // The share of the retirement: "USER DISCONNECT" goes to a connected
    // server of version 0x08040000 or later (waiting at most 10000 ms), the
    // collection forgets the session (its subscribers hear of the removal),
    // and the time refresher stops with its callbacks.
    void OnRetire() override;

private:
    bool RunPriceAction(const CInstLocator& instrument, int32_t side, const CZQRecord* record, int32_t code,
                        void* dialog, const void* defaults);
    void LoginStep(ISessionProgress& progress, const std::wstring* oldPassword);
    void Load();
    bool RestoreCompanyInFocus();
    void ResetPriceSummaries();
    void CheckServerTime();
    void QueueNotification(uint32_t type);
    void QueueProgress(int32_t code);

    CServices m_services;
    CDelayedActionMgr& m_delayedActions;
    bool m_pricesLoaded = false;
    bool m_reloadPending = false;
    // A resume runs its login step; a login meanwhile asks it to run again.
    bool m_resuming = false;
    bool m_loginAgain = false;
    struct CResumeScope
    {
        explicit CResumeScope(COrdoSession& session) : m_session(session) { m_session.m_resuming = true; }
        ~CResumeScope() { m_session.m_resuming = false; }
        CResumeScope(const CResumeScope&) = delete;
        CResumeScope& operator=(const CResumeScope&) = delete;
        COrdoSession& m_session;
    };
    std::unique_ptr<CMultiActionConditioner> m_conditioner;
    std::unique_ptr<COrdoSession_Impl> m_impl;
    std::unique_ptr<ISessionTimeRefresher> m_timeRefresher;
};

// Withdraws or deletes the own prices on every connected session of a
// trading user (company types 1, 2, 5 and 6), in the collection's order.
// False when any failed or was not connected; the error text then starts
// "Could not withdraw prices from one or more servers:" (or "delete") and
// has one "\n   * " line per such session.
bool WithdrawOrDeleteOwnPricesOnAllSessions(COrdoCollection& sessions, bool all, bool remove, std::wstring& error);
}
