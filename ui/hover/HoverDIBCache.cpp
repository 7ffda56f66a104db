#include "ui/hover/HoverDIBCache.h"

#include "ui/hover/HoverDIB.h"

#include <algorithm>
#include <utility>
#include <vector>

bool CHoverDIBCache::CKeyOrder::operator()(const std::wstring& a, const std::wstring& b) const
{
    // The first differing characters decide, by their UTF-16 code units (a
    // character beyond U+FFFF starts with a surrogate, D800 to DBFF, and so
    // sorts below U+E000 to U+FFFF).
    const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (mismatch.second == b.end())
        return false;
    if (mismatch.first == a.end())
        return true;
    const auto firstUnit = [](wchar_t c) -> uint32_t {
        const uint32_t code = static_cast<uint32_t>(c);
        return code < 0x10000 ? code : 0xD800 + ((code - 0x10000) >> 10);
    };
    const uint32_t x = firstUnit(*mismatch.first);
    const uint32_t y = firstUnit(*mismatch.second);
    if (x != y)
        return x < y;
    return static_cast<uint32_t>(*mismatch.first) < static_cast<uint32_t>(*mismatch.second);
}

CHoverDIBCache::~CHoverDIBCache()
{
    Clear();
}

CHoverDIBCache& CHoverDIBCache::Instance()
{
    static CHoverDIBCache cache;
    return cache;
}

CHoverDIB* CHoverDIBCache::Lookup(const std::wstring& key)
{
    const auto image = m_images.find(key);
    if (image == m_images.end())
        return nullptr;
    ++m_hits[key];
    return image->second.get();
}

void CHoverDIBCache::Add(const std::wstring& key, std::unique_ptr<CHoverDIB> image)
{
    Purge(false);
    auto [position, added] = m_images.try_emplace(key);
    position->second = std::move(image);
    m_hits[key] = 1;
    if (added)
        ++m_size;
    ++m_addsSincePurge;
}

bool CHoverDIBCache::Remove(const std::wstring& key)
{
    if (m_hits.erase(key) == 0)
        return false;
    m_images.erase(key);
    --m_size;
    return true;
}

void CHoverDIBCache::Clear()
{
    m_images.clear();
    m_hits.clear();
    m_size = 0;
    m_addsSincePurge = 0;
}

void CHoverDIBCache::Purge(bool force)
{
    if (!force && m_addsSincePurge < kAddsBetweenPurges)
        return;
    if (m_size <= kPurgedSize)
        return;
    m_addsSincePurge = 0;
    // By ascending hit count, and among equal counts by ascending key: the
    // keys are walked in order and a stable sort keeps that order.
    std::vector<std::pair<int, std::wstring>> byUse;
    byUse.reserve(m_hits.size());
    for (const auto& [key, hits] : m_hits)
        byUse.emplace_back(hits, key);
    std::stable_sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto next = byUse.begin(); m_size > kPurgedSize && next != byUse.end(); ++next)
        Remove(next->second);
}

int CHoverDIBCache::GetHitCount(const std::wstring& key) const
{
    const auto hits = m_hits.find(key);
    return hits == m_hits.end() ? 0 : hits->second;
}
