#include "settings/FavouriteBroker.h"

#include "foundation/BitBucket.h"
#include "settings/BlobRollbackGuard.h"
#include "settings/FavouritesAccount.h"

CFavouriteBroker::Key CFavouriteBroker::KeyOf(const CInstLocator& locator) noexcept
{
    const bool periods = locator.HasPeriodSpecifier();
    return {locator.GetInstrumentId(), periods, periods ? locator.GetFirstSequenceId() : 0u};
}

CFavouriteBroker::Key CFavouriteBroker::EntryKeyOf(const CInstLocator& locator) const noexcept
{
    const Key key = KeyOf(locator);
    if (m_brokers.contains(key))
        return key;
    if (key.hasPeriods)
    {
        const Key whole{key.instrumentId, false, 0u};
        return m_brokers.contains(whole) ? whole : key;
    }
    const auto firstPeriod = m_brokers.lower_bound(Key{key.instrumentId, true, 0u});
    return firstPeriod != m_brokers.end() && firstPeriod->first.instrumentId == key.instrumentId ? firstPeriod->first
                                                                                                : key;
}

int32_t CFavouriteBroker::GetBroker(const CInstLocator& locator) const
{
    const auto found = m_brokers.find(EntryKeyOf(locator));
    return found == m_brokers.end() ? m_defaultBroker : found->second.second;
}

bool CFavouriteBroker::SetBroker(const CInstLocator& locator, int32_t brokerId)
{
    auto [entry, inserted] = m_brokers.try_emplace(EntryKeyOf(locator), locator, brokerId);
    if (!inserted)
        entry->second.second = brokerId;
    m_defaultBroker = brokerId;
    return true;
}

bool CFavouriteBroker::Load(const IFavouritesAccount& account)
{
    kx::CBitBucket block;
    if (!account.GetNamedData(kBlockName, block))
        return true;
    CBlobRollbackGuard guard(block);
    uint8_t version = 0;
    if (!block.Read(&version, sizeof version) || version == 0)
        return false;
    int32_t defaultBroker = 0;
    if (!block.Read(&defaultBroker, sizeof defaultBroker))
        return false;
    m_defaultBroker = defaultBroker;
    uint32_t count = 0;
    if (!block.Read(&count, sizeof count))
        return false;
    // The count is not trusted: the loop ends at the first entry the bytes
    // do not hold.
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t image[CInstLocator::kRawImageSize];
        int32_t brokerId = 0;
        if (!block.Read(image, sizeof image) || !block.Read(&brokerId, sizeof brokerId))
            return false;
        CInstLocator locator;
        locator.SetFromRawImage(image, sizeof image);
        // An entry read earlier that the locator shares stays.
        m_brokers.try_emplace(EntryKeyOf(locator), locator, brokerId);
    }
    guard.Dismiss();
    return true;
}

bool CFavouriteBroker::Save(IFavouritesAccount& account) const
{
    kx::CBitBucket block;
    const uint32_t count = static_cast<uint32_t>(m_brokers.size());
    bool written = block.Write(&kVersion, sizeof kVersion) && block.Write(&m_defaultBroker, sizeof m_defaultBroker) &&
                   block.Write(&count, sizeof count);
    for (auto it = m_brokers.begin(); written && it != m_brokers.end(); ++it)
    {
        const auto image = it->second.first.GetRawImage();
        written = block.Write(image.data(), image.size()) && block.Write(&it->second.second, sizeof(int32_t));
    }
    if (!written)
        return false;
    account.SetNamedData(kBlockName, &block);
    return true;
}
