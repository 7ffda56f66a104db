#pragma once
// Serializer containers for price action tests: the fixture container holds
// the price record's stand-in serializer (type id 0), the session container
// the real one; both hold the actions' fixed layouts (9 and 10).

#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"
#include "records/BlobField.h"
#include "records/SerializerContainer.h"
#include "records/ZQRecord.h"
#include "records/ZQRecordLegacySerializer.h"
#include "tests/records/PriceRecordTypes.h"
#include "tests/support/PriceRecordStandIn.h"
#include "tests/support/WireBytes.h"

#include <memory>

namespace actionstest
{
inline void AddActionSerializers(CSerializerContainer& container)
{
    container.Insert(CPriceInsAction::kSerializerTypeId, std::make_shared<CPriceInsAction::CLegacySerializer>());
    container.Insert(CPriceUpdAction::kSerializerTypeId, std::make_shared<CPriceUpdAction::CLegacySerializer>());
}

inline CSerializerContainer& FixtureSerializers()
{
    static CSerializerContainer container;
    static const bool filled = [] {
        container.Insert(CZQRecord::kSerializerTypeId, std::make_shared<testsupport::CRecordStandIn>());
        AddActionSerializers(container);
        return true;
    }();
    (void)filled;
    return container;
}

inline CSerializerContainer& SessionSerializers()
{
    static CSerializerContainer container;
    static const bool filled = [] {
        container.Insert(CZQRecord::kSerializerTypeId, std::make_shared<CZQRecordLegacySerializer>());
        AddActionSerializers(container);
        return true;
    }();
    (void)filled;
    return container;
}

// A record of the engine and order with a quantity and hidden quantity.
inline std::unique_ptr<CZQRecord> MakeRecord(uint32_t engine, int32_t order, int64_t quantity, int64_t hidden)
{
    recordstest::EnsurePriceRecordTypes();
    auto record = std::make_unique<CZQRecord>();
    record->SetPriceLocator(CPriceLocator(CEngineId(engine), COrderId(order)));
    record->SetQuantity(CZQRecord::CQuantity(quantity));
    record->SetHiddenQuantity(CZQRecord::CQuantity(0), CZQRecord::CQuantity(hidden), CZQRecord::CPrice(0));
    return record;
}
}
