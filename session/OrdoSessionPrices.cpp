// A trading-server session's operations on the user's own prices: withdraw
// or delete them on one session or on all, move chosen prices to a new state
// by matcher, and release a held price locally.

#include "session/OrdoSession.h"

#include "actions/MultiActionRecord.h"
#include "actions/PriceMatcher.h"
#include "actions/PriceMatcherAction.h"
#include "actions/PriceUpdAction.h"
#include "packages/EngineInstanceRecord.h"
#include "records/ZQRecord.h"
#include "session/ClientPackageStorage.h"
#include "session/OrdoCollection.h"
#include "session/ServerSessionAccount.h"
#include "session/SessionTradingDB.h"
#include "session/ZQRecordReg.h"

namespace Zentry::ServerConnection
{
namespace
{
// The live price states a withdrawal selects, and the state it moves them to.
constexpr uint32_t kPriceLiveStates = 0x31;
constexpr uint32_t kWithdrawnState = 8;
// A price the client holds back from the windows, and the state bits its
// local release clears.
constexpr uint32_t kHeldPrice = 0x2000000;
constexpr uint32_t kReleasedBits = 0x12;
// The update code of a plain price update.
constexpr int32_t kPlainUpdate = 2;

constexpr const wchar_t* kNoTextFailure = L"The operation failed.";

bool ActsForOthers(uint8_t companyType)
{
    return companyType == ISessionTradingDB::CompanyBroker ||
           companyType == ISessionTradingDB::CompanySystemAdministrator;
}

bool TradesOnServer(uint8_t companyType)
{
    return ActsForOthers(companyType) || companyType == ISessionTradingDB::CompanyTrader ||
           companyType == ISessionTradingDB::CompanyTraderReadOnly;
}

std::wstring FailureText(const std::wstring& accountName, std::wstring text)
{
    if (text.empty())
        text = kNoTextFailure;
    return accountName + L": " + text;
}
}

bool COrdoSession::WithdrawOrDeleteOwnPrices(bool all, bool remove, std::wstring& error)
{
    int32_t company = 0;
    int32_t firstUser = 0;
    int32_t secondUser = 0;
    if (IsBrokerUser())
    {
        const CUserId focus = GetTraderInFocus();
        company = focus.CompanyId();
        if (all && !IsValidCompanyId(company))
        {
            error = GetAccount().GetName() + L": " + (remove ? L"Delete" : L"Withdraw") + L" " + L"All" +
                    L" was not applied because no trader was selected.";
            return false;
        }
        firstUser = focus.UserId();
        secondUser = all ? focus.UserId() : GetUserId();
    }
    else
    {
        company = GetUserCompanyId();
        firstUser = all ? 0 : GetUserId();
        secondUser = 0;
    }
    return WithdrawOrDeletePricesByMatcher(company, firstUser, secondUser, remove, error);
}

bool COrdoSession::WithdrawOrDeletePricesByMatcher(int32_t companyId, int32_t firstUserId, int32_t secondUserId,
                                                   bool remove, std::wstring& error)
{
    CPriceMatcher matcher;
    if (firstUserId != secondUserId)
    {
        if (IsValidUserId(firstUserId))
            matcher.SetPriceOwner(firstUserId);
        if (IsValidUserId(secondUserId))
            matcher.SetActionUser(secondUserId);
    }
    else if (IsValidUserId(firstUserId))
        matcher.SetOwnerOrUpdater(firstUserId);
    if (IsValidCompanyId(companyId))
        matcher.SetCompany(companyId);
    if (!remove)
        matcher.SetPriceStates(kPriceLiveStates);

    CPriceMatcherAction action(matcher, remove ? CPriceMatcherAction::DEL : CPriceMatcherAction::UPD);
    if (!remove)
        action.SetUpdate(kWithdrawnState);

    // One copy per transaction engine, each standing on its own.
    auto package = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord());
    package->SetOptions(CoreActionTypes::IndependentActions);
    for (const CEngineInstanceRecord* engine : GetSessionTradingDB().GetEngineInstances())
    {
        auto copy = std::make_unique<CPriceMatcherAction>(action);
        copy->SetEngineId(engine->GetEngineId());
        package->AddAction(std::move(copy));
    }

    std::wstring text;
    if (TryExecuteActions(std::move(package), text))
        return true;
    error = FailureText(GetAccount().GetName(), text);
    return false;
}

bool COrdoSession::UpdatePricesByMatcher(int32_t companyId, int32_t traderId,
                                         const std::vector<uint32_t>& instrumentIds, uint32_t updateValue,
                                         uint32_t priceStates, int32_t matchType, std::wstring& error)
{
    auto package = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord());
    for (const uint32_t instrumentId : instrumentIds)
    {
        CPriceMatcher matcher;
        matcher.SetCompany(companyId);
        if (IsValidUserId(traderId))
            matcher.SetOwnerOrUpdater(traderId);
        matcher.SetInstrumentId(static_cast<int32_t>(instrumentId));
        matcher.SetPriceStates(priceStates);
        if (matchType == 1 || matchType == 2)
            matcher.SetBidAsk(matchType);
        const CEngineInstanceRecord* engine = GetSessionTradingDB().FindEngineInstance(instrumentId);
        if (!engine)
            continue;
        auto action = std::make_unique<CPriceMatcherAction>(matcher, CPriceMatcherAction::UPD);
        action->SetUpdate(updateValue);
        action->SetEngineId(engine->GetEngineId());
        package->AddAction(std::move(action));
    }
    std::wstring text;
    if (TryExecuteActions(std::move(package), text))
        return true;
    error = FailureText(GetAccount().GetName(), text);
    return false;
}

void COrdoSession::ReleaseHiddenPrice(const CPriceLocator& price)
{
    std::unique_ptr<CZQRecord> record = GetRecordReg().FindCopy(price);
    if (!record || (record->GetState() & kHeldPrice) == 0)
        return;
    record->SetState(record->GetState() & ~kReleasedBits);
    auto package = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord());
    package->AddAction(std::make_unique<CPriceUpdAction>(price, std::move(record), kPlainUpdate));
    package->SetOwnerWord(static_cast<uint32_t>(GetConnectorId().Get()));
    GetPackageStore().Store(package);
}

bool WithdrawOrDeleteOwnPricesOnAllSessions(COrdoCollection& sessions, bool all, bool remove, std::wstring& error)
{
    error = std::wstring(L"Could not ") + (remove ? L"delete" : L"withdraw") + L" prices from one or more servers:";
    bool failed = false;
    for (const auto& [id, session] : sessions.GetSessions())
    {
        if (!session || !TradesOnServer(session->GetSessionTradingDB().GetCompanyType()))
            continue;
        std::wstring text;
        if (!session->IsConnected())
            // A session that is down cannot have its prices withdrawn: the
            // user must hear that they may still stand.
            text = FailureText(session->GetAccount().GetName(), L"Unable to contact server");
        else if (session->WithdrawOrDeleteOwnPrices(all, remove, text))
            continue;
        error += L"\n   * " + text;
        failed = true;
    }
    return !failed;
}
}
