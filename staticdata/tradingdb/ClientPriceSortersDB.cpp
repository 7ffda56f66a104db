#include "staticdata/tradingdb/ClientPriceSortersDB.h"

#include "packages/TSCommand.h"
#include "staticdata/tradingdb/StaticDataQuerier.h"

namespace PriceSorting
{
bool CClientPriceSortersDB::Load(IStaticDataQuerier& querier)
{
    CorePackageTypes::CTSCommand command(L"DO SORTERS ACTION");
    CorePackageTypes::CPackagePtr result;
    std::wstring failure;
    if (!querier.QuerySingle(command, CPriceSorterListPackage::Key(), kTimeoutMs, result, failure))
        return false;
    auto* sorters = dynamic_cast<CPriceSorterListPackage*>(result.get());
    if (!sorters)
        return false;
    SwapSorters(sorters->GetRecords());
    return true;
}
}
