#include "trading/confirmation/Basket.h"

#include "actions/FailedActionResult.h"
#include "actions/MultiActionRecord.h"
#include "actions/MultiActionResults.h"
#include "actions/PriceDelAction.h"
#include "actions/PriceUpdAction.h"
#include "packages/CompanyAccounts.h"
#include "session/ComsProgressPackage.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"
#include "session/ZQRecordReg.h"
#include "session/ZentryInternalNotification.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/confirmation/BasketWindow.h"

#include <algorithm>

using Zentry::ServerConnection::COrdoSession;

namespace
{
COrdoSession* FindBasketSession(const Zentry::ServerConnection::COrdoCollection& sessions, int32_t key)
{
    return key > 0 ? sessions.FindSession(CSessionLocator(key)) : nullptr;
}

// The entry of a search: the session key, the price's locator and record.
CBasketItem SearchEntry(const COrdoSession& session, const CZQRecord& price)
{
    CBasketItem entry;
    entry.sessionKey = session.GetConnectorId().Get();
    entry.locator = price.GetPriceLocator();
    entry.price = std::shared_ptr<const CZQRecord>(std::shared_ptr<const CZQRecord>(), &price);
    return entry;
}

// Company ids above 0 and the two special ones; user ids also the third.
bool IsDealingCompany(int32_t id) noexcept
{
    return id > 0 || id == -10 || id == -11;
}

bool IsDealingTrader(int32_t id) noexcept
{
    return id > 0 || id == -10 || id == -11 || id == -12;
}
}

bool CBasket::CEntryLess::operator()(const CBasketItem& a, const CBasketItem& b) const
{
    if (a.sessionKey != b.sessionKey)
        return a.sessionKey < b.sessionKey;
    const COrdoSession* session = m_sessions ? FindBasketSession(*m_sessions, a.sessionKey) : nullptr;
    if (!session)
        return false;
    if (!a.price || !b.price)
        return !a.price && b.price;
    const CInstLocator& left = a.price->GetInstLocator();
    const CInstLocator& right = b.price->GetInstLocator();
    if (left < right)
        return true;
    if (right < left)
        return false;
    if (a.price->GetSide() != b.price->GetSide())
        return a.price->GetSide() < b.price->GetSide();
    return session->ComparePricesTieBreak(*b.price, *a.price);
}

CBasket::CBasket(Zentry::ServerConnection::COrdoCollection& sessions)
    : m_sessions(sessions), m_entries(CEntryLess(&sessions))
{
    m_sessions.Subscribe(this);
}

CBasket::~CBasket()
{
    m_sessions.Unsubscribe(this);
}

bool CBasket::SetWindow(CBasketWindow* window)
{
    if (!window)
        return false;
    m_window = window;
    return true;
}

void CBasket::FillAggressor(CBasketItem& entry) const
{
    entry.companyId = entry.traderId = entry.userId = 0;
    entry.brokerId = entry.accountId = 0;
    const COrdoSession* session = FindBasketSession(m_sessions, entry.sessionKey);
    if (!session)
        return;
    if (session->IsBrokerUser())
    {
        const CUserId focus = session->GetTraderInFocus();
        entry.companyId = focus.CompanyId();
        entry.traderId = focus.UserId();
        entry.userId = session->GetUserId();
    }
    else if (session->IsTraderUser())
    {
        entry.companyId = session->GetUserCompanyId();
        entry.traderId = entry.userId = session->GetUserId();
    }
}

bool CBasket::Add(CBasketItem entry)
{
    std::wstring failure;
    if (m_locked)
        failure = kAddLocked;
    else
    {
        FillAggressor(entry);
        if (ValidateEntry(entry, failure))
        {
            if (m_entries.emplace(entry, entry).second)
                return m_window ? m_window->OnEntryAdded(entry) : true;
            failure = kAlreadyThere;
        }
    }
    if (m_window)
        m_window->AskUser(failure, kCaption, CBasketWindow::IconError);
    return false;
}

