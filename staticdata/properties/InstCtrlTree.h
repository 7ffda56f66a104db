#pragma once
// Control trees: payload records stored under instrument-locator patterns,
// and resolution of one concrete locator by laying every stored record whose
// pattern covers it over a fresh record, from the most general pattern to the
// most specific.
//
// Below the root a path has one level (an atomic instrument, or any
// instrument) or four (a sequential instrument: sequence, period kind, range
// of items). Every level keys its children by one part of the record's
// locator and has one wildcard key whose child applies to every key of the
// level; resolution finishes the wildcard branch before the specific one, so
// a section the specific record carries wins.
//
// The payload P provides default and copy construction, assignment, Clone,
// Overlay (lays a stored record over the record being resolved),
// ResetKeepLocator, HasSections and IsEmpty, and a free function
// InstCtrlLocator(const P&), found by argument-dependent lookup, that gives
// the locator the levels take their keys from.
//
// A tree has no lock of its own; its owner serialises changes and
// resolution.

#include "records/InstLocator.h"

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

class IInstCollection;

// The base of visitors of tree nodes.
class CInstCtrlTreeVisitorBase
{
public:
    virtual ~CInstCtrlTreeVisitorBase() = default;
};

// A visitor of the node kind N: a node of that kind is handed to Visit and
// the walk does not go below it.
template <typename N> class CInstCtrlTreeVisitor : public virtual CInstCtrlTreeVisitorBase
{
public:
    virtual void Visit(N& node) = 0;
};

// What every node of a tree answers. The defaults are the answers of a node
// kind that has nothing to say to an operation.
template <typename P> class CInstCtrlTreeIface
{
public:
    using CPayload = P;
    using CPayloadList = std::vector<std::unique_ptr<P>>;

    virtual ~CInstCtrlTreeIface() = default;

    // A deep copy of the node; null from the root.
    virtual std::unique_ptr<CInstCtrlTreeIface> Clone() const { return nullptr; }
    // Stores a copy of the record at its path, creating the nodes on the way.
    virtual bool Insert(const P&, const IInstCollection&) { return false; }
    // Appends a clone of every stored record that has sections, in key order.
    virtual bool CollectRecords(CPayloadList&) const { return false; }
    // Lays every stored record that covers the record's locator over it.
    virtual void Resolve(P&) const {}
    // The record stored at exactly the record's own path.
    virtual bool GetExact(P&) const { return false; }
    virtual void GetMostSpecific(P&) const {}
    virtual void CollectForLocator(const P&, CPayloadList&) const {}
    // Clears the leaf at the record's own path; emptied nodes are erased.
    virtual bool Remove(const P&) { return false; }
    virtual bool IsEmpty() const { return false; }
    virtual void Accept(CInstCtrlTreeVisitorBase&) {}

protected:
    CInstCtrlTreeIface() = default;
    CInstCtrlTreeIface(const CInstCtrlTreeIface&) = default;
    CInstCtrlTreeIface& operator=(const CInstCtrlTreeIface&) = default;
};

// Children are owned by one pointer each: a node deletes them when it is
// destroyed or erases them.
struct RawPtrMemoryMgrPolicy
{
    template <typename T> using Pointer = std::unique_ptr<T>;
};

// The ordered child map of an inner node. Copying a node copies every child
// (its Clone) under the same key.
template <typename Child, typename Key, typename Policy = RawPtrMemoryMgrPolicy> class CTreeNodeBase
{
public:
    using ChildPointer = typename Policy::template Pointer<Child>;
    using Children = std::map<Key, ChildPointer>;

    CTreeNodeBase() = default;
    CTreeNodeBase(const CTreeNodeBase& other)
    {
        for (const auto& [key, child] : other.m_children)
            if (auto copy = child->Clone())
                m_children.emplace(key, ChildPointer(static_cast<Child*>(copy.release())));
    }
    CTreeNodeBase& operator=(const CTreeNodeBase&) = delete;
    virtual ~CTreeNodeBase() = default;

    const Children& GetChildren() const noexcept { return m_children; }
    // Deletes every child.
    void ClearChildren() noexcept { m_children.clear(); }
    void SwapChildren(CTreeNodeBase& other) noexcept { m_children.swap(other.m_children); }

protected:
    Child* FindChild(const Key& key) const
    {
        const auto found = m_children.find(key);
        return found == m_children.end() ? nullptr : found->second.get();
    }

    Children m_children;
};

