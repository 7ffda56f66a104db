#include "grid/watchlist/WatchListInstSet.h"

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

void CWatchListInstSet::Serialize(platform::Archive& archive, const CSerializationContext&,
                                  const CAccountRelocator& relocator)
{
    if (archive.IsStoring())
    {
        archive << std::wstring(kClassTag) << kVersion << static_cast<int32_t>(InstrumentList) << m_accountKey;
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
    uint32_t accountKey = 0;
    archive >> kind >> accountKey;
    if (kind != InstrumentList)
        BadInstSetSchema();
    const uint64_t count = archive.ReadCount();
    if (count > archive.Remaining() / kLocatorBytes)
        BadInstSetSchema();
    std::vector<CInstLocator> instruments(static_cast<size_t>(count));
    for (CInstLocator& locator : instruments)
        locator.Serialize(archive);
    m_accountKey = relocator ? relocator(accountKey) : accountKey;
    m_instruments = WithoutRepeats(instruments);
    Notify();
}