bool CBasket::Remove(const CBasketItem& entry)
{
    if (m_locked)
    {
        if (m_window)
            m_window->ShowMessage(kRemoveLocked, kCaption, CBasketWindow::IconError);
        return false;
    }
    return m_entries.erase(entry) != 0;
}

bool CBasket::Clear()
{
    if (m_locked)
    {
        if (m_window)
            m_window->ShowMessage(kClearLocked, kCaption, CBasketWindow::IconError);
        return false;
    }
    m_entries.clear();
    if (m_window)
        m_window->OnCleared();
    return true;
}

const CZQRecord* CBasket::FindLivePrice(const CBasketItem& entry) const
{
    const COrdoSession* session = FindBasketSession(m_sessions, entry.sessionKey);
    return session ? session->GetRecordReg().Find(entry.locator) : nullptr;
}

bool CBasket::CheckDealPermission(const CBasketItem& entry, std::wstring& reason) const
{
    const COrdoSession& session = *FindBasketSession(m_sessions, entry.sessionKey);
    if (session.IsBrokerUser() && (!IsDealingCompany(entry.companyId) || !IsDealingTrader(entry.traderId)))
    {
        reason = kNoCompanyInFocus;
        return false;
    }
    reason = kNoPermission;
    const CClientTradingDB& database = session.GetTradingDB();
    return database.GetUsers().Find(entry.userId) && database.GetCompanies().Find(entry.companyId);
}

bool CBasket::ValidateEntry(const CBasketItem& entry, std::wstring& reason) const
{
    const COrdoSession* session = FindBasketSession(m_sessions, entry.sessionKey);
    if (!session)
        return false;
    const CZQRecord* live = session->GetRecordReg().Find(entry.locator);
    if (!live)
    {
        reason = kNoOrder;
        return false;
    }
    if ((live->GetState() & ZQS_FIRM) == 0)
    {
        reason = kNotFirm;
        return false;
    }
    if (!live->IsTradable(0))
    {
        reason = kNotTradable;
        return false;
    }
    const CClientTradingDB& database = session->GetTradingDB();
    if (!entry.price ||
        !database.GetInstrumentProperties().GetOwnTree().HasPropertyFlags(entry.price->GetInstLocator(),
                                                                          kAllowBasketTrading))
    {
        reason = kNoBasketTrading;
        return false;
    }
    if (!CheckDealPermission(entry, reason))
        return false;
    if (entry.accountId > 0)
    {
        std::wstring name;
        if (!TrAcc::FindAccountName(database.GetCompanyAccounts(), entry.companyId, CAccountId(entry.accountId),
                                    name))
        {
            reason = name + kInvalidAccount;
            return false;
        }
    }
    // Not more than the price holds, and all of an all-or-none price.
    if (live->GetQuantity() < entry.quantity || (live->IsAllOrNone() && !(live->GetQuantity() == entry.quantity)))
    {
        reason = kInvalidQuantity;
        return false;
    }
    return true;
}

bool CBasket::ValidateAll(std::wstring& reason) const
{
    if (m_entries.empty())
    {
        reason = kEmpty;
        return false;
    }
    for (const auto& entry : m_entries)
        if (!ValidateEntry(entry.second, reason))
            return false;
    return true;
}

void CBasket::SetAccount(int32_t accountId)
{
    for (auto& entry : m_entries)
        entry.second.accountId = accountId;
}

void CBasket::ApplyUnlockRule()
{
    if (m_partialDealing && !m_entries.empty())
        return;
    m_locked = false;
    if (m_window)
        m_window->ShowUnlocked();
}

