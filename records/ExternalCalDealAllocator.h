#pragma once
// How a deal on an implied price that the server calculated is shared out
// over its constituent prices. The allocator travels with the server's record,
// checks a deal plan against the shape the server will accept, and adjusts the
// counterparty qualifiers the client derives for the price. Under the directly
// aggressing allocator every constituent is dealt directly; under the
// indirectly aggressing one the deal goes through a combination instrument.

#include "records/DealInfoNode.h"
#include "records/InstLocator.h"

#include <cstdint>
#include <memory>

class CBlobField;

namespace DuviZode
{
class CExternalCalDealAllocator
{
public:
    enum EType : int32_t
    {
        DirectlyAggressing = 0,
        IndirectlyAggressing = 1,
    };

    virtual std::unique_ptr<CExternalCalDealAllocator> Clone() const = 0;
    virtual ~CExternalCalDealAllocator() = default;
    // The allocator's own section.
    virtual uint32_t GetSerialisedSize() const = 0;
    virtual bool Read(CBlobField& blob) = 0;
    virtual bool Write(CBlobField& blob) const = 0;
    // True when the node's legs form a plan this allocator can deal; the
    // acceptor tests one leg with the node's payload.
    virtual bool CheckDealPlan(CDealInfoNode& node, const CDealInfoNode::CLegAcceptor& acceptor) const = 0;
    virtual EType GetType() const = 0;
    // May override whether the record's counterparty standing counts as
    // undetermined, and whether it counts as COUNTERPARTY_OK.
    virtual void AdjustUndetermined(bool& undetermined) const = 0;
    virtual void AdjustCounterpartyOk(bool& ok) const = 0;

protected:
    CExternalCalDealAllocator() = default;
    CExternalCalDealAllocator(const CExternalCalDealAllocator&) = default;
};

class CDirectlyAggressingDealAllocator : public CExternalCalDealAllocator
{
public:
    std::unique_ptr<CExternalCalDealAllocator> Clone() const override;
    // Version 1 (5 bytes); a read refuses version 0.
    uint32_t GetSerialisedSize() const override;
    bool Read(CBlobField& blob) override;
    bool Write(CBlobField& blob) const override;
    // The node must be of kind 5 and the acceptor must take every leg.
    bool CheckDealPlan(CDealInfoNode& node, const CDealInfoNode::CLegAcceptor& acceptor) const override;
    EType GetType() const override { return DirectlyAggressing; }
    void AdjustUndetermined(bool&) const override {}
    void AdjustCounterpartyOk(bool&) const override {}
};

class CIndirectlyAggressingDealAllocator : public CExternalCalDealAllocator
{
public:
    CIndirectlyAggressingDealAllocator() = default;
    explicit CIndirectlyAggressingDealAllocator(const CInstLocator& combination) noexcept : m_combination(combination)
    {
    }

    std::unique_ptr<CExternalCalDealAllocator> Clone() const override;
    // Version 1, then the combination locator; a read refuses version 0.
    uint32_t GetSerialisedSize() const override;
    bool Read(CBlobField& blob) override;
    bool Write(CBlobField& blob) const override;
    // The combination leg walk over the allocator's combination locator.
    bool CheckDealPlan(CDealInfoNode& node, const CDealInfoNode::CLegAcceptor& acceptor) const override;
    EType GetType() const override { return IndirectlyAggressing; }
    void AdjustUndetermined(bool& undetermined) const override { undetermined = true; }
    void AdjustCounterpartyOk(bool& ok) const override { ok = true; }

    const CInstLocator& GetCombination() const noexcept { return m_combination; }

private:
    CInstLocator m_combination;
};

// Writes, reads and sizes any allocator with its type: a section with the
// version 1, the type as a signed 32-bit value and the allocator's own
// section.
class CDealAllocatorSerializer
{
public:
    static constexpr uint8_t kVersion = 1;

    static bool Write(CBlobField& blob, const CExternalCalDealAllocator& allocator);
    // Refuses version 0 and an unknown type; the allocator's own section must
    // read too. Only a successful read replaces the allocator.
    static bool Read(CBlobField& blob, std::unique_ptr<CExternalCalDealAllocator>& allocator);
    static uint32_t GetSerialisedSize(const CExternalCalDealAllocator& allocator);
};
}
