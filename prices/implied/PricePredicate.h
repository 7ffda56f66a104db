#pragma once
// The tests that choose which prices may feed an implied-price calculation.
// Relations chain them: the session's state predicate first, then what the
// relation itself refuses (its own output, prices of the locator being
// calculated, prices built on prices deleted earlier in the same pass).

#include <boost/noncopyable.hpp>

#include <cstdint>

class CZQRecord;

namespace DuviZode
{
class CPricePredicate : private boost::noncopyable
{
public:
    virtual ~CPricePredicate() = default;
    virtual bool Accept(const CZQRecord& price) const = 0;
};

// Accepts every price; one shared instance is the further predicate of
// every lookup a relation makes.
class CNullPredicate : public CPricePredicate
{
public:
    bool Accept(const CZQRecord&) const override { return true; }
    static const CNullPredicate& Get();
};

// A price that is not implied must share a state bit with the mask and not
// be pending deletion; an implied one must share a state bit with the mask
// and stay within the highest generation depth and constituent count (both
// unsigned: the default all-ones means unlimited).
class CPriceStatePredicate : public CPricePredicate
{
public:
    static constexpr uint32_t kUnlimited = 0xFFFFFFFF;

    CPriceStatePredicate() = default;
    CPriceStatePredicate(uint32_t maximumDepth, uint32_t maximumCount, uint32_t stateMask) noexcept
        : m_maximumDepth(maximumDepth), m_maximumCount(maximumCount), m_stateMask(stateMask)
    {
    }

    bool Accept(const CZQRecord& price) const override;

    uint32_t GetMaximumDepth() const noexcept { return m_maximumDepth; }
    void SetMaximumDepth(uint32_t depth) noexcept { m_maximumDepth = depth; }
    uint32_t GetMaximumCount() const noexcept { return m_maximumCount; }
    void SetMaximumCount(uint32_t count) noexcept { m_maximumCount = count; }
    uint32_t GetStateMask() const noexcept { return m_stateMask; }
    void SetStateMask(uint32_t mask) noexcept { m_stateMask = mask; }

private:
    uint32_t m_maximumDepth = kUnlimited;
    uint32_t m_maximumCount = kUnlimited;
    uint32_t m_stateMask = 0x1;
};

// Accepts prices this client's engine did not calculate: prices that are not
// implied, and implied prices the server calculated.
class CNotGeneratedByCals : public CPricePredicate
{
public:
    bool Accept(const CZQRecord& price) const override;
    static const CNotGeneratedByCals& Get();
};

// The first predicate, then the second.
class CChainPredicate : public CPricePredicate
{
public:
    CChainPredicate(const CPricePredicate& first, const CPricePredicate& second) noexcept
        : m_first(first), m_second(second)
    {
    }
    bool Accept(const CZQRecord& price) const override { return m_first.Accept(price) && m_second.Accept(price); }

private:
    const CPricePredicate& m_first;
    const CPricePredicate& m_second;
};
}
