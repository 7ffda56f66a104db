#pragma once
// A handle of an object of server data that a push may replace while its
// session lives (an instrument, a sequence item, a company's trading
// accounts, a properties tree, a price record): it holds the object's key
// and the store's lookup, never the object's address. Each Get looks the key
// up again, so a window that keeps the handle across a nested loop (a
// dialog, a message box, a popup menu) reads the object as the store holds
// it now, or learns that it is gone; Changed says whether the store moved
// since the handle was taken, when the window must tell the user that what
// he answered about was replaced meanwhile. Once the store itself is freed
// the handle answers null and never calls its lookup again.
//
// The data-side twin of the session handle (session/SessionHandle.h).
// Window thread only, like the stores.

#include "foundation/DataGeneration.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

template <typename T, typename Key> class CDataHandle
{
public:
    // The key's object in the store, or null when the store holds none (T
    // is const for a read-only handle).
    using CLookup = std::function<T*(const Key&)>;

    CDataHandle() = default;
    CDataHandle(const CDataGeneration& generation, Key key, CLookup lookup)
        : m_generation(generation.Watch()), m_key(std::move(key)), m_lookup(std::move(lookup)),
          m_seen(generation.Get())
    {
    }

    // The object as the store holds it now; null when the key is gone, the
    // store went, or the handle is empty. Read it at once: the next nested
    // loop may replace it again.
    T* Get() const
    {
        if (m_generation.expired() || !m_lookup)
            return nullptr;
        return m_lookup(m_key);
    }

    // Whether the store changed (or went) since the handle was taken.
    bool Changed() const noexcept
    {
        const std::shared_ptr<const uint64_t> count = m_generation.lock();
        return !count || *count != m_seen;
    }

private:
    std::weak_ptr<const uint64_t> m_generation;
    Key m_key{};
    CLookup m_lookup;
    uint64_t m_seen = 0;
};
