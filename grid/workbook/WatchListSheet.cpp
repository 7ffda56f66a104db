#include "grid/workbook/WatchListSheet.h"

#include "app/shell/WorkbookArchive.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"
#include "session/ComsProgressPackage.h"
#include "session/ZentryInternalNotification.h"

namespace
{
IWatchListSheetServices* g_watchListSheetServices = nullptr;
}

IWatchListSheetServices* SetWatchListSheetServices(IWatchListSheetServices* services) noexcept
{
    IWatchListSheetServices* before = g_watchListSheetServices;
    g_watchListSheetServices = services;
    return before;
}

IWatchListSheetServices* GetWatchListSheetServices() noexcept { return g_watchListSheetServices; }

CTopOfBookSubscription::CTopOfBookSubscription(uint32_t accountKey, const CInstLocator& locator)
    : m_locator(locator), m_accountKey(accountKey), m_services(g_watchListSheetServices)
{
    if (m_services)
        m_services->AddTopOfBookRequest(m_accountKey, m_locator.Get());
}

CTopOfBookSubscription::CTopOfBookSubscription(const CTopOfBookSubscription& other)
    : CTopOfBookSubscription(other.m_accountKey, other.m_locator.Get())
{
}

CTopOfBookSubscription& CTopOfBookSubscription::operator=(const CTopOfBookSubscription& other)
{
    if (other.m_accountKey == m_accountKey && other.m_locator.Get() == m_locator.Get())
        return *this;
    // The new pair is counted before the old one is released.
    IWatchListSheetServices* services = g_watchListSheetServices;
    if (services)
        services->AddTopOfBookRequest(other.m_accountKey, other.m_locator.Get());
    if (m_services)
        m_services->RemoveTopOfBookRequest(m_accountKey, m_locator.Get());
    m_locator = other.m_locator;
    m_accountKey = other.m_accountKey;
    m_services = services;
    return *this;
}

CTopOfBookSubscription::~CTopOfBookSubscription()
{
    if (m_services)
        m_services->RemoveTopOfBookRequest(m_accountKey, m_locator.Get());
}

CWatchListSheet::CWatchListSheet() : CBaseSheet(UntitledTag{})
{
    m_pColumns = std::make_unique<CWatchListColumns>();
    InitInstSet();
}

CWatchListSheet::CWatchListSheet(uint32_t id) : CBaseSheet(id)
{
    m_pColumns = std::make_unique<CWatchListColumns>();
    InitInstSet();
}

CWatchListSheet::~CWatchListSheet()
{
    if (m_pEventPublisher)
        m_pEventPublisher->Unsubscribe(this);
    m_subscriptions.clear();
    if (m_pInstSet)
        m_pInstSet->RemoveListener(*this);
}

void CWatchListSheet::InitInstSet()
{
    if (!m_pEventPublisher)
        if (IWatchListSheetServices* services = g_watchListSheetServices)
        {
            m_pEventPublisher = services->GetEventPublisher();
            if (m_pEventPublisher)
                m_pEventPublisher->Subscribe(this);
        }
    if (m_pInstSet)
        m_pInstSet->RemoveListener(*this);
    m_pInstSet = std::make_unique<CWatchListInstSet>();
    m_pInstSet->AddListener(*this);
    RefreshColumns();
}

void CWatchListSheet::OnInstSetChanged()
{
    RebuildTopOfBookSubscriptions();
    RefreshColumns();
}

void CWatchListSheet::RebuildTopOfBookSubscriptions()
{
    const size_t count = m_pInstSet->GetInstrumentCount();
    std::vector<CTopOfBookSubscription> fresh;
    fresh.reserve(count);
    for (size_t i = 0; i < count; ++i)
        fresh.emplace_back(m_pInstSet->GetAccountKey(), m_pInstSet->GetInstLocator(i));
    // The old requests go only after the new ones are counted.
    m_subscriptions.swap(fresh);
}

void CWatchListSheet::RefreshColumns()
{
    IWatchListSheetServices* services = g_watchListSheetServices;
    if (!services)
        return;
    const uint32_t account = m_pInstSet->GetAccountKey();
    const std::vector<CWatchListColumns::CAttribute> attributes = services->CollectAttributeColumns(account);
    const std::vector<CWatchListColumns::CField> fields = services->GetSummaryFields(account);
    m_pColumns->Update(fields, attributes);
}

bool CWatchListSheet::OnConnectionProgress(const CComsProgressPackage& progress)
{
    if (progress.GetProgressCode() != kAccountConnectedProgress)
        return false;
    RefreshColumns();
    if (IWatchListSheetServices* services = g_watchListSheetServices)
        services->RefreshInstSet(*m_pInstSet);
    return true;
}

bool CWatchListSheet::OnInternalNotification(Zentry::ServerConnection::COrdoSession&,
                                             const CZentryInternalNotification& notification)
{
    const uint32_t type = notification.GetNotificationType();
    if (type != 1 && type != 2)
        return false;
    if (IWatchListSheetServices* services = g_watchListSheetServices)
        services->RefreshInstSet(*m_pInstSet);
    return true;
}

void CWatchListSheet::Serialize(IAccountRelocator& relocator, CZentryDoc&, platform::Archive& archive,
                                CSerializationContext& context)
{
    const uint32_t version = SerializeVersionTag(archive, kClassTag, 1, kVersion, 0, context);
    if (version == 0)
        ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
    SerializeBasePart(archive, context);
    m_pColumns->Serialize(archive, context);
    m_pInstSet->Serialize(archive, context, relocator);
}
