#include "staticdata/sorting/PriceSortingAlgorithm.h"

#include "records/BlobField.h"
#include "records/ZQRecord.h"
#include "staticdata/sorting/SortNodeList.h"

#include <algorithm>
#include <utility>

namespace PriceSorting
{
CPriceSortingAlgorithm::CPriceSortingAlgorithm() : m_root(std::make_unique<CSortNodeList>()) {}

CPriceSortingAlgorithm::CPriceSortingAlgorithm(const CPriceSortingAlgorithm& other) : m_root(other.m_root->Clone()) {}

CPriceSortingAlgorithm::~CPriceSortingAlgorithm() = default;

std::unique_ptr<CPriceSortingAlgorithm> CPriceSortingAlgorithm::CreateSystemDefault()
{
    auto algorithm = std::make_unique<CPriceSortingAlgorithm>();
    CIterator at = algorithm->Begin();
    // Inserts at the cursor and steps on: into a switch node's empty list,
    // past any other node.
    const auto add = [&](ESortNodeType type) {
        at = InsertNode(*algorithm, at, type);
        if (auto* polarity = dynamic_cast<IConfigurableSortPolarity*>(*at))
            polarity->SetDescending(false);
        ++at;
    };
    // Two steps past a list's last node lead back to the parent's next place.
    const auto leave = [&] { ++at; };
    for (ESortNodeType group : {PriceIsFirm, PriceIsIndicative, PriceIsWithheld})
    {
        add(group);
        add(PriceValue);
        if (group != PriceIsWithheld)
        {
            add(PriceIsNotImplied);
            add(LastModified);
            leave();
        }
        add(LastModified);
        leave();
    }
    return algorithm;
}

bool CPriceSortingAlgorithm::Equals(const CPriceSortingAlgorithm& other) const
{
    if (!m_root || !other.m_root)
        return !m_root && !other.m_root;
    return m_root->IsSameAs(*other.m_root);
}

uint32_t CPriceSortingAlgorithm::GetSerialisedSize(const CBlobField&) const
{
    return 5 + m_root->GetSerialisedSize();
}

bool CPriceSortingAlgorithm::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && m_root->Serialise(blob);
}

bool CPriceSortingAlgorithm::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    auto root = std::make_unique<CSortNodeList>();
    if (!section.IsValid() || !blob.ReadUInt8(version) || version < kVersion || !root->Deserialise(blob))
        return false;
    m_root = std::move(root);
    return true;
}

bool CPriceSortingAlgorithm::HasSamePriceLine(const CZQRecord& a, const CZQRecord& b) const
{
    if (!(a.GetPrice() == b.GetPrice()) || ((a.GetState() ^ b.GetState()) & 0xFFFFFF) != 0)
        return false;
    for (CConstIterator at = Begin(), end = End(); at != end; ++at)
    {
        const CSortNode* node = *at;
        if (!node)
            continue;
        if (node->GetType() != PriceAttribute)
            break;
        if (!node->Equal(a, b))
            return false;
    }
    return true;
}

CPriceSortingAlgorithm::CConstIterator CPriceSortingAlgorithm::Begin() const
{
    return CConstIterator(*this, 0);
}

CPriceSortingAlgorithm::CConstIterator CPriceSortingAlgorithm::End() const
{
    return CConstIterator(*this, m_root->GetCount());
}

CPriceSortingAlgorithm::CIterator CPriceSortingAlgorithm::Begin()
{
    return CIterator(*this, 0);
}

CPriceSortingAlgorithm::CIterator CPriceSortingAlgorithm::End()
{
    return CIterator(*this, m_root->GetCount());
}

CPriceSortingAlgorithm::CIterator CPriceSortingAlgorithm::InsertNode(CPriceSortingAlgorithm& algorithm,
                                                                     const CIterator& position, int32_t type)
{
    if (position.m_algorithm != &algorithm || position.m_frames.empty())
        return algorithm.End();
    const CConstIterator::CFrame& frame = position.m_frames.back();
    if (!frame.container->AddNode(frame.index, type))
        return algorithm.End();
    CIterator added = position;
    // An index past the end appended the node.
    added.m_frames.back().index = std::min(frame.index, frame.container->GetCount() - 1);
    return added;
}

CPriceSortingAlgorithm::CConstIterator::CConstIterator(const CPriceSortingAlgorithm& algorithm, size_t rootIndex)
    : m_algorithm(&algorithm)
{
    m_frames.push_back(CFrame{algorithm.m_root.get(), rootIndex});
}

const CSortNode* CPriceSortingAlgorithm::CConstIterator::operator*() const noexcept
{
    const CFrame& top = m_frames.back();
    return top.container->GetNode(top.index);
}

CPriceSortingAlgorithm::CConstIterator& CPriceSortingAlgorithm::CConstIterator::operator++()
{
    CFrame& top = m_frames.back();
    if (top.index < top.container->GetCount())
    {
        if (ISortNodeContainer* inner = top.container->GetNode(top.index)->GetContainer())
            m_frames.push_back(CFrame{inner, 0});
        else
            ++top.index;
    }
    else if (m_frames.size() > 1)
    {
        m_frames.pop_back();
        ++m_frames.back().index;
    }
    return *this;
}

bool CPriceSortingAlgorithm::CConstIterator::operator==(const CConstIterator& other) const noexcept
{
    return m_algorithm == other.m_algorithm && m_frames == other.m_frames;
}

bool OrdersAsksByAscendingPrice(const CPriceSortingAlgorithm& algorithm, const CInstLocator& instrument)
{
    const auto ask = [&](int64_t price) {
        CZQRecord record(instrument, kAskSide);
        record.SetBidAskPrice(kAskSide, CZQRecord::CPrice(price));
        record.SetState(ZQS_FIRM);
        record.SetControlFlag(ZQQ_COUNTERPARTY_OK, true);
        record.SetControlFlag(0x10, false);
        record.SetPermittedActions(0xFFFFFFFF);
        return record;
    };
    const CZQRecord one = ask(1);
    const CZQRecord two = ask(2);
    return !algorithm.Less(two, one);
}
}
