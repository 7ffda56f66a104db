#include "session/OrdoSession.h"

#include "NetUtils/HandShakePackage.h"
#include "actions/DealConfirmAction.h"
#include "actions/DealSummary.h"
#include "actions/InstAttributesDataAction.h"
#include "actions/MultiActionConditioner.h"
#include "actions/MultiActionRecord.h"
#include "packages/EngineInstanceRecord.h"
#include "packages/FireMarketEventPackage.h"
#include "packages/GetDealsForInstPackage.h"
#include "packages/GetDealsResultsPackage.h"
#include "packages/InstrumentStatusPackages.h"
#include "packages/MarketEventClient.h"
#include "packages/MarketEventPackages.h"
#include "packages/TSCommand.h"
#include "platform/framework/Archive.h"
#include "platform/files/ResourcePackage.h"
#include "records/BlobField.h"
#include "records/DealRecord.h"
#include "records/InstLocator.h"
#include "records/ZQRecord.h"
#include "session/ClientConnection.h"
#include "session/ClientConnectionMgr.h"
#include "session/ClientCore.h"
#include "session/ClientPackageStorage.h"
#include "session/ComsProgressPackage.h"
#include "session/GetFileQuery.h"
#include "session/InstrumentSummary.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSessionFactory.h"
#include "session/QuerySingle2Q.h"
#include "session/ServerSessionAccount.h"
#include "session/SessionCaches.h"
#include "session/SingleQueryTemplate.h"
#include "session/SessionImpliedPrices.h"
#include "session/SessionSettings.h"
#include "session/SessionTradingDB.h"
#include "session/UserInterfaceHooks.h"
#include "session/ZQRecordReg.h"
#include "session/ZentryInternalNotification.h"

#include <cmath>
#include <map>
#include <set>

namespace Zentry::ServerConnection
{
namespace
{
// The resource string that names the kind of server in progress texts.
constexpr uint32_t kServerKindString = 24503;
// The wait dialog shown while a session resumes.
constexpr uint32_t kWaitDialogTemplate = 10115;
// Engine types.
constexpr int32_t kAutoMatchingEngine = 3;
constexpr int32_t kFifoEngine = 6;
// A deal record marked deleted (first flag word).
constexpr uint32_t kDeletedDealFlag = 0x2000;

// Whether the deal belongs in the instrument deal cache: one neither deleted
// nor awaiting confirmation; any other leaves it.
bool IsInstrumentCacheDeal(const CDealRecord& deal)
{
    return !deal.HasFlags(kDeletedDealFlag, 0) && deal.GetChangeKind() != DealChangeDelete &&
           !deal.IsAwaitingConfirmation();
}

std::wstring LoadServerKindText()
{
    std::wstring text;
    const auto package = platform::GetResourcePackage();
    if (!package || !package->LoadString(kServerKindString, text))
        text.clear();
    return text;
}

[[noreturn]] void Throw(const std::wstring& text)
{
    throw kx::_std_exception<std::exception>(text);
}

// Progress shown nowhere.
class CNoProgress : public ISessionProgress
{
public:
    void SetText(const std::wstring&) override {}
};

// The session's own walk of a fired internal market event: a new trading day
// clears the deal summaries the server pushed; nothing else concerns it.
class CNewDayClient : public CMarketEventClient
{
public:
    using CSummaries = std::map<CInstLocator, std::unique_ptr<IInstrumentSummary>>;

    explicit CNewDayClient(CSummaries& summaries) noexcept : m_summaries(summaries) {}

    void OnEventBegin(const CMarketEvent&) override {}
    void OnEventEnd(const CMarketEvent&) override {}
    void OnSendMessage(const CMarketEventTargets&, const std::wstring&) override {}
    void OnSetInstrumentStatus(const CMarketEventTargets&, uint32_t, const std::wstring&) override {}
    void OnSetAuctionInProgress(const CMarketEventTargets&, bool) override {}
    void OnNewDay(const CMarketEventTargets&) override { m_summaries.clear(); }
    void OnSetOverriddenStatus(const CMarketEventTargets&, uint32_t, const std::wstring&) override {}
    void OnStartAuction(const CMarketEventTargets&, int32_t) override {}
    void OnTransitionSession(int32_t, int32_t) override {}
    void OnRevert(const CMarketEventTargets&) override {}
    void OnPriceAction(const CMarketEventTargets&, int32_t) override {}

private:
    CSummaries& m_summaries;
};

// A named command with the plain query that sends it.
class CCommandQuery : public CPureORDOQuery
{
public:
    CCommandQuery(const std::wstring& command, uint32_t timeoutMs)
        : CPureORDOQuery(timeoutMs), m_command(CorePackageTypes::AdoptPackage(new CorePackageTypes::CTSCommand(command)))
    {
        SetPackage(m_command.get());
    }
    CorePackageTypes::CTSCommand& Command() noexcept { return *m_command; }

private:
    boost::intrusive_ptr<CorePackageTypes::CTSCommand> m_command;
};
}

// The parts of the session, made in order by the factory; the collection is
// told of the session once they exist.
class COrdoSession::COrdoSession_Impl : public ISessionSettingsListener
{
public:
    COrdoSession_Impl(COrdoCollection& owner, COrdoSession& owning, IOrdoSessionFactory& partsFactory,
                      ISessionSettings& sessionSettings)
        : collection(owner), session(owning), factory(partsFactory), settings(sessionSettings),
          tradingDB(factory.MakeTradingDB()), liveDeals(factory.MakeDealCache(0)),
          deletedDeals(factory.MakeDealCache(1)), registry(factory.MakeRecordReg(*tradingDB)),
          priceSummaries(factory.MakePriceSummaries()), marketEvents(factory.MakeMarketEventsCache(nullptr)),
          implied(factory.MakeImpliedPrices(*tradingDB, *registry, session))
    {
        if (!marketEvents)
            throw std::logic_error("the session factory made no market events cache");
        collection.AddSession(session);
        settings.AddListener(ISessionSettings::ImpliedPriceOptions, *this);
        settings.AddListener(ISessionSettings::GeneralOptions, *this);
        implied->Configure(settings.GetCalsDepth(), settings.GetGenerateFromIndicativePrices(), false);
    }

