#include "staticdata/tradingdb/InstPermissionTree.h"

#include "staticdata/instruments/InstCollection.h"

bool CInstPermissionNodeRoot::Insert(const CInstPermissionRecord& record, const IInstCollection& collection)
{
    const int32_t key = KeyOf(record);
    if (CInstCtrlTreeIface<CInstPermissionRecord>* child = FindChild(key))
        return child->Insert(record, collection);
    std::unique_ptr<CInstCtrlTreeIface<CInstPermissionRecord>> made;
    if (const CInstTypeBase* instrument = collection.FindInstrument(record.GetLocator().GetInstrumentId()))
    {
        switch (instrument->GetKind())
        {
        case CInstTypeBase::KindAtomic:
        case CInstTypeBase::KindCombination:
            made = std::make_unique<CInstControlNodeAtomic<CInstPermissionRecord>>();
            break;
        case CInstTypeBase::KindSequential:
            made = std::make_unique<CInstControlNodeSequential<CInstPermissionRecord>>();
            break;
        default: return false;
        }
    }
    else if (key == InstCtrlLevels::CInstrumentLevel::Wildcard())
        made = std::make_unique<CInstControlNodeAtomic<CInstPermissionRecord>>();
    else
        return false;
    return m_children.emplace(key, std::move(made)).first->second->Insert(record, collection);
}
