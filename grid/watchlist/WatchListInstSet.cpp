#include "grid/watchlist/WatchListInstSet.h"

#include "app/shell/WorkbookServices.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"

#include <algorithm>

namespace
{
[[noreturn]] void BadInstSetSchema()
{
    throw platform::ArchiveError(platform::ArchiveError::Cause::badSchema, "CWatchListInstSet");
}

// A locator's record: its six 32-bit fields.
constexpr uint64_t kLocatorBytes = 24;

std::vector<CInstLocator> WithoutRepeats(const std::vector<CInstLocator>& instruments)
{
    std::vector<CInstLocator> kept;
    for (const CInstLocator& locator : instruments)
        if (std::find(kept.begin(), kept.end(), locator) == kept.end())
            kept.push_back(locator);
    return kept;
}
}

void CWatchListInstSet::AddListener(IWatchListInstSetListener& listener)
{
    if (std::find(m_listeners.begin(), m_listeners.end(), &listener) == m_listeners.end())
        m_listeners.push_back(&listener);
}

void CWatchListInstSet::RemoveListener(const IWatchListInstSetListener& listener)
{
    std::erase(m_listeners, &listener);
}

CInstLocator CWatchListInstSet::GetInstLocator(size_t index) const noexcept
{
    return index < m_instruments.size() ? m_instruments[index] : CInstLocator();
}

void CWatchListInstSet::SetInstruments(uint32_t accountKey, const std::vector<CInstLocator>& instruments)
{
    std::vector<CInstLocator> kept = WithoutRepeats(instruments);
    if (accountKey == m_accountKey && kept == m_instruments)
        return;
    m_accountKey = accountKey;
    m_instruments = std::move(kept);
    Notify();
}

void CWatchListInstSet::Refresh()
{
    Notify();
}

void CWatchListInstSet::Notify()
{
    // A listener may remove itself while it is told.
    const std::vector<IWatchListInstSetListener*> listeners = m_listeners;
    for (IWatchListInstSetListener* listener : listeners)
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            listener->OnInstSetChanged();
}

void CWatchListInstSet::Serialize(platform::Archive& archive, const CSerializationContext& context,
                                  IAccountRelocator& relocator)
{
    if (archive.IsStoring())
    {
        archive << std::wstring(kClassTag) << kVersion << static_cast<int32_t>(InstrumentList);
        int32_t accountId = static_cast<int32_t>(m_accountKey);
        if (!relocator.SerializeAccountId(archive, accountId, context))
            BadInstSetSchema();
        archive.WriteCount(m_instruments.size());
        for (CInstLocator locator : m_instruments)
            locator.Serialize(archive);
        return;
    }
    std::wstring tag;
    uint32_t version = 0;
    int32_t kind = -1;
    archive >> tag >> version;
    if (tag != kClassTag || version != kVersion)
        BadInstSetSchema();
    archive >> kind;
    if (kind != InstrumentList)
        BadInstSetSchema();
    int32_t accountId = -1;
    if (!relocator.SerializeAccountId(archive, accountId, context))
        BadInstSetSchema();
    const uint64_t count = archive.ReadCount();
    if (count > archive.Remaining() / kLocatorBytes)
        BadInstSetSchema();
    std::vector<CInstLocator> instruments(static_cast<size_t>(count));
    for (CInstLocator& locator : instruments)
        locator.Serialize(archive);
    m_accountKey = accountId < 0 ? 0 : static_cast<uint32_t>(accountId);
    m_instruments = WithoutRepeats(instruments);
    Notify();
}
