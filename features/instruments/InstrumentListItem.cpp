#include "features/instruments/InstrumentListItem.h"

#include "app/shell/WorkbookArchive.h"

CInstrumentListItem::CInstrumentListItem(COrdoCollection& sessions) : CRollable(sessions) {}

CInstrumentListItem::CInstrumentListItem(COrdoCollection& sessions, int32_t accountId, const CInstLocator& locator,
                                         const CRollingTrigger& trigger)
    : CRollable(sessions, locator, accountId, trigger, true)
{
}

std::shared_ptr<CInstrumentListItem> CInstrumentListItem::Clone() const
{
    return std::make_shared<CInstrumentListItem>(*this);
}

void CInstrumentListItem::Serialize(IAccountRelocator& relocator, platform::Archive& archive,
                                    const CSerializationContext& context)
{
    SerializeVersionTag(archive, "CInstrumentListItem", kVersion, kVersion, 0, context);
    SerializeItem(relocator, archive, context);
}
