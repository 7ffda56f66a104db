#include "staticdata/InstPermissionTree.h"

#include "staticdata/InstCollection.h"

#include <map>
#include <tuple>

namespace
{
constexpr int32_t kAny = 2147483647;

enum class ELevel
{
    Root,         // children by instrument id
    Sequential,   // children by sequence id
    SequenceType, // children by period kind
    AdaptorFlag,  // children by range of items
    Leaf,
};

// A level's key: one id, or a range of items (first, second, level 0).
struct CKey
{
    int32_t first = 0;
    int32_t second = 0;
    int32_t level = 0;

    auto operator<=>(const CKey&) const = default;
};

int32_t PeriodKind(const CInstLocator& locator) noexcept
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

CKey KeyAt(ELevel level, const CInstLocator& locator) noexcept
{
    switch (level)
    {
    case ELevel::Root: return {static_cast<int32_t>(locator.GetInstrumentId())};
    case ELevel::Sequential: return {static_cast<int32_t>(locator.GetFirstSequenceId())};
    case ELevel::SequenceType: return {PeriodKind(locator)};
    default:
        return {static_cast<int32_t>(locator.GetFirstItemId()), static_cast<int32_t>(locator.GetSecondItemId()), 0};
    }
}

CKey WildcardAt(ELevel level) noexcept
{
    switch (level)
    {
    case ELevel::SequenceType: return {0};
    case ELevel::AdaptorFlag: return {kAny, kAny, 0};
    default: return {kAny};
    }
}

ELevel ChildLevel(ELevel level) noexcept
{
    switch (level)
    {
    case ELevel::Sequential: return ELevel::SequenceType;
    case ELevel::SequenceType: return ELevel::AdaptorFlag;
    default: return ELevel::Leaf;
    }
}
}

class CInstPermissionNodeRoot::CNode
{
public:
    explicit CNode(ELevel level) : m_level(level) {}
    CNode(const CNode& other) : m_level(other.m_level), m_record(other.m_record)
    {
        for (const auto& [key, child] : other.m_children)
            m_children.emplace(key, std::make_unique<CNode>(*child));
    }

    bool Insert(const CInstPermissionRecord& record, const IInstCollection* collection)
    {
        if (m_level == ELevel::Leaf)
        {
            m_record = record;
            return true;
        }
        const CKey key = KeyAt(m_level, record.GetLocator());
        auto found = m_children.find(key);
        if (found == m_children.end())
        {
            ELevel childLevel = ChildLevel(m_level);
            if (m_level == ELevel::Root && !RootChildLevel(key.first, collection, childLevel))
                return false;
            found = m_children.emplace(key, std::make_unique<CNode>(childLevel)).first;
        }
        return found->second->Insert(record, collection);
    }

    void Resolve(CInstPermissionRecord& record) const
    {
        if (m_level == ELevel::Leaf)
        {
            record.ResolveMask(m_record.GetPermissionMask());
            return;
        }
        if (m_children.empty())
            return;
        const CKey wildcard = WildcardAt(m_level);
        if (const auto any = m_children.find(wildcard); any != m_children.end())
            any->second->Resolve(record);
        const CInstLocator& locator = record.GetLocator();
        if (m_level != ELevel::AdaptorFlag)
        {
            const CKey key = KeyAt(m_level, locator);
            if (key == wildcard)
                return;
            if (const auto own = m_children.find(key); own != m_children.end())
                own->second->Resolve(record);
            return;
        }
        // The range level: the first range in key order that holds the
        // locator's items decides.
        const uint32_t first = locator.GetFirstItemId();
        const uint32_t second = locator.GetSecondItemId();
        if (first == static_cast<uint32_t>(kAny) && second == static_cast<uint32_t>(kAny))
            return;
        const int32_t kind = PeriodKind(locator);
        if (kind == 0)
            return;
        for (const auto& [key, child] : m_children)
        {
            const CInstLocator& range = child->m_record.GetLocator();
            const bool matches = kind == CInstLocator::SinglePeriod
                                     ? range.GetFirstItemId() <= first && first <= range.GetSecondItemId()
                                     : range.GetFirstItemId() <= first && second <= range.GetSecondItemId();
            if (matches)
            {
                child->Resolve(record);
                return;
            }
        }
    }

    bool CollectSetRecords(std::list<std::unique_ptr<CInstPermissionRecord>>& records) const
    {
        if (m_level == ELevel::Leaf)
        {
            if (m_record.IsValid())
                records.push_back(m_record.Clone());
            return true;
        }
        for (const auto& [key, child] : m_children)
            if (!child->CollectSetRecords(records))
                return false;
        return true;
    }

    void Clear() noexcept { m_children.clear(); }
    bool IsEmpty() const noexcept { return m_children.empty(); }

private:
    // Atomic and combination instruments, and the default record, are
    // leaves; sequential instruments have the lower levels.
    static bool RootChildLevel(int32_t instrumentId, const IInstCollection* collection, ELevel& level)
    {
        const CInstTypeBase* instrument =
            collection ? collection->FindInstrument(static_cast<uint32_t>(instrumentId)) : nullptr;
        if (!instrument)
        {
            level = ELevel::Leaf;
            return instrumentId == kAny;
        }
        switch (instrument->GetKind())
        {
        case CInstTypeBase::KindAtomic:
        case CInstTypeBase::KindCombination: level = ELevel::Leaf; return true;
        case CInstTypeBase::KindSequential: level = ELevel::Sequential; return true;
        default: return false;
        }
    }

    ELevel m_level;
    std::map<CKey, std::unique_ptr<CNode>> m_children;
    CInstPermissionRecord m_record;
};

CInstPermissionNodeRoot::CInstPermissionNodeRoot() : m_node(std::make_unique<CNode>(ELevel::Root)) {}

CInstPermissionNodeRoot::CInstPermissionNodeRoot(const CInstPermissionNodeRoot& other)
    : m_node(std::make_unique<CNode>(*other.m_node))
{
}

CInstPermissionNodeRoot& CInstPermissionNodeRoot::operator=(const CInstPermissionNodeRoot& other)
{
    if (this != &other)
        m_node = std::make_unique<CNode>(*other.m_node);
    return *this;
}

CInstPermissionNodeRoot::~CInstPermissionNodeRoot() = default;

bool CInstPermissionNodeRoot::Insert(const CInstPermissionRecord& record, const IInstCollection* collection)
{
    return m_node->Insert(record, collection);
}

void CInstPermissionNodeRoot::Resolve(CInstPermissionRecord& record) const
{
    m_node->Resolve(record);
}

bool CInstPermissionNodeRoot::CollectSetRecords(std::list<std::unique_ptr<CInstPermissionRecord>>& records) const
{
    return m_node->CollectSetRecords(records);
}

void CInstPermissionNodeRoot::Clear() noexcept
{
    m_node->Clear();
}

bool CInstPermissionNodeRoot::IsEmpty() const noexcept
{
    return m_node->IsEmpty();
}
