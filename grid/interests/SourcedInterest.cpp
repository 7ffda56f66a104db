#include "grid/interests/SourcedInterest.h"

#include <stdexcept>

#include "app/shell/WorkbookArchive.h"

namespace
{
IInterestSubscriberMaker* g_subscriberMaker = nullptr;
}

IInterestSubscriberMaker* GetInterestSubscriberMaker() noexcept
{
    return g_subscriberMaker;
}

IInterestSubscriberMaker* SetInterestSubscriberMaker(IInterestSubscriberMaker* maker) noexcept
{
    IInterestSubscriberMaker* before = g_subscriberMaker;
    g_subscriberMaker = maker;
    return before;
}

IInterestSubscriberMaker& CSourcedInterest::Maker()
{
    if (!g_subscriberMaker)
        throw std::logic_error("no instrument sources serve sourced grid objects");
    return *g_subscriberMaker;
}

CSourcedInterest::CSourcedInterest(uint32_t typeId, CInterestContext* context, gridmodel::CGXGridCore* grid,
                                   ROWCOL top, ROWCOL left, bool fieldsAlongRows, int32_t accountId,
                                   const CInstLocator& locator)
    : CBaseInterest(typeId, context, grid, top, left, fieldsAlongRows)
{
    m_subscriber = Maker().MakeFixed(*this, accountId, locator);
}

CSourcedInterest::CSourcedInterest(uint32_t typeId, CInterestContext* context, gridmodel::CGXGridCore* grid,
                                   ROWCOL top, ROWCOL left, bool fieldsAlongRows, IInstrumentSourceRegistry& registry,
                                   const IInterestInstrumentSpecifier& specifier)
    : CBaseInterest(typeId, context, grid, top, left, fieldsAlongRows)
{
    m_subscriber = Maker().MakeChosen(*this, registry, specifier);
}

CSourcedInterest::CSourcedInterest(uint32_t typeId, CInterestContext* context) : CBaseInterest(typeId, context)
{
    m_subscriber = Maker().MakeForLoading(*this, nullptr);
}

CSourcedInterest::CSourcedInterest(uint32_t typeId, CInterestContext* context, IInstrumentSourceRegistry& registry)
    : CBaseInterest(typeId, context)
{
    m_subscriber = Maker().MakeForLoading(*this, &registry);
}

CSourcedInterest::CSourcedInterest(const CSourcedInterest& other) : CBaseInterest(other)
{
    m_subscriber = Maker().MakeCopy(*this, *other.m_subscriber);
}

CSourcedInterest::~CSourcedInterest()
{
    m_subscriber.reset();
}

void CSourcedInterest::GetName(std::wstring& name) const
{
    name = m_subscriber->DescribeSpecifier();
}

void CSourcedInterest::SetInstrument(int32_t accountId, const CInstLocator& locator)
{
    // While the half is being made its own body has already recorded it.
    if (m_subscriber)
        m_subscriber->RecordInstrument(accountId, locator);
}

void CSourcedInterest::ClearInstrument()
{
    if (m_subscriber)
        m_subscriber->RecordNoInstrument();
}

bool CSourcedInterest::SerializeSource(IAccountRelocator& relocator, IFilterManager* filters,
                                       platform::Archive& archive, const CSerializationContext& context, bool legacy)
{
    if (legacy)
        return CBaseInterest::Serialize(relocator, filters, archive, context);
    SerializeVersionTag(archive, kClassTag, kVersion, kVersion, kVersion, context);
    if (!CBaseInterest::Serialize(relocator, filters, archive, context))
        return false;
    return m_subscriber->Serialize(relocator, archive, context);
}
