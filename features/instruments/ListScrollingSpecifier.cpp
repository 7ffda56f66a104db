#include "features/instruments/ListScrollingSpecifier.h"

#include "app/shell/WorkbookArchive.h"
#include "features/instruments/InstrumentSubscriber.h"
#include "features/instruments/ListScrollingSource.h"
#include "platform/framework/Archive.h"

CListScrollingSpecifier::CListScrollingSpecifier(CListScrollingSource& source)
    : CInstrumentSpecifier(kSourceId), m_source(source)
{
}

CListScrollingSpecifier::CListScrollingSpecifier(CListScrollingSource& source, const GUID& listId, int32_t position)
    : CInstrumentSpecifier(kSourceId), m_source(source), m_listId(listId), m_position(position)
{
}

CListScrollingSpecifier::CListScrollingSpecifier(const CListScrollingSpecifier& other)
    : CInstrumentSpecifier(other), CInstrumentList::ISubscriber(), m_source(other.m_source),
      m_listId(other.m_listId), m_position(other.m_position)
{
}

std::unique_ptr<CInstrumentSpecifier> CListScrollingSpecifier::Clone() const
{
    return std::make_unique<CListScrollingSpecifier>(*this);
}

bool CListScrollingSpecifier::Serialize(IAccountRelocator& relocator, platform::Archive& archive,
                                        const CSerializationContext& context)
{
    SerializeVersionTag(archive, "CListScrollingSpecifier", 100, 100, 0, context);
    const bool result = CInstrumentSpecifier::Serialize(relocator, archive, context);
    uint8_t bytes[16];
    if (archive.IsStoring())
    {
        platform::GuidToBytes(m_listId, bytes);
        archive.Write(bytes, sizeof bytes);
        archive << m_position;
        return result;
    }
    archive.ReadExact(bytes, sizeof bytes);
    GUID listId = platform::GuidFromBytes(bytes);
    m_source.ResolveListId(listId);
    int32_t position = 0;
    archive >> position;
    m_listId = listId;
    m_position = position;
    return result;
}

void CListScrollingSpecifier::OnListChanged()
{
    CInstrumentSubscriber* owner = GetOwner();
    if (!owner)
        return;
    const std::shared_ptr<CInstrumentList> list = m_source.FindList(m_listId);
    const std::shared_ptr<CInstrumentListItem> entry = list ? list->GetItem(m_position, false) : nullptr;
    if (entry)
        owner->SetInstrument(entry->GetAccountId(), entry->GetInstLocator());
    else
        owner->SetInstrument(0, CInstLocator());
}

void CListScrollingSpecifier::OnListDestroyed()
{
    if (CInstrumentSubscriber* owner = GetOwner())
        owner->ClearInstrument();
}
