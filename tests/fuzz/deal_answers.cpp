// Untrusted bytes as the deal answers the deal caches read: the first byte
// picks a "GET DEALS" answer (a multi-action body) read into a session's
// deal history as a history load, a refresh and a confirmation list, or a
// deals results body (3/115) read into a window's cache; the rest is the
// body. Nothing may crash, and the caches must stay in order.
#include "ActionStartUp.h"
#include "DealRecordSession.h"

#include "actions/MultiActionRecord.h"
#include "packages/GetDealsResultsPackage.h"
#include "packages/NetPackageFactory.h"
#include "trading/deals/ClientDealCache.h"
#include "trading/deals/DealsQueries.h"
#include "trading/deals/SessionDealCache.h"

#include <cstdlib>

namespace
{
// The history is in deal-time order and holds at most 10000 deals.
void CheckHistory(const CSessionDealCache& cache)
{
    const CSystemTime* previous = nullptr;
    for (const auto& [time, deal] : cache.GetHistory())
    {
        if (previous && time < *previous)
            std::abort();
        previous = &time;
    }
    if (cache.GetHistory().size() > CSessionDealCache::kMostDeals)
        std::abort();
}

void ReadGetDealsAnswer(const uint8_t* body, uint32_t length, int32_t encoding)
{
    CorePackageTypes::CPackagePtr package;
    try
    {
        CorePackageTypes::GetNetPackageFactory().Create(package, CorePackageTypes::PackageKey(3, 40), body, length,
                                                        fuzzsupport::ActionStartUp(), encoding);
    }
    catch (const CorePackageTypes::CPackage::XBadPackageData&)
    {
        return;
    }
    const auto* answer = dynamic_cast<const CoreActionTypes::CMultiActionRecord*>(package.get());
    if (!answer)
        return;
    const DealsQueries::CDeals deals = DealsQueries::ReadGetDealsAnswer(*answer);
    const CSystemTime horizon(2024, 3, 0, 5, 9, 0, 0, 0);
    for (const int32_t mode : {CSessionDealCache::CurrentDeals, CSessionDealCache::DeletedDeals})
    {
        CSessionDealCache cache(mode);
        cache.TakeAnswer(deals, horizon, false);
        cache.TakeAnswer(deals, horizon, true);
        cache.TakeConfirmations(deals);
        CheckHistory(cache);
    }
}

void ReadDealsResults(const uint8_t* body, uint32_t length, int32_t encoding)
{
    std::unique_ptr<CGetDealsResultsPackage> results;
    try
    {
        results = std::make_unique<CGetDealsResultsPackage>(body, length, fuzzsupport::DealRecordSession(), encoding);
    }
    catch (const CorePackageTypes::CPackage::XBadPackageData&)
    {
        return;
    }
    CDealsQueryRecord filter;
    filter.SetStateSelector(CClientDealCache::AllDeals);
    filter.SetDealLimit(100);
    filter.SetToTime(CDealsQueryRecord::kLatestTime);
    CClientDealCache cache(filter);
    cache.AddAnswer(results->GetDeals());
    cache.TrimToLimit();
    if (cache.GetCount() > 100)
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    const auto length = static_cast<uint32_t>(size - 1);
    const int32_t encoding = 1 + data[0] / 2 % 3;
    if (data[0] % 2 == 0)
        ReadGetDealsAnswer(data + 1, length, encoding);
    else
        ReadDealsResults(data + 1, length, encoding);
    return 0;
}
