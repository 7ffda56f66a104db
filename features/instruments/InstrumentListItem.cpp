#include "features/instruments/InstrumentListItem.h"

#include "app/shell/WorkbookArchive.h"
#include "app/shell/WorkbookServices.h"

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
    if (archive.IsStoring())
    {
        int32_t accountId = m_accountId;
        if (!relocator.SerializeAccountId(archive, accountId, context) ||
            !SerializeInstLocator(archive, m_locator, context))
            ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
        m_trigger.Serialize(archive, context);
        return;
    }
    int32_t accountId = -1;
    CInstLocator locator;
    if (!relocator.SerializeAccountId(archive, accountId, context) || !SerializeInstLocator(archive, locator, context))
        ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
    CRollingTrigger trigger;
    trigger.Serialize(archive, context);
    m_accountId = accountId;
    m_locator = locator;
    m_trigger = trigger;
}
