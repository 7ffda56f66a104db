#include "prices/implied/CachingClient.h"

#include "records/CalculatedZqRecord.h"

#include <algorithm>
#include <atomic>

namespace DuviZode
{
namespace
{
// The list index of a side (1 bid, 2 ask); -1 for any other.
int SideIndex(int32_t side) noexcept
{
    return side == kBidSide ? 0 : side == kAskSide ? 1 : -1;
}

// Lends a price locator to a record for one comparison.
class CLentLocator
{
public:
    CLentLocator(CZQRecord& record, const CPriceLocator& locator)
        : m_record(record), m_own(record.GetPriceLocator())
    {
        m_record.SetPriceLocator(locator);
    }
    ~CLentLocator() { m_record.SetPriceLocator(m_own); }
    CLentLocator(const CLentLocator&) = delete;
    CLentLocator& operator=(const CLentLocator&) = delete;

private:
    CZQRecord& m_record;
    CPriceLocator m_own;
};

const CInstLocator& ConstituentLocator(const CCalculatedZqRecord::CConstituent& entry)
{
    static const CInstLocator none;
    return entry.GetRecord() ? entry.GetRecord()->GetInstLocator() : none;
}

// A serial of its own for every caching client (0 is no client's).
uint64_t NextClientSerial() noexcept
{
    static std::atomic<uint64_t> last{0};
    return ++last;
}
}

bool CCachingClient::CIgnoreNestedDeleted::Accept(const CZQRecord& price) const
{
    return !m_client.HasDeletedConstituent(price);
}

CCachingClient::CCachingClient(CCalsClient& inner)
    : CCalsClientProxy(inner), m_ignoreNestedDeleted(*this), m_serial(NextClientSerial())
{
}

CCachingClient::~CCachingClient() = default;

bool CCachingClient::HasDeletedConstituent(const CZQRecord& price) const
{
    if (m_deletedSet.empty())
        return false;
    const CCalculatedZqRecord* implied = CCalculatedZqRecord::AsImplied(price);
    if (!implied)
        return false;
    for (const CCalculatedZqRecord::CConstituent* entry : implied->GetConstituents())
    {
        if (WasDeleted(entry->GetPriceLocator()))
            return true;
        if (entry->GetRecord() && HasDeletedConstituent(*entry->GetRecord()))
            return true;
    }
    return false;
}

bool CCachingClient::RanksAheadOf(const CZQRecord& a, CCalculatedZqRecord& b)
{
    const CCalculatedZqRecord* implied = CCalculatedZqRecord::AsImplied(a);
    if (!implied)
        return GetInner().RanksAhead(a, b);
    CLentLocator lent(b, a.GetPriceLocator());
    if (GetInner().RanksAhead(a, b))
        return true;
    if (GetInner().RanksAhead(b, a))
        return false;
    if (b.GetConstituentCount() != implied->GetConstituentCount())
        return b.GetConstituentCount() < implied->GetConstituentCount();
    const auto& mine = implied->GetConstituents();
    const auto& theirs = b.GetConstituents();
    const size_t common = std::min(mine.size(), theirs.size());
    for (size_t i = 0; i < common; ++i)
    {
        const CInstLocator& x = ConstituentLocator(*mine[i]);
        const CInstLocator& y = ConstituentLocator(*theirs[i]);
        if (y < x)
            return true;
        if (x < y)
            return false;
    }
    return theirs.size() < mine.size();
}

CCachingClient::CPass::CPass(CCachingClient& client) noexcept : m_client(client), m_outer(!client.m_inPass)
{
    if (m_outer)
    {
        m_client.m_inPass = true;
        ++m_client.m_pass;
    }
}

CCachingClient::CPass::~CPass()
{
    if (m_outer)
    {
        m_client.m_inPass = false;
        ++m_client.m_pass;
    }
}

CCachingClient::CRemembered& CCachingClient::Entry(const CInstLocator& locator)
{
    return m_remembered.try_emplace(locator).first->second;
}

CCachingClient::CRemembered& CCachingClient::Remembered(const CInstLocator& locator, CLookupNote* note)
{
    CRemembered* entry = nullptr;
    if (note && note->client == m_serial && CInstLocatorEquivalent()(*note->locator, locator))
        entry = static_cast<CRemembered*>(note->entry);
    else
    {
        const auto found = m_remembered.try_emplace(locator).first;
        entry = &found->second;
        if (note)
            *note = CLookupNote{m_serial, &found->first, entry};
    }
    CRemembered& remembered = *entry;
    if (remembered.pass != m_pass)
    {
        remembered.pass = m_pass;
        remembered.asked[0] = remembered.asked[1] = false;
    }
    return remembered;
}

const CZQRecord* CCachingClient::FindSessionPrice(const CInstLocator& locator, int32_t side, int index,
                                                  const CPricePredicate& fromSession, const CPricePredicate& further,
                                                  const CNodes*& nodes, CLookupNote* note)
{
    if (!m_inPass || index < 0 || &further != &CNullPredicate::Get())
    {
        nodes = &NodesOf(locator);
        return CCalsClientProxy::FindBestPrice(locator, side, fromSession, further);
    }
    CRemembered& remembered = Remembered(locator, note);
    nodes = &remembered.nodes;
    if (!remembered.asked[index])
    {
        remembered.best[index] = CCalsClientProxy::FindBestPrice(locator, side, fromSession, further);
        remembered.asked[index] = true;
    }
    return remembered.best[index];
}

const CZQRecord* CCachingClient::FindBestPrice(const CInstLocator& locator, int32_t side,
                                               const CPricePredicate& predicate, const CPricePredicate& further)
{
    return Find(locator, side, predicate, further, nullptr);
}

const CZQRecord* CCachingClient::FindNotedBestPrice(const CInstLocator& locator, int32_t side,
                                                    const CPricePredicate& predicate, const CPricePredicate& further,
                                                    CLookupNote& note)
{
    return Find(locator, side, predicate, further, &note);
}

const CZQRecord* CCachingClient::Find(const CInstLocator& locator, int32_t side, const CPricePredicate& predicate,
                                      const CPricePredicate& further, CLookupNote* note)
{
    const CChainPredicate stateAndFurther(GetStatePredicate(), further);
    const CChainPredicate fromSession(CNotGeneratedByCals::Get(), stateAndFurther);
    const int index = SideIndex(side);
    const CNodes* nodes = nullptr;
    const CZQRecord* best = FindSessionPrice(locator, side, index, fromSession, further, nodes, note);
    if (index < 0)
        return best;
    // Every predicate here only reads the record, so the order in which they
    // are asked does not change the answer: the relation's own (usually the
    // one that refuses) is asked before the walk through the deleted prices.
    const CChainPredicate relationAndDeleted(predicate, m_ignoreNestedDeleted);
    const CChainPredicate cached(stateAndFurther, relationAndDeleted);
    for (CNode* node : *nodes)
        for (CCalculatedZqRecord* record : node->lists[index])
        {
            if (record->GetConstituents().empty())
                break;
            if (best && best != record && !RanksAheadOf(*best, *record))
                break;
            if (cached.Accept(*record))
            {
                best = record;
                break;
            }
        }
    return best;
}

void CCachingClient::InsertPrice(CCalculatedZqRecord& record)
{
    const int index = SideIndex(record.GetSide());
    const CInstLocator& locator = record.GetInstLocator();
    if (index >= 0)
    {
        CNodes& nodes = NodesOf(locator);
        CNode* node = nullptr;
        for (CNode* candidate : nodes)
            if (candidate->relationship == record.GetRelationship())
            {
                node = candidate;
                break;
            }
        if (!node)
        {
            auto created = std::make_unique<CNode>();
            created->locator = locator;
            created->relationship = record.GetRelationship();
            nodes.reserve(nodes.size() + 1);
            node = m_cache.emplace(locator, std::move(created))->second.get();
            // The cache lists a new node of a locator ahead of the others.
            nodes.insert(nodes.begin(), node);
        }
        Touch(*node);
        std::vector<CCalculatedZqRecord*>& list = node->lists[index];
        auto position = list.begin();
        while (position != list.end() && RanksAheadOf(record, **position))
            ++position;
        list.insert(position, &record);
    }
    m_changed[locator] |= SideMask(record.GetSide());
}

void CCachingClient::DeletePrice(const CPriceLocator& price, const CInstLocator& locator, int32_t side)
{
    m_deletedSet.insert(price);
    const int index = SideIndex(side);
    if (index >= 0)
    {
        for (CNode* candidate : NodesOf(locator))
        {
            CNode& node = *candidate;
            std::vector<CCalculatedZqRecord*>& list = node.lists[index];
            const auto found = std::find_if(list.begin(), list.end(), [&price](const CCalculatedZqRecord* record) {
                return record->GetPriceLocator() == price;
            });
            if (found == list.end())
                continue;
            if (*found == node.published[index])
            {
                GetInner().DeletePrice(price, locator, side);
                node.published[index] = nullptr;
            }
            list.erase(found);
            Touch(node);
            break;
        }
    }
    m_changed[locator] |= SideMask(side);
}

void CCachingClient::Touch(CNode& node)
{
    if (!node.touched)
    {
        node.touched = true;
        m_touched.push_back(&node);
    }
}

bool CCachingClient::Flush()
{
    m_deletedSet.clear();
    // Nodes left empty go below: nothing remembered of them may outlive it.
    ++m_pass;
    bool changed = false;
    m_flushing.clear();
    m_flushing.swap(m_touched);
    for (CNode* node : m_flushing)
    {
        node->touched = false;
        for (int index = 0; index < 2; ++index)
        {
            CCalculatedZqRecord* top = node->lists[index].empty() ? nullptr : node->lists[index].front();
            CCalculatedZqRecord*& published = node->published[index];
            if (top == published)
                continue;
            const int32_t side = index == 0 ? kBidSide : kAskSide;
            if (published)
                GetInner().DeletePrice(published->GetPriceLocator(), node->locator, side);
            published = top;
            if (top)
                GetInner().InsertPrice(*top);
            changed = true;
        }
        if (node->lists[0].empty() && node->lists[1].empty())
        {
            CNodes& nodes = NodesOf(node->locator);
            nodes.erase(std::find(nodes.begin(), nodes.end(), node));
            const auto range = m_cache.equal_range(node->locator);
            for (auto it = range.first; it != range.second; ++it)
                if (it->second.get() == node)
                {
                    m_cache.erase(it);
                    break;
                }
        }
    }
    m_flushing.clear();
    return changed;
}

void CCachingClient::TakeChangedInstruments(CChangedInstruments& into)
{
    into.swap(m_changed);
    m_changed.clear();
}
}
