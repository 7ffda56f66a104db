#include "staticdata/tradingdb/InstrumentsLoad.h"

#include "packages/TSCommand.h"
#include "staticdata/instruments/InstCollectionListPackage.h"
#include "staticdata/tradingdb/StaticDataQuerier.h"

namespace
{
constexpr uint32_t kInstrumentsTimeoutMs = 120000;
}

bool LoadInstruments(IStaticDataQuerier& querier, CInstCollection& collection, std::wstring& error)
{
    collection.ResetIdCounters();
    CorePackageTypes::CTSCommand command(L"GET INSTRUMENTS");
    CorePackageTypes::CPackagePtr result;
    std::wstring failure;
    const auto* answer = querier.QuerySingle(command, CInstCollectionListPackage::Key(), kInstrumentsTimeoutMs, result, failure)
                             ? dynamic_cast<const CInstCollectionListPackage*>(result.get())
                             : nullptr;
    if (!answer || answer->GetRecords().empty() || !answer->GetRecords().front())
    {
        error = L"Failed to retrieve Instruments.";
        return false;
    }
    collection = *answer->GetRecords().front();
    return true;
}