bool CBasket::BuildPackages(std::vector<CBasketPackage>& packages, int& serverCount) const
{
    packages.clear();
    serverCount = 1;
    if (m_entries.empty())
        return true;
    auto isImplied = [](const CZQRecord* live) { return live && (live->GetState() & ZQS_IMPLIED) != 0; };
    int32_t currentKey = m_entries.begin()->second.sessionKey;
    CBasketPackage current;
    bool newGroup = true;
    bool perEntry = false;
    auto close = [&]() {
        if (current.record)
        {
            current.sessionKey = currentKey;
            packages.push_back(std::move(current));
        }
        current = CBasketPackage();
    };
    for (auto it = m_entries.begin(); it != m_entries.end();)
    {
        const CBasketItem& entry = it->second;
        if (newGroup)
        {
            currentKey = entry.sessionKey;
            const COrdoSession* session = FindBasketSession(m_sessions, currentKey);
            perEntry = m_partialDealing &&
                       (!session || session->GetSessionTradingDB().GetServerVersionWord() < kSharedPackagesVersion);
            newGroup = false;
        }
        if (entry.sessionKey != currentKey)
        {
            ++serverCount;
            newGroup = true;
            close();
            continue;
        }
        COrdoSession* session = FindBasketSession(m_sessions, entry.sessionKey);
        const CZQRecord* live = session ? session->GetRecordReg().Find(entry.locator) : nullptr;
        if (!live)
        {
            packages.clear();
            return false;
        }
        if (!current.record || (m_partialDealing && isImplied(live)))
        {
            close();
            current.record = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord(kLabel));
            if (m_partialDealing && !isImplied(live))
                current.record->SetOptions(current.record->GetOptions() | kPartialPackage);
        }
        const size_t before = current.record->GetActions().size();
        session->DealOnImpliedPrice(*live, entry.quantity, entry.GetAggressor(), *current.record,
                                    (session->GetSessionTradingDB().GetServerFlags() & 0x4) != 0);
        const size_t added = current.record->GetActions().size() - before;
        // One entry per action: an implied price may deal several prices.
        for (size_t i = 0; i < std::max<size_t>(added, 1); ++i)
            current.entries.push_back(entry);
        const CZQRecord* dealt = live;
        ++it;
        bool splitAfter = false;
        if (m_partialDealing)
            splitAfter = isImplied(dealt) || (it != m_entries.end() && isImplied(FindLivePrice(it->second)));
        if (perEntry || newGroup || splitAfter || it == m_entries.end())
            close();
    }
    close();
    return true;
}

bool CBasket::Execute(CBasketPackage& package)
{
    COrdoSession* session = FindBasketSession(m_sessions, package.sessionKey);
    if (!session || !package.record)
        return false;
    std::wstring text;
    boost::intrusive_ptr<CMultiActionResults> results;
    int32_t status = COrdoSession::ExecutionServerError;
    const size_t actionCount = package.record->GetActions().size();
    const bool reached = session->ExecuteActions(std::move(package.record), text, results, status);
    const bool succeeded = reached && status == COrdoSession::ExecutionSucceeded && results &&
                           CMultiActionResult::AllSucceeded(results->GetRecords(), actionCount);
    if (results && m_partialDealing)
    {
        // The entries whose deals went through leave at once.
        auto entry = package.entries.begin();
        for (const CMultiActionResult& result : results->GetRecords())
        {
            if (entry == package.entries.end())
                break;
            if (!dynamic_cast<const CFailedActionResult*>(result.GetData()) && m_entries.erase(*entry) != 0)
            {
                ApplyUnlockRule();
                if (m_window)
                    m_window->OnEntryRemoved(*entry);
            }
            ++entry;
        }
    }
    return succeeded;
}