// The keys of the levels, each taken from the record's locator.
namespace InstCtrlLevels
{
constexpr int32_t kWildcardId = INT_MAX;

struct CInstrumentLevel
{
    using Key = int32_t;
    static constexpr Key Wildcard() noexcept { return kWildcardId; }
    static Key KeyOf(const CInstLocator& locator) noexcept { return static_cast<int32_t>(locator.GetInstrumentId()); }
};

struct CSequenceLevel
{
    using Key = int32_t;
    static constexpr Key Wildcard() noexcept { return kWildcardId; }
    static Key KeyOf(const CInstLocator& locator) noexcept
    {
        return static_cast<int32_t>(locator.GetFirstSequenceId());
    }
};

// The locator's period kind: the first of its period bits in the order one
// period, a pair, a range; 0 without one.
struct CPeriodKindLevel
{
    using Key = int32_t;
    static constexpr Key Wildcard() noexcept { return 0; }
    static Key KeyOf(const CInstLocator& locator) noexcept
    {
        const uint32_t flags = locator.GetFlags();
        if (flags & CInstLocator::SinglePeriod)
            return CInstLocator::SinglePeriod;
        if (flags & CInstLocator::PeriodPair)
            return CInstLocator::PeriodPair;
        if (flags & CInstLocator::PeriodRange)
            return CInstLocator::PeriodRange;
        return 0;
    }
};
}

// The key of the range level: ordered by first item id, second item id, then
// the flag (false first), all signed.
struct CRangeLevelKey
{
    bool flag = false;
    int32_t firstItemId = 0;
    int32_t secondItemId = 0;

    bool operator==(const CRangeLevelKey&) const = default;
    bool operator<(const CRangeLevelKey& other) const noexcept
    {
        if (firstItemId != other.firstItemId)
            return firstItemId < other.firstItemId;
        if (secondItemId != other.secondItemId)
            return secondItemId < other.secondItemId;
        return flag < other.flag;
    }
};

namespace InstCtrlLevels
{
struct CRangeLevel
{
    using Key = CRangeLevelKey;
    static constexpr Key Wildcard() noexcept { return {false, kWildcardId, kWildcardId}; }
    static Key KeyOf(const CInstLocator& locator) noexcept
    {
        return {false, static_cast<int32_t>(locator.GetFirstItemId()), static_cast<int32_t>(locator.GetSecondItemId())};
    }
};
}

// An inner level over its child map.
template <typename Child, typename Level, typename P, typename Policy = RawPtrMemoryMgrPolicy>
class CInstTreeBase : public CTreeNodeBase<Child, typename Level::Key, Policy>, public CInstCtrlTreeIface<P>
{
public:
    using Key = typename Level::Key;
    using typename CInstCtrlTreeIface<P>::CPayloadList;

    // Finds the child under the record's key or makes one of the level's
    // child kind, and stores the record there.
    bool Insert(const P& record, const IInstCollection& collection) override
    {
        if constexpr (std::is_same_v<Child, CInstCtrlTreeIface<P>>)
        {
            // The root level decides its child kinds itself.
            return false;
        }
        else
        {
            const Key key = KeyOf(record);
            Child* child = this->FindChild(key);
            if (!child)
                child = this->m_children.emplace(key, std::make_unique<Child>()).first->second.get();
            return child->Insert(record, collection);
        }
    }

    bool CollectRecords(CPayloadList& out) const override
    {
        for (const auto& [key, child] : this->m_children)
            if (!child->CollectRecords(out))
                return false;
        return true;
    }

    // The wildcard branch first, then the branch of the record's own key.
    void Resolve(P& record) const override
    {
        if (this->m_children.empty())
            return;
        if (const Child* wildcard = this->FindChild(Level::Wildcard()))
            wildcard->Resolve(record);
        const Key key = KeyOf(record);
        if (key == Level::Wildcard())
            return;
        if (const Child* child = this->FindChild(key))
            child->Resolve(record);
    }

    bool GetExact(P& record) const override
    {
        const Child* child = this->FindChild(KeyOf(record));
        return child && child->GetExact(record);
    }

    void GetMostSpecific(P& record) const override
    {
        record.ResetKeepLocator();
        const Key key = KeyOf(record);
        if (const Child* wildcard = this->FindChild(Level::Wildcard()))
            wildcard->GetMostSpecific(record);
        if (key == Level::Wildcard())
            return;
        if (const Child* child = this->FindChild(key))
            child->GetMostSpecific(record);
    }

    void CollectForLocator(const P& record, CPayloadList& out) const override
    {
        if (const Child* wildcard = this->FindChild(Level::Wildcard()))
            wildcard->CollectForLocator(record, out);
        const Key key = KeyOf(record);
        if (key == Level::Wildcard())
            return;
        if (const Child* child = this->FindChild(key))
            child->CollectForLocator(record, out);
    }

    // Follows the record's own key; a child left empty is erased.
    bool Remove(const P& record) override
    {
        const auto found = this->m_children.find(KeyOf(record));
        if (found == this->m_children.end() || !found->second->Remove(record))
            return false;
        if (found->second->IsEmpty())
            this->m_children.erase(found);
        return true;
    }

    bool IsEmpty() const override { return this->m_children.empty(); }

    void Accept(CInstCtrlTreeVisitorBase& visitor) override
    {
        for (const auto& [key, child] : this->m_children)
            child->Accept(visitor);
    }

protected:
    static Key KeyOf(const P& record) { return Level::KeyOf(InstCtrlLocator(record)); }
};

