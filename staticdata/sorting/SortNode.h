#pragma once
// The criteria of a price sorter. A sorter orders the live prices of one
// instrument by a tree of sort nodes: each node either compares one value of
// two records or, as a switch, splits the records by a predicate and orders
// those that satisfy it by a list of its own.
//
// Every node answers three questions about two records:
// - Less: the first record sorts before the second;
// - Equal: the node cannot tell the two apart;
// - Compare: the level comparison, 0 (the first belongs before the second's
//   level), 1 (same level) or 2 (after); only alignable nodes separate levels.
//
// Nodes live on the window thread and hold no lock.

#include <cstdint>
#include <memory>

class CBlobField;
class CZQRecord;

namespace PriceSorting
{
class ISortNodeContainer;

// The node kinds; the code is written in front of every node.
enum ESortNodeType : int32_t
{
    PriceAttribute = 1,
    PriceIsFirm = 2,
    PriceIsNotFirm = 3,
    PriceIsIndicative = 4,
    PriceIsNotIndicative = 5,
    PriceIsWithheld = 6,
    PriceIsNotWithheld = 7,
    PriceValue = 8,
    Quantity = 9,
    LastModified = 10,
    PriceIsTradable = 11,
    PriceIsNotTradable = 12,
    PriceIsImplied = 13,
    PriceIsNotImplied = 14,
    SystemRank = 15,
};

// Results of Compare.
inline constexpr int kCompareBefore = 0;
inline constexpr int kCompareSameLevel = 1;
inline constexpr int kCompareAfter = 2;

class CSortNode
{
public:
    explicit CSortNode(ESortNodeType type) noexcept : m_type(type) {}
    virtual ~CSortNode();

    virtual std::unique_ptr<CSortNode> Clone() const = 0;
    virtual bool Equal(const CZQRecord& a, const CZQRecord& b) const = 0;
    virtual bool Less(const CZQRecord& a, const CZQRecord& b) const = 0;
    virtual int Compare(const CZQRecord& a, const CZQRecord& b) const = 0;
    // The node's section. The base's own section is empty: its length word
    // (0) alone, which every kind carries inside its section.
    virtual uint32_t GetSerialisedSize() const;
    virtual bool Serialise(CBlobField& blob) const;
    virtual bool Deserialise(CBlobField& blob);
    virtual bool IsSameAs(const CSortNode& other) const = 0;

    // Less and Equal in one answer: negative when Less, 0 when Equal,
    // positive otherwise. Nodes that can answer with one comparison do so.
    virtual int Order(const CZQRecord& a, const CZQRecord& b) const;
    // The list a switch node orders its records by; null for other kinds.
    virtual ISortNodeContainer* GetContainer() noexcept { return nullptr; }
    const ISortNodeContainer* GetContainer() const noexcept { return const_cast<CSortNode*>(this)->GetContainer(); }

    ESortNodeType GetType() const noexcept { return m_type; }

protected:
    CSortNode(const CSortNode&) = default;
    CSortNode& operator=(const CSortNode&) = delete;

private:
    ESortNodeType m_type;
};

class IConfigurableSortAlignability
{
public:
    virtual ~IConfigurableSortAlignability() = default;
    virtual bool IsAlignable() const = 0;
    virtual void SetAlignable(bool alignable) = 0;
};

class IConfigurableSortPolarity
{
public:
    virtual ~IConfigurableSortPolarity() = default;
    virtual bool IsDescending() const = 0;
    virtual void SetDescending(bool descending) = 0;
};

// A new node of the kind, not alignable and ascending (an attribute node
// with attribute index 0xFFFFFFFF and sides 4, a switch node with an empty
// list); null for a code that names no kind.
std::unique_ptr<CSortNode> CreateSortNode(int32_t type);
}