bool CBasket::Deal()
{
    if (m_entries.empty())
        return false;
    std::vector<CBasketPackage> packages;
    int serverCount = 1;
    bool dealt = BuildPackages(packages, serverCount);
    if (dealt)
    {
        if (serverCount > 1 && !m_partialDealing && m_window)
        {
            // The question's loop handles the servers' pushes: a lost server
            // empties the basket, a changed price takes its entry out. The
            // packages deal the basket as it was before the question, so a
            // basket that changed meanwhile is not dealt.
            const auto held = EntryPrices();
            if (m_window->AskUser(kManyServers, kCaption, CBasketWindow::QuestionYesNo) == CBasketWindow::AnswerNo)
                return false;
            if (EntryPrices() != held)
            {
                m_window->AskUser(kChangedWhileAsked, kCaption, CBasketWindow::IconError);
                return false;
            }
        }
        for (CBasketPackage& package : packages)
        {
            if (!dealt && !m_partialDealing)
                break;
            if (!Execute(package))
                dealt = false;
        }
    }
    if (m_window)
        m_window->AskUser(dealt ? kDealt : kDealFailed, kCaption,
                          dealt ? CBasketWindow::IconInformation : CBasketWindow::IconError);
    return dealt;
}

std::vector<std::shared_ptr<const CZQRecord>> CBasket::EntryPrices() const
{
    std::vector<std::shared_ptr<const CZQRecord>> prices;
    prices.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        prices.push_back(entry.first.price);
    return prices;
}

void CBasket::EraseChanged(COrdoSession& session, const CZQRecord& price)
{
    const auto found = m_entries.find(SearchEntry(session, price));
    if (found == m_entries.end())
        return;
    const CBasketItem removed = found->second;
    m_entries.erase(found);
    ApplyUnlockRule();
    if (m_window)
        m_window->OnEntryRemoved(removed);
}

bool CBasket::OnPriceUpdate(COrdoSession& session, const std::shared_ptr<CPriceUpdAction>& update)
{
    const CZQRecord* price = update ? update->GetNewRecord() : nullptr;
    if (!price)
        return true;
    // An update without its previous price counts as a change.
    if (const auto& previous = update->GetOldRecord(); previous && *previous == *price)
        return true;
    EraseChanged(session, *price);
    return true;
}

bool CBasket::OnPriceDelete(COrdoSession& session, const std::shared_ptr<const CPriceDelAction>&,
                            const CZQRecord& record)
{
    EraseChanged(session, record);
    return true;
}

bool CBasket::OnConnectionProgress(const CComsProgressPackage& progress)
{
    const int32_t code = progress.GetProgressCode();
    if (code == CComsProgressPackage::ConnectionLost || code == CComsProgressPackage::ConnectionClosed)
    {
        if (m_window)
            m_window->RefreshAccounts();
        // A basket that spans servers is dealt as a whole: losing one server
        // empties all of it, entries of the other servers included. The lock
        // stays.
        m_entries.clear();
        if (m_window)
            m_window->OnCleared();
    }
    else if (code == CComsProgressPackage::SessionStarted && m_window)
        m_window->RefreshAccounts();
    return true;
}

bool CBasket::OnInternalNotification(COrdoSession& session, const CZentryInternalNotification& notification)
{
    if (notification.GetNotificationType() != CZentryInternalNotification::InstrumentPropertiesChanged)
        return true;
    const int32_t key = session.GetConnectorId().Get();
    const auto& properties = session.GetTradingDB().GetInstrumentProperties();
    std::vector<CBasketItem> dropped;
    for (const auto& entry : m_entries)
    {
        if (entry.first.sessionKey != key || !entry.first.price)
            continue;
        const CZQRecord& price = *entry.first.price;
        const uint64_t flags = properties.GetTree(price.GetBrokerCompanyId()).GetPropertyFlags(price.GetInstLocator());
        if ((flags & kTradeable) == 0 || (flags & kAllowBasketTrading) == 0)
            dropped.push_back(entry.first);
    }
    if (dropped.empty())
        return true;
    m_locked = false;
    if (m_window)
        m_window->ShowUnlocked();
    for (const CBasketItem& entry : dropped)
    {
        if (m_window)
            m_window->OnEntryRemoved(entry);
        m_entries.erase(entry);
    }
    if (m_entries.empty() && m_window)
        m_window->OnCleared();
    return true;
}
