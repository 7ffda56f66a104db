#include "features/instruments/StandardInstrumentSpecifier.h"

#include "app/shell/WorkbookArchive.h"
#include "app/shell/WorkbookServices.h"
#include "features/instruments/InstrumentSubscriber.h"

CStandardInstrumentSpecifier::CStandardInstrumentSpecifier(COrdoCollection& sessions)
    : CInstrumentSpecifier(kSourceId), CRollable(sessions)
{
}

CStandardInstrumentSpecifier::CStandardInstrumentSpecifier(COrdoCollection& sessions, int32_t accountId,
                                                           const CInstLocator& locator,
                                                           const CRollingTrigger& trigger)
    : CInstrumentSpecifier(kSourceId), CRollable(sessions, locator, accountId, trigger, true)
{
}

CStandardInstrumentSpecifier::CStandardInstrumentSpecifier(const CStandardInstrumentSpecifier& other) = default;

std::unique_ptr<CInstrumentSpecifier> CStandardInstrumentSpecifier::Clone() const
{
    return std::make_unique<CStandardInstrumentSpecifier>(*this);
}

bool CStandardInstrumentSpecifier::Serialize(IAccountRelocator& relocator, platform::Archive& archive,
                                             const CSerializationContext& context)
{
    SerializeVersionTag(archive, "CStandardInstrumentSpecifier", 100, 100, 0, context);
    CInstrumentSpecifier::Serialize(relocator, archive, context);
    SerializeItem(relocator, archive, context);
    return true;
}

void CStandardInstrumentSpecifier::OnRolled()
{
    if (CInstrumentSubscriber* owner = GetOwner())
        owner->SetInstrument(m_accountId, m_locator);
}
