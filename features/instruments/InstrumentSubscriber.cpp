#include "features/instruments/InstrumentSubscriber.h"

#include "app/shell/WorkbookArchive.h"
#include "features/instruments/InstrumentSource.h"
#include "features/instruments/InstrumentSourceRegistry.h"
#include "features/instruments/StandardInstrumentSpecifier.h"
#include "platform/framework/Archive.h"

#include <stdexcept>

CInstrumentSourceRegistry& CInstrumentSubscriber::ProcessWideRegistry()
{
    CInstrumentSourceRegistry* registry = CInstrumentSourceRegistry::GetProcessWide();
    if (!registry)
        throw std::logic_error("No process-wide instrument source registry exists.");
    return *registry;
}

std::unique_ptr<CInstrumentSpecifier> CInstrumentSubscriber::CloneDefault(CInstrumentSourceRegistry& registry)
{
    CInstrumentSpecifier* standard = registry.GetDefaultSpecifier();
    if (!standard)
        throw std::logic_error("The instrument source registry has no standard source.");
    return standard->Clone();
}

CInstrumentSubscriber::CInstrumentSubscriber() : CInstrumentSubscriber(ProcessWideRegistry()) {}

CInstrumentSubscriber::CInstrumentSubscriber(CInstrumentSourceRegistry& registry)
    : m_registry(registry), m_specifier(CloneDefault(registry))
{
}

CInstrumentSubscriber::CInstrumentSubscriber(CInstrumentSourceRegistry& registry,
                                             const CInstrumentSpecifier& specifier)
    : m_registry(registry), m_specifier(specifier.Clone())
{
    Refresh();
    Subscribe();
}

CInstrumentSubscriber::CInstrumentSubscriber(const CInstrumentSubscriber& other)
    : m_registry(other.m_registry), m_specifier(other.m_specifier->Clone())
{
    Refresh();
    Subscribe();
}

CInstrumentSubscriber::CInstrumentSubscriber(int32_t accountId, const CInstLocator& locator)
    : m_registry(ProcessWideRegistry()),
      m_specifier(m_registry.CreateStandardSpecifier(accountId, locator, CRollingTrigger()))
{
    Refresh();
    Subscribe();
}

CInstrumentSubscriber::~CInstrumentSubscriber()
{
    if (m_subscribed)
        m_registry.Unsubscribe(*this);
}

void CInstrumentSubscriber::SetInstrument(int32_t accountId, const CInstLocator& locator)
{
    m_accountId = accountId;
    m_locator = locator;
}

void CInstrumentSubscriber::ClearInstrument()
{
    m_accountId = 0;
    m_locator = CInstLocator();
}

bool CInstrumentSubscriber::Subscribe()
{
    if (!m_subscribed && m_registry.Subscribe(*this))
        m_subscribed = true;
    return m_subscribed;
}

bool CInstrumentSubscriber::Unsubscribe()
{
    if (m_subscribed && m_registry.Unsubscribe(*this))
        m_subscribed = false;
    return !m_subscribed;
}

bool CInstrumentSubscriber::Refresh()
{
    return m_registry.Refresh(*this);
}

void CInstrumentSubscriber::Resubscribe()
{
    Refresh();
    if (!m_subscribed)
        Subscribe();
}

void CInstrumentSubscriber::ReplaceSpecifier(std::unique_ptr<CInstrumentSpecifier> specifier)
{
    // A source holds the specifier it subscribed: it is told before the
    // specifier goes, and the new one takes the subscription over.
    const bool wasSubscribed = m_subscribed;
    if (wasSubscribed)
        Unsubscribe();
    m_specifier = std::move(specifier);
    if (wasSubscribed && !m_subscribed)
        Subscribe();
}

void CInstrumentSubscriber::ResetSpecifier()
{
    ReplaceSpecifier(CloneDefault(m_registry));
}

void CInstrumentSubscriber::SetStandardSpecifier(int32_t accountId, const CInstLocator& locator,
                                                 const CRollingTrigger& trigger)
{
    ReplaceSpecifier(m_registry.CreateStandardSpecifier(accountId, locator, trigger));
}

bool CInstrumentSubscriber::Serialize(IAccountRelocator& relocator, platform::Archive& archive,
                                      const CSerializationContext& context)
{
    SerializeVersionTag(archive, "CInstrumentSubscriber", 100, 100, 0, context);
    if (archive.IsStoring())
    {
        archive << static_cast<uint32_t>(m_specifier->GetSourceId());
        return m_specifier->Serialize(relocator, archive, context);
    }
    uint32_t sourceId = 0;
    archive >> sourceId;
    CInstrumentSource* source = m_registry.FindSource(static_cast<int32_t>(sourceId));
    if (!source)
        return false;
    std::unique_ptr<CInstrumentSpecifier> read = source->CreateSpecifier();
    if (!read || !read->Serialize(relocator, archive, context))
        return false;
    ReplaceSpecifier(std::move(read));
    return true;
}
