#include "staticdata/sorting/PriceSortersDB.h"

#include <algorithm>

namespace PriceSorting
{
namespace
{
CPriceSorterVector::const_iterator FindFirst(const CPriceSorterVector& sorters, int32_t id)
{
    return std::find_if(sorters.begin(), sorters.end(), [id](const CPriceSorter& sorter) { return sorter.GetId() == id; });
}
}

CPriceSortersDB::~CPriceSortersDB() = default;

const CPriceSorter* CPriceSortersDB::FindSorter(int32_t id) const
{
    const CPriceSorterVector& sorters = m_sorters.GetRecords();
    const auto found = FindFirst(sorters, id);
    return found != sorters.end() ? &*found : nullptr;
}

void CPriceSortersDB::AddSorter(const CPriceSorter& sorter)
{
    m_sorters.GetRecords().push_back(sorter);
    ++m_revision;
}

void CPriceSortersDB::ReplaceSorter(const CPriceSorter& sorter)
{
    CPriceSorter copy(sorter);
    RemoveSorter(sorter.GetId());
    m_sorters.GetRecords().push_back(std::move(copy));
    ++m_revision;
}

void CPriceSortersDB::RemoveSorter(int32_t id)
{
    CPriceSorterVector& sorters = m_sorters.GetRecords();
    const auto found = FindFirst(sorters, id);
    if (found == sorters.end())
        return;
    sorters.erase(found);
    ++m_revision;
}

void CPriceSortersDB::SwapSorters(CPriceSorterVector& sorters)
{
    m_sorters.GetRecords().swap(sorters);
    ++m_revision;
}
}
