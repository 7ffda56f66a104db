#include "records/InstrumentPropertiesCollectionDelta.h"

#include <algorithm>

namespace InstrumentProperties
{
namespace
{
bool LocatorLess(const CRecord* a, const CRecord* b)
{
    return a->Locator < b->Locator;
}
}

CCollectionDelta::CCollectionDelta(const CCollectionDelta& other)
    : Removed(other.Removed), BaseVersion(other.BaseVersion), TargetVersion(other.TargetVersion)
{
    Added.reserve(other.Added.size());
    for (const auto& record : other.Added)
        Added.push_back(record ? record->Clone() : nullptr);
    for (const auto& [locator, delta] : other.Modified)
        Modified.emplace(locator, delta ? std::make_unique<CRecordDelta>(*delta) : nullptr);
}

CCollectionDelta& CCollectionDelta::operator=(const CCollectionDelta& other)
{
    if (this != &other)
        *this = CCollectionDelta(other);
    return *this;
}

CCollectionDelta::CCollectionDelta(const std::vector<const CRecord*>& base, const std::vector<const CRecord*>& target,
                                   const GUID& baseVersion, const GUID& targetVersion)
{
    Diff(base, target);
    BaseVersion = baseVersion;
    TargetVersion = targetVersion;
}

void CCollectionDelta::Clear()
{
    Added.clear();
    Removed.clear();
    Modified.clear();
}

void CCollectionDelta::Diff(const std::vector<const CRecord*>& base, const std::vector<const CRecord*>& target)
{
    Clear();
    std::vector<const CRecord*> from(base);
    std::vector<const CRecord*> to(target);
    from.erase(std::remove(from.begin(), from.end(), nullptr), from.end());
    to.erase(std::remove(to.begin(), to.end(), nullptr), to.end());
    std::sort(from.begin(), from.end(), LocatorLess);
    std::sort(to.begin(), to.end(), LocatorLess);
    auto a = from.begin();
    auto b = to.begin();
    while (a != from.end() || b != to.end())
    {
        if (b == to.end() || (a != from.end() && LocatorLess(*a, *b)))
            Removed.push_back((*a++)->Locator);
        else if (a == from.end() || LocatorLess(*b, *a))
            Added.push_back((*b++)->Clone());
        else
        {
            if (**a != **b)
                Modified.emplace((*a)->Locator, (*a)->MakeDelta(**b));
            ++a;
            ++b;
        }
    }
}

bool CCollectionDelta::Patch(CRecordList& records) const
{
    for (const auto& record : Added)
    {
        if (!record)
            return false;
        records.push_back(record->Clone());
    }
    const auto byLocator = [](const std::unique_ptr<CRecord>& a, const std::unique_ptr<CRecord>& b) {
        return a->Locator < b->Locator;
    };
    // Null entries name no record: they are dropped before sorting.
    records.erase(std::remove(records.begin(), records.end(), nullptr), records.end());
    std::sort(records.begin(), records.end(), byLocator);
    const auto find = [&](const CLocator& locator) {
        const auto found = std::lower_bound(records.begin(), records.end(), locator,
                                            [](const std::unique_ptr<CRecord>& r, const CLocator& l) { return r->Locator < l; });
        return found != records.end() && (*found)->Locator == locator ? found : records.end();
    };
    for (const auto& [locator, delta] : Modified)
    {
        if (!delta)
            return false;
        const auto found = find(locator);
        if (found == records.end())
            return false;
        (*found)->ApplyDelta(*delta);
    }
    // Each removed locator takes the first record left with it. Both sorted,
    // one walk matches them and closes the gaps once: a delta that removes
    // every record of a large set costs no more than reading it.
    std::vector<CLocator> removed(Removed);
    std::sort(removed.begin(), removed.end());
    auto gone = removed.begin();
    auto kept = records.begin();
    for (auto record = records.begin(); record != records.end(); ++record)
    {
        while (gone != removed.end() && *gone < (*record)->Locator)
            ++gone;
        if (gone != removed.end() && *gone == (*record)->Locator)
        {
            ++gone;
            record->reset();
            continue;
        }
        if (kept != record)
            *kept = std::move(*record);
        ++kept;
    }
    records.erase(kept, records.end());
    return true;
}
}
