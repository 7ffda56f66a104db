#include "trading/deals/DealsQueries.h"

#include "actions/DealConfirmAction.h"
#include "actions/MultiActionRecord.h"
#include "packages/GetDealsPackage.h"
#include "packages/GetDealsResultsPackage.h"
#include "packages/TSCommand.h"
#include "session/ClientConnectionMgr.h"
#include "session/SingleQueryTemplate.h"

#include <cwchar>

namespace DealsQueries
{
std::wstring FormatTime(const SYSTEMTIME& time)
{
    wchar_t text[40];
    std::swprintf(text, sizeof text / sizeof text[0], L"'%04d%02d%02d %02d:%02d:%02d:%03d'", time.wYear, time.wMonth,
                  time.wDay, time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
    return text;
}

boost::intrusive_ptr<CorePackageTypes::CTSCommand> MakeGetDealsCommand(int32_t kind, const CSystemTime* first,
                                                                       const CSystemTime* second)
{
    auto command = CorePackageTypes::AdoptPackage(new CorePackageTypes::CTSCommand(kGetDeals));
    command->IntegerArgs[0] = kind;
    if (first)
    {
        command->StringArgs[0] = FormatTime(*first);
        if (second)
            command->StringArgs[1] = FormatTime(*second);
    }
    return command;
}

CDeals ReadGetDealsAnswer(const CoreActionTypes::CMultiActionRecord& answer)
{
    CDeals deals;
    for (const auto& action : answer.GetActions())
        if (action && action->GetTypeCode() == CDealConfirmAction::kTypeCode)
            if (const auto* confirm = dynamic_cast<const CDealConfirmAction*>(action.get()))
                if (confirm->GetSharedDeal())
                    deals.push_back(confirm->GetSharedDeal());
    return deals;
}

bool RunGetDeals(ClientConnection::IServerQuerier& querier, CSessionLocator connector, int32_t kind,
                 const CSystemTime* first, const CSystemTime* second, CDeals& deals)
{
    deals.clear();
    const auto command = MakeGetDealsCommand(kind, first, second);
    CSingleQueryTemplate<CoreActionTypes::CMultiActionRecord> query(kTimeout);
    query.SetPackage(command.get());
    const bool ran = querier.Query(connector, query);
    const auto answer = query.TakeResult();
    if (!ran || !query.Succeeded() || !answer)
        return false;
    deals = ReadGetDealsAnswer(*answer);
    return true;
}

boost::intrusive_ptr<CGetDealsResultsPackage> RunFilteredQuery(ClientConnection::IServerQuerier& querier,
                                                               CSessionLocator connector,
                                                               const CDealsQueryRecord& filter)
{
    const auto request = CorePackageTypes::AdoptPackage(new CGetDealsPackage(filter));
    CSingleQueryTemplate<CGetDealsResultsPackage> query(kTimeout);
    query.SetPackage(request.get());
    const bool ran = querier.Query(connector, query);
    auto result = query.TakeResult();
    if (!ran || !query.Succeeded() || !result)
        return nullptr;
    return result;
}
}