// Adds the copy and the visitor dispatch of the concrete node kind Node.
template <typename Node, typename Base> class CInstCtrlNodeVisitableBase : public Base
{
public:
    using typename Base::CPayload;

    std::unique_ptr<CInstCtrlTreeIface<CPayload>> Clone() const override
    {
        return std::make_unique<Node>(static_cast<const Node&>(*this));
    }

    void Accept(CInstCtrlTreeVisitorBase& visitor) override
    {
        if (auto* typed = dynamic_cast<CInstCtrlTreeVisitor<Node>*>(&visitor))
            typed->Visit(static_cast<Node&>(*this));
        else
            Base::Accept(visitor);
    }
};

// A leaf: one record, default until a record is stored; a later record for
// the same path replaces it.
template <typename P> class CInstCtrlLeafBase : public CInstCtrlTreeIface<P>
{
public:
    using typename CInstCtrlTreeIface<P>::CPayloadList;

    const P& GetRecord() const noexcept { return m_record; }

    bool Insert(const P& record, const IInstCollection&) override
    {
        m_record = record;
        return true;
    }
    bool CollectRecords(CPayloadList& out) const override
    {
        if (m_record.HasSections())
            out.push_back(m_record.Clone());
        return true;
    }
    void Resolve(P& record) const override { record.Overlay(m_record); }
    bool GetExact(P& record) const override
    {
        record = m_record;
        return true;
    }
    void GetMostSpecific(P& record) const override
    {
        if (m_record.HasSections())
            record = m_record;
    }
    bool Remove(const P&) override
    {
        m_record.ResetKeepLocator();
        return true;
    }
    bool IsEmpty() const override { return m_record.IsEmpty(); }

private:
    P m_record;
};

// The leaf of an atomic instrument (or of any instrument).
template <typename P>
class CInstControlNodeAtomic : public CInstCtrlNodeVisitableBase<CInstControlNodeAtomic<P>, CInstCtrlLeafBase<P>>
{
public:
    using typename CInstCtrlLeafBase<P>::CPayloadList;

    void CollectForLocator(const P&, CPayloadList& out) const override { out.push_back(this->GetRecord().Clone()); }
};

// The leaf of a range of items: the first and second item ids of its
// record's locator are the bounds of the range it covers.
template <typename P>
class CInstControlNodeSequentialRange
    : public CInstCtrlNodeVisitableBase<CInstControlNodeSequentialRange<P>, CInstCtrlLeafBase<P>>
{
};

// The range level: the all-items child, then the first range child (in key
// order) that covers the locator's items.
template <typename P>
class CInstControlNodeSequenceAdaptorFlag
    : public CInstCtrlNodeVisitableBase<
          CInstControlNodeSequenceAdaptorFlag<P>,
          CInstTreeBase<CInstControlNodeSequentialRange<P>, InstCtrlLevels::CRangeLevel, P>>
{
    using Level = InstCtrlLevels::CRangeLevel;

public:
    using typename CInstCtrlTreeIface<P>::CPayloadList;

    void Resolve(P& record) const override
    {
        if (this->m_children.empty())
            return;
        if (const auto* wildcard = this->FindChild(Level::Wildcard()))
            wildcard->Resolve(record);
        const CInstLocator& locator = InstCtrlLocator(record);
        const uint32_t first = locator.GetFirstItemId();
        const uint32_t second = locator.GetSecondItemId();
        if (first == CInstLocator::kWildcard && second == CInstLocator::kWildcard)
            return;
        const uint32_t flags = locator.GetFlags();
        for (const auto& [key, child] : this->m_children)
        {
            const CInstLocator& bounds = InstCtrlLocator(child->GetRecord());
            const uint32_t lower = bounds.GetFirstItemId();
            const uint32_t upper = bounds.GetSecondItemId();
            bool matches = false;
            if (flags & CInstLocator::SinglePeriod)
                matches = lower <= first && first <= upper;
            else if (flags & (CInstLocator::PeriodPair | CInstLocator::PeriodRange))
                matches = first >= lower && second <= upper;
            if (matches)
            {
                child->Resolve(record);
                return;
            }
        }
    }

    // Every range child's record, whatever the locator.
    void CollectForLocator(const P&, CPayloadList& out) const override
    {
        for (const auto& [key, child] : this->m_children)
            out.push_back(child->GetRecord().Clone());
    }
};

// The period-kind level of a sequence.
template <typename P>
class CInstControlNodeSequenceType
    : public CInstCtrlNodeVisitableBase<
          CInstControlNodeSequenceType<P>,
          CInstTreeBase<CInstControlNodeSequenceAdaptorFlag<P>, InstCtrlLevels::CPeriodKindLevel, P>>
{
};

// The sequence level of a sequential instrument.
template <typename P>
class CInstControlNodeSequential
    : public CInstCtrlNodeVisitableBase<CInstControlNodeSequential<P>,
                                        CInstTreeBase<CInstControlNodeSequenceType<P>, InstCtrlLevels::CSequenceLevel, P>>
{
};

// The root level: children are atomic leaves or sequential nodes, keyed by
// instrument id. A payload's root derives from it and decides which kind of
// child an instrument gets.
template <typename P>
using CInstCtrlRootLevel = CInstTreeBase<CInstCtrlTreeIface<P>, InstCtrlLevels::CInstrumentLevel, P>;
