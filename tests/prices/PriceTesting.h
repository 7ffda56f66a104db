#pragma once
// Fixtures of the price model's tests: an algorithm source that hands every
// instrument one algorithm (the built-in default unless told otherwise) and
// counts its calls, an aligning algorithm, and price records built from a
// few fields.

#include "records/ZQRecord.h"
#include "staticdata/sorting/PriceSortingAlgorithmDB.h"
#include "staticdata/sorting/SortNodeContainer.h"
#include "tests/records/PriceRecordTypes.h"

#include <boost/make_shared.hpp>

#include <memory>

namespace pricestest
{
class CFixedAlgorithms : public PriceSorting::IPriceSortingAlgorithmDB
{
public:
    CFixedAlgorithms() : algorithm(PriceSorting::CPriceSortingAlgorithm::CreateSystemDefault()) {}
    boost::shared_ptr<const PriceSorting::CPriceSortingAlgorithm> GetAlgorithm(const CInstLocator&) override
    {
        ++calls;
        return algorithm;
    }
    boost::shared_ptr<const PriceSorting::CPriceSortingAlgorithm> algorithm;
    int calls = 0;
};

// Levels by stored price (an alignable ascending price node), then the
// earlier update first.
inline boost::shared_ptr<const PriceSorting::CPriceSortingAlgorithm> AligningAlgorithm()
{
    auto algorithm = boost::make_shared<PriceSorting::CPriceSortingAlgorithm>();
    auto& root = const_cast<PriceSorting::ISortNodeContainer&>(algorithm->GetRoot());
    dynamic_cast<PriceSorting::IConfigurableSortAlignability&>(*root.AddNode(0, PriceSorting::PriceValue))
        .SetAlignable(true);
    root.AddNode(1, PriceSorting::LastModified);
    return algorithm;
}

inline const CInstLocator kInstrument(17, 0, 0, 0, 0);

struct CPriceSpec
{
    int32_t side = kAskSide;
    int64_t price = 100;
    int32_t order = 1;
    int64_t quantity = 10;
    uint32_t state = ZQS_FIRM;
    int32_t company = 5;
    uint16_t second = 0; // of the update time
    CInstLocator instrument = kInstrument;
    uint32_t engine = 1;
};

inline std::unique_ptr<CZQRecord> Price(const CPriceSpec& spec)
{
    recordstest::EnsurePriceRecordTypes();
    auto record = std::make_unique<CZQRecord>(spec.instrument, spec.side);
    record->SetBidAskPrice(spec.side, CZQRecord::CPrice(spec.price));
    record->SetQuantity(CZQRecord::CQuantity(spec.quantity));
    record->SetState(spec.state);
    record->SetCompanyId(spec.company);
    record->SetPriceLocator(CPriceLocator(CEngineId(spec.engine), COrderId(spec.order)));
    record->SetPersistentOrderId(spec.order);
    record->SetDateTime(CSystemTime(2024, 3, 0, 5, 10, 0, spec.second, 0));
    record->SetControlFlag(ZQQ_COUNTERPARTY_OK, true);
    return record;
}

inline CPriceLocator Locator(int32_t order, uint32_t engine = 1)
{
    return CPriceLocator(CEngineId(engine), COrderId(order));
}
}
