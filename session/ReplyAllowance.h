#pragma once
// What a query that collects its replies may keep: at most kMaxReplies
// packages holding at most kMaxBytes of bodies together. A server that sends
// more for one query is refused like a reply of the wrong kind ("Unexpected
// package type received from server"), which ends the query and closes the
// connection, instead of the connection thread holding whatever arrives until
// the query's time-out.

#include "packages/Package.h"

#include <cstddef>
#include <cstdint>

class CReplyAllowance
{
public:
    static constexpr size_t kMaxReplies = 100000;
    static constexpr uint64_t kMaxBytes = 32u << 20;

    // Counts the reply; false, counting nothing, when it would take the
    // query past either limit. A body is measured as it is written (strings
    // as UTF-16); a package that is not written through a blob counts only
    // towards the number.
    bool Take(const CorePackageTypes::CPackage& reply);
    void Reset() noexcept
    {
        m_replies = 0;
        m_bytes = 0;
    }

    size_t GetReplies() const noexcept { return m_replies; }
    uint64_t GetBytes() const noexcept { return m_bytes; }

private:
    size_t m_replies = 0;
    uint64_t m_bytes = 0;
};
