#pragma once
// The process-wide cache of rendered hover looks, by a key that lists every
// input of the rendering. It holds at most 350 images: once it has more than
// 300 and at least 50 were added since the last purge, the images looked up
// least often are dropped down to 300. Window thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CHoverDIB;

class CHoverDIBCache
{
public:
    static constexpr int kPurgedSize = 300;
    static constexpr int kAddsBetweenPurges = 50;

    CHoverDIBCache() = default;
    virtual ~CHoverDIBCache();
    CHoverDIBCache(const CHoverDIBCache&) = delete;
    CHoverDIBCache& operator=(const CHoverDIBCache&) = delete;

    static CHoverDIBCache& Instance();

    // The cached image of the key (still the cache's), counting the hit; null
    // when the key has none.
    CHoverDIB* Lookup(const std::wstring& key);
    // Purges when due, then keeps the image under the key with one hit. A key
    // that is cached already has its image replaced.
    void Add(const std::wstring& key, std::unique_ptr<CHoverDIB> image);
    // False when the key has no image.
    bool Remove(const std::wstring& key);
    // Drops every image; cached looks hold system colours, so a change of
    // them clears the cache.
    void Clear();
    // Drops the least used images down to 300 when more are held and, unless
    // forced, at least 50 were added since the last purge. Among images used
    // equally often, those whose keys sort first go first.
    void Purge(bool force);

    int GetSize() const { return m_size; }
    // The key's hit count; 0 when the key has no image.
    int GetHitCount(const std::wstring& key) const;

    // Keys in the order of their UTF-16 code units.
    struct CKeyOrder
    {
        bool operator()(const std::wstring& a, const std::wstring& b) const;
    };

private:
    std::map<std::wstring, std::unique_ptr<CHoverDIB>, CKeyOrder> m_images;
    std::map<std::wstring, int, CKeyOrder> m_hits;
    int m_addsSincePurge = 0;
    int m_size = 0;
};