    ~COrdoSession_Impl() override
    {
        LeaveCollection();
        registry->Clear();
    }

    // The collection tells its listeners that the session goes while the
    // session is still whole: they may still read its parts (a deal window
    // refills its company list from the sessions that remain).
    void LeaveCollection()
    {
        if (left)
            return;
        left = true;
        settings.RemoveListener(ISessionSettings::GeneralOptions, *this);
        settings.RemoveListener(ISessionSettings::ImpliedPriceOptions, *this);
        collection.RemoveSession(session);
    }

    COrdoSession_Impl(const COrdoSession_Impl&) = delete;
    COrdoSession_Impl& operator=(const COrdoSession_Impl&) = delete;

    void OnSettingsChanged(int32_t kind) override
    {
        if (kind == ISessionSettings::ImpliedPriceOptions)
            implied->Configure(settings.GetCalsDepth(), settings.GetGenerateFromIndicativePrices(), true);
        else if (kind == ISessionSettings::GeneralOptions)
            session.SendUserProfile();
    }

    COrdoCollection& collection;
    COrdoSession& session;
    IOrdoSessionFactory& factory;
    ISessionSettings& settings;
    std::unique_ptr<ISessionTradingDB> tradingDB;
    std::unique_ptr<ISessionDealCache> liveDeals;
    std::unique_ptr<ISessionDealCache> deletedDeals;
    std::unique_ptr<IZQRecordReg> registry;
    std::map<CInstLocator, std::unique_ptr<IInstrumentSummary>> instrumentSummaries;
    std::map<CInstLocator, std::vector<uint8_t>> instrumentAttributes;
    std::unique_ptr<ISessionPriceSummaries> priceSummaries;
    CUserId focus = CUserId::Null;
    std::unique_ptr<ISessionMarketEventsCache> marketEvents;
    std::unique_ptr<ISessionImpliedPrices> implied;
    bool startupPending = true;
    std::unique_ptr<ISessionPriceCache> priceCache;
    std::unique_ptr<ISessionInstrumentDealCache> instrumentDeals;
    std::set<CInstLocator> fetchedDeals;
    bool pricesReloaded = false;
    bool left = false;
};

COrdoSession::COrdoPasswordChange::COrdoPasswordChange(COrdoSession& session)
    : CLocalPasswordChange(session.GetQuerier(), session.GetConnectorId()), m_session(session)
{
}

void COrdoSession::COrdoPasswordChange::OnChanged(const std::wstring& newPassword)
{
    IServerSessionAccount& account = m_session.GetAccount();
    account.SetPassword(newPassword);
    account.ApplyPassword(m_session.GetConnectionMgr(), m_session.GetConnectorId());
}

void COrdoSession::COrdoPasswordChange::OnPasswordChanged()
{
    // Nothing of a session whose account went reaches the account or the
    // connector, which may be another session's by now.
    if (m_session.IsRetired())
        return;
    IServerSessionAccount& account = m_session.GetAccount();
    std::wstring password;
    if (account.TakeFirstPendingChange(password))
        account.SetPassword(password);
    account.ApplyPassword(m_session.GetConnectionMgr(), m_session.GetConnectorId());
    m_session.ClearPasswordChangeDemanded();
}

COrdoSession::COrdoSession(IServerSessionAccount& account, COrdoCollection& collection,
                           CDelayedActionMgr& delayedActions, const CServices& services)
    : CServerSession(account, CSessionLocator(account.GetId()), collection.GetConnectionMgr(),
                     collection.GetPackageStore()),
      m_services(services), m_delayedActions(delayedActions)
{
    m_timeRefresher =
        services.factory.MakeTimeRefresher(GetPackageStore(), delayedActions, GetConnectionMgr(), GetConnectorId());
    m_impl = std::make_unique<COrdoSession_Impl>(collection, *this, services.factory, services.settings);
    // A refused push is answered by a load after the package in hand, on
    // this session only.
    m_impl->tradingDB->SetPropertiesReloadRequest(
        [this] { QueueNotification(CZentryInternalNotification::PropertiesReloadRequested); });
}

COrdoSession::COrdoSession(IServerSessionAccount& account, CClientCore& core, CDelayedActionMgr& delayedActions,
                           const CServices& services)
    : COrdoSession(account, core.GetSessionCollection(), delayedActions, services)
{
}

COrdoSession::~COrdoSession()
{
    Retire();
    // The conditioner may read the trading database: it goes first.
    m_conditioner.reset();
    m_timeRefresher.reset();
    m_impl.reset();
}

void COrdoSession::OnRetire()
{
    // The server hears the farewell before the connector goes; nothing else
    // is sent from now on.
    if (IsConnectorUp() && m_impl->tradingDB->GetServerVersionWord() >= kUserDisconnectVersion)
    {
        CCommandQuery disconnect(L"USER DISCONNECT", kDisconnectTimeout);
        try
        {
            GetConnectionMgr().Query(GetConnectorId(), disconnect);
        }
        catch (const ClientConnection::XBadConnector&)
        {
        }
    }
    m_impl->LeaveCollection();
    m_timeRefresher->Stop();
}

std::unique_ptr<CMultiActionConditioner>
COrdoSession::SetActionConditioner(std::unique_ptr<CMultiActionConditioner> conditioner)
{
    std::swap(conditioner, m_conditioner);
    return conditioner;
}

// Start, load and resume.

void COrdoSession::Start(ISessionProgress& progress, const std::wstring* oldPassword)
{
    try
    {
        LoginStep(progress, oldPassword);
    }
    catch (const XFailedRequiredPasswordChange&)
    {
        Throw(L"Could not set connection options");
    }
    // The account may have disconnected while the password was changed.
    if (IsRetired())
        Throw(kDisconnectedText);
    if (GetConnectionMgr().Subscribe(GetConnectorId(), 1) != 4)
        Throw(L"Could not subscribe to server");
    Load();
}

void COrdoSession::LoginStep(ISessionProgress& progress, const std::wstring* oldPassword)
{
    if (IsRetired())
        return;
    progress.SetText(L"Retrieving data for " + GetAccount().GetName() + L" (" + LoadServerKindText() + L" on " +
                     GetDescription() + L")...");
    SendUserProfile();
    if (IsPasswordChangeDemanded() &&
        !m_services.userInterface.RunChangePasswordDialog(progress, *this, oldPassword ? *oldPassword : std::wstring(),
                                                          true))
    {
        // The account disconnected while the dialog was up: that, not the
        // password, ended the login.
        if (IsRetired())
            Throw(kDisconnectedText);
        throw XFailedRequiredPasswordChange();
    }
}

void COrdoSession::Load()
{
    m_pricesLoaded = true;
    ResetPriceSummaries();

    m_impl->tradingDB->Clear();
    m_impl->priceSummaries->Reset();
    m_impl->instrumentSummaries.clear();
    m_impl->instrumentAttributes.clear();

    std::wstring error;
    if (!m_impl->tradingDB->Load(kLoadMask, GetConnectionMgr(), GetConnectorId(), error))
        Throw(error.empty() ? L"Could not retrieve information for Client Trading Database" : error);

    m_impl->implied->StaticDataReloaded();

    if (!m_impl->liveDeals->Reset(GetConnectionMgr(), GetConnectorId()))
        Throw(L"Deal Cache failed to reset");
    if (!m_impl->deletedDeals->Reset(GetConnectionMgr(), GetConnectorId()))
        Throw(L"Deleted Deal Cache failed to reset");

    m_impl->priceCache = m_impl->factory.MakePriceCache(*this);
    m_impl->instrumentDeals = m_impl->factory.MakeInstrumentDealCache(m_services.settings.GetPerInstDealCache());
    m_impl->fetchedDeals.clear();

    RestoreCompanyInFocus();

    error.clear();
    if (!ReloadPrices(error))
        Throw(L"Could not refresh prices from the remote server: " + error);

    // Last, a user who may see market events gets a cache that loads them;
    // the previous cache stays when the new one cannot be made.
    if (m_impl->tradingDB->CanViewMarketEvents())
    {
        std::unique_ptr<ISessionMarketEventsCache> loaded;
        try
        {
            loaded = m_impl->factory.MakeMarketEventsCache(this);
        }
        catch (const std::exception& e)
        {
            Throw(GetExceptionMessage(e));
        }
        if (loaded)
            m_impl->marketEvents = std::move(loaded);
    }
}

bool COrdoSession::RestoreCompanyInFocus()
{
    if (IsBrokerUser() && IsValidCompanyId(m_impl->focus.CompanyId()))
    {
        std::wstring error;
        if (SetTradingCompanyInFocus(m_impl->focus, error))
            return true;
        m_impl->focus = CUserId::Null;
        return false;
    }
    m_impl->focus = CUserId::Null;
    return true;
}

void COrdoSession::AfterStart()
{
    if (IsRetired())
        return;
    QueueProgress(CComsProgressPackage::SessionStarted);
    GetConnectionMgr().SetReconnectInterval(GetConnectorId(), GetAccount().GetReconnectIntervalMs());
}

bool COrdoSession::Resume()
{
    if (IsRetired())
        return false;
    // A login that comes while the password dialog of a resume is up (the
    // connection dropped and came back meanwhile) joins that resume: the
    // user answers one dialog, and the resume logs in again afterwards.
    if (m_resuming)
    {
        m_loginAgain = true;
        return false;
    }
    if (!m_impl->startupPending)
    {
        try
        {
            RefreshDescription();
            if (auto* manager = dynamic_cast<CClientConnectionMgr*>(&GetConnectionMgr()))
                SetLoginFlags(manager->GetSessionFlags(GetConnectorId()));
            {
                std::unique_ptr<ISessionProgress> wait =
                    m_services.userInterface.ShowWaitDialog(kWaitDialogTemplate, L"Reconnecting...", L"Please wait...");
                CNoProgress none;
                const CResumeScope resuming(*this);
                do
                {
                    m_loginAgain = false;
                    LoginStep(wait ? *wait : static_cast<ISessionProgress&>(none), nullptr);
                    if (m_loginAgain)
                        RefreshDescription();
                } while (m_loginAgain && !IsRetired());
            }
            // The account disconnected while its password was changed: the
            // connector went with it, and nothing more is asked of it.
            if (IsRetired())
                return false;
            const bool restored = RestoreCompanyInFocus();
            const int32_t answer =
                GetConnectionMgr().Subscribe(GetConnectorId(), restored && !m_reloadPending ? 2 : 1);
            if (answer == 4)
            {
                m_reloadPending = true;
                Load();
            }
            else if (answer != 5)
                Throw(L"Failed to resume subscription.");
            m_reloadPending = false;
            AfterStart();
        }
        catch (const XFailedRequiredPasswordChange&)
        {
            QueueNotification(CZentryInternalNotification::PasswordChangeFailed);
            return false;
        }
        catch (const std::exception&)
        {
            // Whatever stopped the resume: the session keeps the data of its
            // last load and the next login tries again.
            QueueNotification(CZentryInternalNotification::ResumeFailed);
            return false;
        }
    }
    m_timeRefresher->Start(kTimeRefreshPeriod);
    return true;
}

void COrdoSession::ClearStartupPending()
{
    m_impl->startupPending = false;
}

void COrdoSession::StopTimeRefresher()
{
    m_timeRefresher->Stop();
}

void COrdoSession::DisconnectAccountUnlessStarting()
{
    if (!m_impl->startupPending && !IsRetired())
        GetAccount().Disconnect();
}

void COrdoSession::DisconnectAccount()
{
    if (!IsRetired())
        GetAccount().Disconnect();
}

void COrdoSession::RefreshTimeNow()
{
    if (IsConnected())
        m_timeRefresher->RefreshNow();
}

bool COrdoSession::HandleInternalNotification(const CZentryInternalNotification& notification)
{
    switch (notification.GetNotificationType())
    {
    case CZentryInternalNotification::PricesReloading:
        m_impl->registry->Clear();
        m_impl->implied->EnableAll();
        m_pricesLoaded = true;
        ResetPriceSummaries();
        m_impl->pricesReloaded = true;
        break;
    case CZentryInternalNotification::StaticDataChanged:
    case CZentryInternalNotification::InstrumentPropertiesChanged:
        m_impl->implied->ReloadAndRecalculate();
        break;
    case CZentryInternalNotification::ServerTimeArrived:
        CheckServerTime();
        break;
    case CZentryInternalNotification::TimeChanged:
        RefreshTimeNow();
        break;
    case CZentryInternalNotification::PropertiesReloadRequested:
        ReloadInstrumentProperties();
        break;
    default:
        break;
    }
    return true;
}

void COrdoSession::CheckServerTime()
{
    CSystemTime received;
    if (!m_timeRefresher->GetLastServerTime(received))
        return;
    const CSystemTime held = m_impl->tradingDB->GetServerTime();
    const CSystemTimeSpan difference = received >= held ? received.Difference(held) : held.Difference(received);
    const int64_t seconds = (static_cast<int64_t>(difference.GetDays()) * 1440 + difference.GetHours() * 60 +
                             difference.GetMinutes()) *
                                60 +
                            difference.GetSeconds();
    if (static_cast<double>(seconds) > m_services.settings.GetTimeDiffThreshold() &&
        m_timeRefresher->OfferLastServerTime(*m_impl->tradingDB))
        QueueNotification(CZentryInternalNotification::ClocksDiffer);
}

void COrdoSession::ReloadInstrumentProperties()
{
    // Whether this reload is skipped, fails or succeeds, a change refused
    // after it asks for another: the session never stays on a set the
    // server has moved past.
    const uint32_t parts = m_impl->tradingDB->PropertiesReloadStarted();
    if (!IsConnected())
        return;
    std::wstring error;
    if (!m_impl->tradingDB->Load(parts, GetConnectionMgr(), GetConnectorId(), error))
        Throw(error.empty() ? L"The instrument properties could not be loaded again." : error);
    m_impl->implied->WithdrawAll();
    QueueNotification(CZentryInternalNotification::InstrumentPropertiesChanged);
}

void COrdoSession::QueueNotification(uint32_t type)
{
    // A retired session's id may be another session's by now.
    if (IsRetired())
        return;
    GetPackageStore().Store(CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(
        new CZentryInternalNotification(static_cast<uint32_t>(GetConnectorId().Get()), type)));
}

void COrdoSession::QueueProgress(int32_t code)
{
    if (IsRetired())
        return;
    GetPackageStore().Store(CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(
        new CComsProgressPackage(static_cast<uint32_t>(GetConnectorId().Get()), code)));
}

// Prices loaded and the summaries.

void COrdoSession::SetPricesLoaded(bool loaded)
{
    const bool wasLoaded = m_pricesLoaded;
    m_pricesLoaded = loaded;
    // A load starts the summaries afresh; they go on following the prices
    // once the load is over (disabling them then would freeze every price
    // summary cell at the state of the last load).
    if (loaded)
    {
        m_impl->priceSummaries->Reset();
        m_impl->priceSummaries->Enable(true);
    }
    m_impl->priceSummaries->SetTraderFilter(GetTraderInFocus());
    if (!loaded && wasLoaded && m_impl->priceCache)
        m_impl->priceCache->NotifyChangeSubscribers();
}

bool COrdoSession::ArePricesLoaded() const
{
    return m_pricesLoaded;
}

bool COrdoSession::ArePricesReloaded() const
{
    return m_impl->pricesReloaded;
}

void COrdoSession::ResetPriceSummaries()
{
    m_impl->priceSummaries->Reset();
    m_impl->priceSummaries->Enable(true);
    m_impl->priceSummaries->SetTraderFilter(GetTraderInFocus());
}

void COrdoSession::AddObserver(IPriceSummaryObserver& observer, const CInstLocator& instrument)
{
    const bool first = !HasObservers(instrument);
    CPriceSummaryProvider::AddObserver(observer, instrument);
    if (first && HasObservers(instrument))
        m_impl->priceSummaries->AddInstrument(instrument, *m_impl->registry);
}

void COrdoSession::RemoveObserver(IPriceSummaryObserver& observer, const CInstLocator& instrument)
{
    CPriceSummaryProvider::RemoveObserver(observer, instrument);
    if (!HasObservers(instrument))
        m_impl->priceSummaries->RemoveInstrument(instrument);
}

const CPriceSummary* COrdoSession::GetPriceSummary(const CInstLocator& instrument) const
{
    return m_impl->priceSummaries->GetSummary(instrument);
}

void COrdoSession::UpdatePriceSummary(const CZQRecord& record)
{
    if (HasObservers(record.GetInstLocator()))
        m_impl->priceSummaries->UpdatePrice(record);
}

void COrdoSession::ReplacePriceSummary(const CZQRecord& previous, const CZQRecord& record)
{
    if (HasObservers(previous.GetInstLocator()) || HasObservers(record.GetInstLocator()))
        m_impl->priceSummaries->ReplacePrice(previous, record);
}

void COrdoSession::RemovePriceSummary(const CZQRecord& record)
{
    if (HasObservers(record.GetInstLocator()))
        m_impl->priceSummaries->RemovePrice(record);
}

// Accessors.

COrdoCollection& COrdoSession::GetCollection() const noexcept
{
    return m_impl->collection;
}

ISessionTradingDB& COrdoSession::GetSessionTradingDB() const noexcept
{
    return *m_impl->tradingDB;
}

CClientTradingDB& COrdoSession::GetTradingDB() const
{
    return m_impl->tradingDB->GetTradingDB();
}

const CInstCollection* COrdoSession::GetInstCollection() const
{
    return &m_impl->tradingDB->GetInstCollection();
}

const IZQRecordReg& COrdoSession::GetRecordReg() const
{
    return *m_impl->registry;
}

IZQRecordReg& COrdoSession::GetRecordReg()
{
    return *m_impl->registry;
}

ISessionImpliedPrices& COrdoSession::GetImpliedPrices() const noexcept
{
    return *m_impl->implied;
}

ISessionPriceCache* COrdoSession::GetPriceCache() const noexcept
{
    return m_impl->priceCache.get();
}

ISessionInstrumentDealCache* COrdoSession::GetInstrumentDealCache() const noexcept
{
    return m_impl->instrumentDeals.get();
}

ISessionMarketEventsCache& COrdoSession::GetMarketEventsCache() const noexcept
{
    return *m_impl->marketEvents;
}

ISessionDealCache& COrdoSession::GetDealCache(int32_t side) const noexcept
{
    return side == 1 ? *m_impl->deletedDeals : *m_impl->liveDeals;
}

CSystemTime COrdoSession::GetServerTime() const
{
    return m_impl->tradingDB->GetServerTime();
}

// The user and the focus.

bool COrdoSession::IsBrokerUser() const
{
    const uint8_t type = m_impl->tradingDB->GetCompanyType();
    return type == ISessionTradingDB::CompanyBroker || type == ISessionTradingDB::CompanySystemAdministrator;
}

bool COrdoSession::IsTraderUser() const
{
    const uint8_t type = m_impl->tradingDB->GetCompanyType();
    return type == ISessionTradingDB::CompanyTrader || type == ISessionTradingDB::CompanyTraderReadOnly;
}

int32_t COrdoSession::GetUserCompanyId() const
{
    return m_impl->tradingDB->GetUserCompanyId();
}

int32_t COrdoSession::GetUserId() const
{
    return m_impl->tradingDB->GetUserId();
}

int32_t COrdoSession::GetCompanyInFocus() const
{
    return IsBrokerUser() ? m_impl->focus.CompanyId() : GetUserCompanyId();
}

CUserId COrdoSession::GetTraderInFocus() const
{
    return IsBrokerUser() ? m_impl->focus : CUserId(GetUserCompanyId(), GetUserId());
}

bool COrdoSession::HasCompanyInFocus() const
{
    return IsBrokerUser() && IsValidCompanyId(m_impl->focus.CompanyId());
}

bool COrdoSession::IsValidCompanyId(int32_t companyId) noexcept
{
    return companyId > 0 || companyId == -10 || companyId == -11;
}

bool COrdoSession::IsValidUserId(int32_t userId) noexcept
{
    return userId > 0 || userId == -10 || userId == -11 || userId == -12;
}

bool COrdoSession::SetFocus(const CUserId& focus, std::wstring& error)
{
    if (IsRetired())
    {
        error = kDisconnectedText;
        return false;
    }
    const CUserId previous = m_impl->focus;
    if (focus == previous)
        return true;
    if (!SetTradingCompanyInFocus(focus, error))
        return false;
    m_impl->focus = focus;
    GetAccount().CompanyInFocusChanged(focus);
    QueueNotification(focus.CompanyId() != previous.CompanyId() ? CZentryInternalNotification::CompanyInFocusChanged
                                                                 : CZentryInternalNotification::TraderInFocusChanged);
    std::wstring reloadError;
    if (!ReloadPrices(reloadError))
        Throw(reloadError);
    return true;
}

// Instrument tests.

bool COrdoSession::GetEngineType(const CInstLocator& instrument, int32_t& type) const
{
    const CEngineInstanceRecord* engine = m_impl->tradingDB->FindEngineInstance(instrument);
    if (!engine)
        return false;
    type = engine->GetEngineType();
    return true;
}

bool COrdoSession::IsFifoEngineInstrument(const CInstLocator& instrument) const
{
    int32_t type = 0;
    return GetEngineType(instrument, type) && type == kFifoEngine;
}

bool COrdoSession::IsMatchingEngineInstrument(const CInstLocator& instrument) const
{
    int32_t type = 0;
    return GetEngineType(instrument, type) && (type == kAutoMatchingEngine || type == kFifoEngine);
}

bool COrdoSession::CanTradeInstrument(const CInstLocator& instrument) const
{
    int32_t type = 0;
    if (!GetEngineType(instrument, type))
        return false;
    const uint32_t bit = type == kAutoMatchingEngine || type == kFifoEngine ? 4 : 8;
    return m_impl->tradingDB->HasInstrumentPermission(instrument, bit);
}

bool COrdoSession::CanDeal(const CInstLocator& instrument) const
{
    if (!m_impl->tradingDB->HasPropertyControlFlags(instrument, 1 | 2))
        return false;
    int32_t type = 0;
    const bool fifo = GetEngineType(instrument, type) && type == kFifoEngine;
    return m_impl->tradingDB->InstrumentStateAllows(instrument, fifo ? 1 : 2);
}

// Hooks of the server-action route.

bool COrdoSession::ApplyDeal(const CDealConfirmAction& deal)
{
    const CDealRecord& record = deal.GetDeal();
    if (m_impl->instrumentDeals)
    {
        m_impl->instrumentDeals->AddDeal(record, IsInstrumentCacheDeal(record));
    }
    return ApplyDealChange(record);
}

bool COrdoSession::ApplyDealChange(const CDealRecord& change)
{
    const bool deleted = m_impl->deletedDeals->ApplyDeal(change);
    const bool live = m_impl->liveDeals->ApplyDeal(change);
    return deleted && live;
}

bool COrdoSession::RecordDealSummary(const CDealSummary& summary)
{
    auto& entry = m_impl->instrumentSummaries[summary.GetInstLocator()];
    if (!entry)
        entry = m_impl->factory.MakeInstrumentSummary();
    entry->Record(summary);
    return true;
}

IInstrumentSummary* COrdoSession::FindInstrumentSummary(const CInstLocator& instrument)
{
    const auto found = m_impl->instrumentSummaries.find(instrument);
    return found == m_impl->instrumentSummaries.end() ? nullptr : found->second.get();
}

bool COrdoSession::ReadInstAttributesLocator(const CInstAttributesDataAction& attributes, CInstLocator& locator,
                                             size_t& valuesStart)
{
    // The section's contents: a version byte, the base part (a length word
    // and what it counts), then the locator's own section and the values.
    const std::vector<uint8_t>& contents = attributes.GetBody().GetContents();
    constexpr size_t kBaseStart = 1;
    if (contents.size() < kBaseStart + 4)
        return false;
    uint32_t baseLength = 0;
    for (size_t i = 0; i < 4; ++i)
        baseLength |= static_cast<uint32_t>(contents[kBaseStart + i]) << (8 * i);
    if (baseLength > contents.size() - kBaseStart - 4)
        return false;
    const size_t locatorStart = kBaseStart + 4 + baseLength;
    CBlobField blob(nullptr, 0);
    CInstLocator read;
    if (!blob.AssignCopy(contents.data() + locatorStart, static_cast<uint32_t>(contents.size() - locatorStart), 0) ||
        !read.Read(blob))
        return false;
    locator = read;
    valuesStart = locatorStart + blob.GetPosition();
    return true;
}

bool COrdoSession::ApplyInstrumentAttributes(const CInstAttributesDataAction& attributes)
{
    CInstLocator locator;
    size_t valuesStart = 0;
    if (!ReadInstAttributesLocator(attributes, locator, valuesStart))
        return true;
    const std::vector<uint8_t>& contents = attributes.GetBody().GetContents();
    if (valuesStart >= contents.size())
        m_impl->instrumentAttributes.erase(locator);
    else
        m_impl->instrumentAttributes[locator].assign(contents.begin() + static_cast<std::ptrdiff_t>(valuesStart),
                                                     contents.end());
    return true;
}

const std::vector<uint8_t>* COrdoSession::FindInstrumentAttributes(const CInstLocator& instrument) const
{
    const auto found = m_impl->instrumentAttributes.find(instrument);
    return found == m_impl->instrumentAttributes.end() ? nullptr : &found->second;
}

bool COrdoSession::ApplyInstrumentStatus(const CInstrumentStatusPackage& package)
{
    m_impl->tradingDB->ApplyInstrumentStatus(package);
    return true;
}

bool COrdoSession::ApplyMarketEventsPackage(const CFireMarketEventPackage& package)
{
    const CMarketEventPtr& event = package.GetMarketEvent();
    m_impl->tradingDB->ApplyMarketEvent(event);
    if (event && event->IsInternal())
    {
        CNewDayClient newDay(m_impl->instrumentSummaries);
        event->Accept(newDay);
    }
    m_impl->implied->MarkForRecalculation();
    return true;
}

bool COrdoSession::ForwardToMarketEventsCache(const CInsertMarketEventsPackage& package)
{
    package.DeliverTo(*m_impl->marketEvents);
    return true;
}

bool COrdoSession::ForwardToMarketEventsCache(const CDeleteMarketEventsPackage& package)
{
    package.DeliverTo(*m_impl->marketEvents);
    return true;
}

bool COrdoSession::ForwardToMarketEventsCache(const CUpdateMarketEventStatusPackage& package)
{
    package.DeliverTo(*m_impl->marketEvents);
    return true;
}

void COrdoSession::OnPriceInserted(const CZQRecord& record)
{
    m_impl->implied->OnPriceInserted(record);
}

void COrdoSession::OnPriceUpdated(const CZQRecord* previous, const CZQRecord& record)
{
    m_impl->implied->OnPriceUpdated(previous, record);
}

bool COrdoSession::ApplyServerImpliedInsert(const CoreActionTypes::CBaseAction& action)
{
    return m_impl->implied->ApplyServerImpliedInsert(action);
}

bool COrdoSession::ApplyServerImpliedDelete(const CoreActionTypes::CBaseAction& action)
{
    return m_impl->implied->ApplyServerImpliedDelete(action);
}

bool COrdoSession::ComparePricesTieBreak(const CZQRecord& first, const CZQRecord& second) const
{
    return m_impl->implied->ComparePricesTieBreak(first, second);
}

void COrdoSession::DealOnImpliedPrice(const CZQRecord& price, const CQuantity& quantity,
                                      const CActionTarget& target, CoreActionTypes::CMultiActionRecord& package,
                                      bool nameEveryPrice)
{
    m_impl->implied->DealOnImpliedPrice(price, quantity, target, package, nameEveryPrice);
}

CorePackageTypes::CPackagePtr COrdoSession::QuerySingle(CorePackageTypes::CPackage& package,
                                                       CorePackageTypes::PackageKey replyKind)
{
    if (IsRetired())
        Throw(kDisconnectedText);
    CSingleQueryTemplate<CorePackageTypes::CPackage> query(kCommandTimeout, replyKind);
    query.SetPackage(&package);
    bool ran = false;
    try
    {
        ran = GetQuerier().Query(GetConnectorId(), query);
    }
    catch (const ClientConnection::XBadConnector&)
    {
        Throw(L"Failed to communicate with server");
    }
    CorePackageTypes::CPackagePtr reply = query.TakeResult();
    if (ran && query.Succeeded() && reply)
        return reply;
    std::wstring text = query.GetErrorText();
    if (text.empty())
        if (const TransportPackages::CHandShakePackage* handshake = query.GetHandshake(); handshake && !query.Succeeded())
            text = handshake->GetReplyText();
    if (text.empty())
        text = ran || query.GetHandshake() ? kNoReplyText : L"Failed to communicate with server";
    Throw(text);
}

// Named commands.

bool COrdoSession::RunCommand(CPureORDOQuery& query, std::wstring& error)
{
    if (IsRetired())
    {
        error = kDisconnectedText;
        return false;
    }
    bool ran = false;
    try
    {
        ran = GetQuerier().Query(GetConnectorId(), query);
    }
    catch (const ClientConnection::XBadConnector&)
    {
        // No connector: the server cannot be reached.
    }
    if (ran && query.Succeeded())
        return true;
    const TransportPackages::CHandShakePackage* handshake = query.GetHandshake();
    error = handshake ? handshake->GetReplyText() : L"Unable to contact server";
    return false;
}

bool COrdoSession::SendUserProfile()
{
    if (!IsConnected())
        return false;
    CCommandQuery profile(L"SET USER PROFILE", kCommandTimeout);
    const int32_t withhold = m_services.settings.GetWithholdPrices() ? 1 : 0;
    profile.Command().IntegerArgs[0] = m_services.settings.GetRemovePrices() ? 1 : 0;
    profile.Command().IntegerArgs[1] = withhold;
    profile.Command().IntegerArgs[2] = withhold;
    try
    {
        return GetQuerier().Query(GetConnectorId(), profile) && profile.Succeeded();
    }
    catch (const ClientConnection::XBadConnector&)
    {
        return false;
    }
}

bool COrdoSession::SetTradingCompanyInFocus(const CUserId& focus, std::wstring& error)
{
    CCommandQuery command(L"SET TRADING COMPANY IN FOCUS", kCommandTimeout);
    command.Command().IntegerArgs[0] = focus.CompanyId();
    command.Command().IntegerArgs[1] = focus.UserId();
    if (RunCommand(command, error))
        return true;
    if (error.empty())
        error = L"The operation failed";
    return false;
}

bool COrdoSession::ReloadPrices(std::wstring& error)
{
    if (IsRetired())
    {
        error = kDisconnectedText;
        return false;
    }
    m_pricesLoaded = true;
    ResetPriceSummaries();
    m_impl->implied->StopForPriceReload();
    CorePackageTypes::CPackagePtr notification = CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(
        new CZentryInternalNotification(static_cast<uint32_t>(GetConnectorId().Get()),
                                        CZentryInternalNotification::PricesReloading));

    CWaitCursor cursor(m_services.userInterface);
    std::unique_ptr<CQuerySingle2Q<CoreActionTypes::CMultiActionRecord>> query;
    try
    {
        query = std::make_unique<CQuerySingle2Q<CoreActionTypes::CMultiActionRecord>>(
            std::move(notification), GetQuerier(), GetConnectorId(), L"GET ALL PRICES");
    }
    catch (const ClientConnection::XBadConnector&)
    {
        error = L"Unable to contact server";
        return false;
    }
    if (query->IsIssued() && query->Succeeded())
        return true;
    // The query's own text (a reply it could not take); a refusal by the
    // server's handshake has none.
    error = query->GetErrorText();
    if (error.empty())
        error = L"The operation failed";
    return false;
}

bool COrdoSession::ConnectUpstreamAccount(int32_t upstreamAccountId, std::wstring& error)
{
    CCommandQuery command(L"CONNECT UPSTREAM ACCOUNT", kCommandTimeout);
    command.Command().IntegerArgs[0] = upstreamAccountId;
    command.Command().IntegerArgs[1] = GetUserId();
    return RunCommand(command, error);
}

bool COrdoSession::DisconnectUpstreamAccount(int32_t upstreamAccountId, std::wstring& error)
{
    CCommandQuery command(L"DISCONNECT UPSTREAM ACCOUNT", kCommandTimeout);
    command.Command().IntegerArgs[0] = upstreamAccountId;
    command.Command().IntegerArgs[1] = GetUserId();
    return RunCommand(command, error);
}

bool COrdoSession::GetHomePage(platform::MemoryStream& file, std::wstring& error)
{
    return GetServerWorkbook(std::wstring(), file, error);
}

bool COrdoSession::GetServerWorkbook(const std::wstring& path, platform::MemoryStream& file, std::wstring& error)
{
    if (IsRetired())
    {
        error = kDisconnectedText;
        return false;
    }
    const bool homePage = path.empty() || path == L"/";
    CCommandQuery command(homePage ? L"GET HOME PAGE" : L"GET SERVER WORKBOOK", kFileTimeout);
    if (!homePage)
        command.Command().StringArgs[0] = path;
    uint32_t fileSize = 0;
    uint32_t written = 0;
    CGetFileQuery query(file, fileSize, written, kFileTimeout);
    query.SetPackage(&command.Command());
    bool ran = false;
    try
    {
        ran = GetQuerier().Query(GetConnectorId(), query);
    }
    catch (const ClientConnection::XBadConnector&)
    {
    }
    if (ran && query.Succeeded())
    {
        file.SeekToBegin();
        return true;
    }
    error = (homePage ? L"Retrieving the default home page for " + m_impl->tradingDB->GetUserName()
                      : L"Retrieving " + path) +
            (fileSize > CClientConnection::kLargestFile ? L" - " + CClientConnection::FileTooLargeText(fileSize)
             : ran                                       ? L" - File not found or invalid"
                                                         : L" - Query failed");
    return false;
}

void COrdoSession::RequestInstrumentDeals(const CInstLocator& instrument, IInstrumentDealObserver& observer)
{
    ISessionInstrumentDealCache* cache = m_impl->instrumentDeals.get();
    if (!cache || IsRetired())
        return;
    if (m_impl->fetchedDeals.count(instrument) == 0)
    {
        const int32_t limit = m_services.settings.GetPerInstDealCache();
        auto request = CorePackageTypes::AdoptPackage(
            new CGetDealsForInstPackage(instrument, static_cast<uint32_t>(std::max(limit, 0))));
        CSingleQueryTemplate<CGetDealsResultsPackage> query(kCommandTimeout);
        query.SetPackage(request.get());
        bool ran = false;
        try
        {
            ran = GetQuerier().Query(GetConnectorId(), query);
        }
        catch (const ClientConnection::XBadConnector&)
        {
        }
        // Deals the server would not send are asked for again by the next
        // window; this one hears the deals pushed from now on all the same.
        const boost::intrusive_ptr<CGetDealsResultsPackage> result = query.TakeResult();
        if (ran && query.Succeeded() && result)
        {
            for (const std::shared_ptr<CDealRecord>& deal : result->GetDeals())
            {
                if (!deal)
                    continue;
                cache->AddDeal(*deal, IsInstrumentCacheDeal(*deal));
            }
            m_impl->fetchedDeals.insert(instrument);
        }
    }
    cache->RegisterObserver(instrument, observer);
}

std::shared_ptr<const CDealRecord> COrdoSession::FindDeal(const CDealLocator& key, int32_t side) const
{
    return GetDealCache(side).FindDeal(key);
}
}
