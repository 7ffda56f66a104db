#include "features/instruments/InstrumentSourceRegistry.h"

#include "app/shell/WorkbookArchive.h"
#include "features/instruments/InstrumentSource.h"
#include "features/instruments/StandardInstrumentSpecifier.h"
#include "platform/framework/Archive.h"
#include "session/OrdoCollection.h"
#include "session/ZentryInternalNotification.h"

namespace
{
CInstrumentSourceRegistry*& ProcessWideRegistry()
{
    static CInstrumentSourceRegistry* registry = nullptr;
    return registry;
}
}

bool CInstrumentSourceRegistry::COrdoEventObserver::OnInternalNotification(
    Zentry::ServerConnection::COrdoSession&, const CZentryInternalNotification& notification)
{
    if (m_enabled && notification.GetNotificationType() == kNewDayNotification)
    {
        m_registry.StopSources();
        m_registry.StartSources();
    }
    return true;
}

CInstrumentSourceRegistry::CInstrumentSourceRegistry(COrdoCollection& sessions)
    : m_sessions(sessions), m_observer(std::make_unique<COrdoEventObserver>(*this))
{
    m_sessions.Subscribe(m_observer.get());
}

CInstrumentSourceRegistry::~CInstrumentSourceRegistry()
{
    m_sessions.Unsubscribe(m_observer.get());
    if (ProcessWideRegistry() == this)
        ProcessWideRegistry() = nullptr;
}

CInstrumentSourceRegistry* CInstrumentSourceRegistry::GetProcessWide() noexcept
{
    return ProcessWideRegistry();
}

void CInstrumentSourceRegistry::SetProcessWide(CInstrumentSourceRegistry* registry) noexcept
{
    ProcessWideRegistry() = registry;
}

void CInstrumentSourceRegistry::RegisterSource(IInstrumentSource& source)
{
    if (auto* ours = dynamic_cast<CInstrumentSource*>(&source))
        m_sources.emplace(ours->GetId(), ours);
}

CInstrumentSource* CInstrumentSourceRegistry::FindSource(int32_t sourceId) const
{
    const auto found = m_sources.find(sourceId);
    return found == m_sources.end() ? nullptr : found->second;
}

void CInstrumentSourceRegistry::GetSources(std::vector<CInstrumentSource*>& sources) const
{
    sources.clear();
    for (const auto& [id, source] : m_sources)
        sources.push_back(source);
}

bool CInstrumentSourceRegistry::Subscribe(CInstrumentSubscriber& subscriber)
{
    CInstrumentSource* source = FindSource(subscriber.GetSpecifier().GetSourceId());
    return source && source->Subscribe(subscriber);
}

bool CInstrumentSourceRegistry::Unsubscribe(CInstrumentSubscriber& subscriber)
{
    CInstrumentSource* source = FindSource(subscriber.GetSpecifier().GetSourceId());
    return source && source->Unsubscribe(subscriber);
}

bool CInstrumentSourceRegistry::Refresh(CInstrumentSubscriber& subscriber)
{
    CInstrumentSource* source = FindSource(subscriber.GetSpecifier().GetSourceId());
    return source && source->Refresh(subscriber);
}

std::wstring CInstrumentSourceRegistry::Describe(const CInstrumentSpecifier& specifier) const
{
    const CInstrumentSource* source = FindSource(specifier.GetSourceId());
    return source ? source->Describe(specifier) : L"Error: Unknown Interest Specifier)";
}

void CInstrumentSourceRegistry::StartSources()
{
    for (const auto& [id, source] : m_sources)
        source->Start();
    m_observer->SetEnabled(true);
}

void CInstrumentSourceRegistry::StopSources()
{
    m_observer->SetEnabled(false);
    for (const auto& [id, source] : m_sources)
        source->Stop();
}

CInstrumentSpecifier* CInstrumentSourceRegistry::GetDefaultSpecifier()
{
    if (!m_defaultSpecifier)
        if (CInstrumentSource* standard = FindSource(0))
            m_defaultSpecifier = standard->CreateSpecifier();
    return m_defaultSpecifier.get();
}

std::unique_ptr<CStandardInstrumentSpecifier>
CInstrumentSourceRegistry::CreateStandardSpecifier(int32_t accountId, const CInstLocator& locator,
                                                   const CRollingTrigger& trigger) const
{
    return std::make_unique<CStandardInstrumentSpecifier>(m_sessions, accountId, locator, trigger);
}

bool CInstrumentSourceRegistry::Serialize(IAccountRelocator& relocator, platform::Archive& archive,
                                          CSerializationContext& context)
{
    SerializeVersionTag(archive, "CInstrumentSourceRegistry", kVersion, kVersion, 0, context);
    if (archive.IsStoring())
    {
        archive << static_cast<uint32_t>(m_sources.size());
        for (const auto& [id, source] : m_sources)
        {
            archive << static_cast<uint32_t>(id);
            source->Serialize(relocator, archive, context);
        }
        return true;
    }
    uint32_t count = 0;
    archive >> count;
    for (uint32_t index = 0; index < count; ++index)
    {
        uint32_t id = 0;
        archive >> id;
        CInstrumentSource* source = FindSource(static_cast<int32_t>(id));
        if (!source || !source->Serialize(relocator, archive, context))
            return false;
    }
    return true;
}
