#pragma once
// The deal plan of an implied price: a tree with one node for each price of
// the implied price's tree of constituents and the quantity to deal on it.
// The implied-price deal action carries the tree to the server; the relations
// and the deal allocators check and price it. Besides its wire fields a node
// has working fields used while a plan is checked (the node it stands for and
// a payload handed to leg acceptors); they are never written.

#include "foundation/DiscriminatedRational.h"
#include "foundation/XMLDataFormat.h"
#include "records/ActionTarget.h"
#include "records/InstLocator.h"
#include "records/PriceLocator.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CBlobField;
class CIDAndLocatorResolutionDB;

namespace DuviZode
{
class CDealInfoNode
{
public:
    using CPrice = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CPriceTag>;
    using CQuantity = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CQuantityTag>;
    using CChildren = std::vector<std::unique_ptr<CDealInfoNode>>;

    // Marks the leg checks set: the leg that carries the relation's own shape
    // (the spread or the combination), and every other leg.
    static constexpr uint64_t kShapeLegMark = 0x1000000;
    static constexpr uint64_t kOtherLegMark = 0x800000;
    // A node this deep cannot be read (the root is depth 0).
    static constexpr uint32_t kUnreadableDepth = 30;
    // Bytes of a node without children: the fixed fields, both locator
    // sections and the child count.
    static constexpr uint32_t kLeafSerialisedSize =
        46 + CInstLocator::kSerializedSize + CPriceLocator::kSerializedSize + 4;

    // What a leg check hands to the caller's leg acceptor with each leg.
    struct CPayload
    {
        int32_t ownerIndex = -1;
        CActionTarget target;
        bool flag = false;
        int64_t workingValue = 0;
        CQuantity workingRational;
        uint64_t marks = 0;
        std::shared_ptr<void> workingObject;
    };

    // The caller's test of one leg together with the payload of the node the
    // leg belongs to.
    using CLegAcceptor = std::function<bool(CDealInfoNode& leg, CPayload& payload)>;

    CDealInfoNode() = default;
    // A deep copy of the wire fields and the children; the working fields
    // start afresh.
    CDealInfoNode(const CDealInfoNode& other);
    CDealInfoNode& operator=(const CDealInfoNode&) = delete;

    int32_t GetCalculationKind() const noexcept { return m_calculationKind; }
    void SetCalculationKind(int32_t kind) noexcept { m_calculationKind = kind; }
    CEngineId GetEngineId() const noexcept { return m_engineId; }
    void SetEngineId(CEngineId id) noexcept { m_engineId = id; }
    const CInstLocator& GetInstLocator() const noexcept { return m_instrument; }
    void SetInstLocator(const CInstLocator& instrument) noexcept { m_instrument = instrument; }
    int32_t GetSide() const noexcept { return m_side; }
    void SetSide(int32_t side) noexcept { m_side = side; }
    // (0, 0) when the server chooses the best price itself.
    const CPriceLocator& GetPriceLocator() const noexcept { return m_priceLocator; }
    void SetPriceLocator(const CPriceLocator& price) noexcept { m_priceLocator = price; }
    // The stored value: a bid's price with its sign reversed.
    const CPrice& GetPrice() const noexcept { return m_price; }
    void SetPrice(const CPrice& price) noexcept { m_price = price; }
    const CQuantity& GetQuantity() const noexcept { return m_quantity; }
    void SetQuantity(const CQuantity& quantity) noexcept { m_quantity = quantity; }

    const CChildren& GetChildren() const noexcept { return m_children; }
    size_t GetChildCount() const noexcept { return m_children.size(); }
    CDealInfoNode& GetChild(size_t index) const noexcept { return *m_children[index]; }
    // Appends an empty child one level deeper and returns it.
    CDealInfoNode& AddChild();
    uint32_t GetDepth() const noexcept { return m_depth; }

    // The node this one stands for during allocation, or null.
    CDealInfoNode* GetRepresentedNode() const noexcept { return m_represented; }
    void SetRepresentedNode(CDealInfoNode* node) noexcept { m_represented = node; }
    CPayload& GetPayload() noexcept { return m_payload; }
    const CPayload& GetPayload() const noexcept { return m_payload; }
    // Sets the bits on the represented node's marks, or on this node's when
    // it represents none.
    void Mark(uint64_t bits) noexcept;

    // A section: version 0, the calculation kind, the engine id, the
    // instrument locator, the side (one byte), the price locator, the price,
    // the quantity, the child count and the children.
    bool Write(CBlobField& blob) const;
    // Any version; a kind outside 0 to 5, a side above 2, a child count the
    // bytes cannot hold, or a node at the unreadable depth fails the read,
    // and any failing part fails the whole tree, the root included. A failed
    // read leaves the node without children.
    bool Read(CBlobField& blob);
    uint32_t GetSerialisedSize() const noexcept;

    // "DEALINFO": "PriceValue" and "Quantity" as the naming context formats
    // them for the instrument (a bid's sign reversal undone), a child
    // "INSTRUMENT" with "BidAsk", then one "DEALINFO" per child.
    std::unique_ptr<CXMLDataFormat::CXMLTag> CreateLogElement(const CIDAndLocatorResolutionDB& naming) const;

private:
    bool ReadAt(CBlobField& blob, uint32_t depth);

    int32_t m_calculationKind = 0;
    CEngineId m_engineId;
    CInstLocator m_instrument;
    int32_t m_side = 0;
    CPriceLocator m_priceLocator;
    CPrice m_price;
    CQuantity m_quantity;
    CChildren m_children;
    uint32_t m_depth = 0;
    CDealInfoNode* m_represented = nullptr;
    CPayload m_payload;
};

// The leg walk of a plan dealt through a combination instrument (the
// indirectly aggressing allocator and the combination relations share it).
// The combination counts as found when the node's own locator equals the
// combination's; otherwise the leg whose locator equals it is the
// combination leg: a leg with legs of its own must pass the acceptor, any
// other exchanges payloads with the node, and it is marked as the shape leg.
// Once the combination is known every other leg must pass the acceptor with
// the node's payload; when it was found as a leg those legs are marked as
// other legs. Locators are compared without the copy of the sequence id.
bool WalkCombinationLegs(CDealInfoNode& node, const CInstLocator& combination,
                         const CDealInfoNode::CLegAcceptor& acceptor);
}
