#include "staticdata/properties/InstrumentPropertiesNodeRoot.h"

#include "staticdata/instruments/InstCollection.h"

namespace InstrumentProperties
{
bool CNodeRoot::Insert(const CRecord& record, const IInstCollection& collection)
{
    const int32_t key = KeyOf(record);
    const uint32_t instrumentId = record.Locator.GetInstrumentId();
    const bool wildcard = key == InstCtrlLevels::CInstrumentLevel::Wildcard();
    if (!wildcard && !collection.FindInstrument(instrumentId))
        return false;
    if (CInstCtrlTreeIface<CRecord>* child = FindChild(key))
        return child->Insert(record, collection);
    std::unique_ptr<CInstCtrlTreeIface<CRecord>> made;
    if (!wildcard && collection.IsSequentialInstrument(instrumentId))
        made = std::make_unique<CInstControlNodeSequential<CRecord>>();
    else
        made = std::make_unique<CInstControlNodeAtomic<CRecord>>();
    const auto [entry, added] = m_children.try_emplace(key, std::move(made));
    if (!added)
        return false;
    return entry->second->Insert(record, collection);
}
}
