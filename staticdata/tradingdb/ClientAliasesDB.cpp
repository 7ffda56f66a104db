#include "staticdata/tradingdb/ClientAliasesDB.h"

#include "packages/TSCommand.h"
#include "staticdata/tradingdb/StaticDataQuerier.h"

#include <algorithm>

CAliasesDB::~CAliasesDB() = default;

const CAliasBundle* CAliasesDB::FindBundle(int32_t id) const
{
    const auto& bundles = m_bundles.GetRecords();
    const auto found =
        std::find_if(bundles.begin(), bundles.end(), [id](const CAliasBundle& bundle) { return bundle.GetId() == id; });
    return found == bundles.end() ? nullptr : &*found;
}

void CAliasesDB::RemoveBundle(int32_t id)
{
    auto& bundles = m_bundles.GetRecords();
    const auto found =
        std::find_if(bundles.begin(), bundles.end(), [id](const CAliasBundle& bundle) { return bundle.GetId() == id; });
    if (found != bundles.end())
        bundles.erase(found);
}

void CAliasesDB::ReplaceBundle(const CAliasBundle& bundle)
{
    CAliasBundle copy(bundle);
    RemoveBundle(copy.GetId());
    m_bundles.GetRecords().push_back(std::move(copy));
}

bool CClientAliasesDB::Load(IStaticDataQuerier& querier)
{
    CorePackageTypes::CTSCommand command(L"DO ZQVERBS ACTION");
    CorePackageTypes::CPackagePtr result;
    std::wstring failure;
    if (!querier.QuerySingle(command, CAliasBundleListPackage::Key(), kTimeoutMs, result, failure))
        return false;
    auto* bundles = dynamic_cast<CAliasBundleListPackage*>(result.get());
    if (!bundles)
        return false;
    GetBundles().swap(bundles->GetRecords());
    return true;
}
