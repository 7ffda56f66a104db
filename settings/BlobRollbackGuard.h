#pragma once
// A scope guard over a byte bucket for readers and writers of several fields:
// unless dismissed, it puts the bucket back as it found it. A reader that
// fails part-way thereby consumes nothing (the read position returns), and a
// writer that fails part-way leaves no partial data (the size returns: cut
// back, or padded with zero bytes).

#include <cstddef>
#include <cstdint>

namespace kx
{
class CBitBucket;
}

class CBlobRollbackGuard
{
public:
    explicit CBlobRollbackGuard(kx::CBitBucket& bucket);
    CBlobRollbackGuard(const CBlobRollbackGuard&) = delete;
    CBlobRollbackGuard& operator=(const CBlobRollbackGuard&) = delete;
    ~CBlobRollbackGuard();

    // The work succeeded: the bucket stays as it is.
    void Dismiss() noexcept { m_dismissed = true; }

private:
    kx::CBitBucket& m_bucket;
    size_t m_size;
    uint32_t m_readPosition;
    bool m_dismissed = false;
};
