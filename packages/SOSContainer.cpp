#include "packages/SOSContainer.h"

#include "foundation/Exception.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace nsTradingSessions
{
namespace
{
// Every weekday, one session of a whole day that allows order entry,
// trading and manual deals.
CSeriesOfSessions MakeDefaultSeries()
{
    CSeriesOfSessions series(CSOSContainer::kDefaultSeriesId);
    series.SetName(L"24/7 Trading");
    series.SetDescription(L"Default Series of Sessions that allows everything.");
    CTradingSession session(1, NoPriceAction, NoAuction);
    session.SetName(L"24/7 Trading");
    session.SetDuration(CSystemTimeSpan(1, 0, 0, 0, 0));
    session.SetRights(AllowOrderEntry | AllowTrading | AllowManualDeal);
    series.AddSession(session);
    return series;
}
}

CSOSContainer::CSOSContainer(const CSeriesList& series)
{
    AssignFrom(series);
}

bool CSOSContainer::Insert(int32_t id, const CSeriesOfSessions& series)
{
    const auto [where, inserted] = m_series.try_emplace(id, series);
    if (inserted)
        where->second.SetId(id);
    return inserted;
}

const CSeriesOfSessions* CSOSContainer::Find(int32_t id) const
{
    const auto found = m_series.find(id);
    return found == m_series.end() ? nullptr : &found->second;
}

CSeriesOfSessions* CSOSContainer::Find(int32_t id)
{
    const auto found = m_series.find(id);
    return found == m_series.end() ? nullptr : &found->second;
}

void CSOSContainer::Remove(int32_t id)
{
    m_series.erase(id);
}

int32_t CSOSContainer::AddNewSeries(const CSeriesOfSessions& series)
{
    const int64_t id = m_series.empty() ? 2 : int64_t{m_series.rbegin()->first} + 1;
    if (id > std::numeric_limits<int32_t>::max() || !Insert(static_cast<int32_t>(id), series))
        throw kx::_std_exception<std::logic_error>(L"This should never happen");
    return static_cast<int32_t>(id);
}

void CSOSContainer::AssignFrom(const CSeriesList& series)
{
    m_series.clear();
    for (const CSeriesOfSessions& one : series)
        Insert(one.GetId(), one);
}

void CSOSContainer::AppendTo(CSeriesList& series) const
{
    for (const auto& [id, one] : m_series)
        series.push_back(one);
}

int32_t CSOSContainer::NextSessionId(const CSeriesOfSessions& editing) const
{
    int32_t largest = std::max(1, editing.GetMaxSessionId());
    for (const auto& [id, series] : m_series)
        largest = std::max(largest, series.GetMaxSessionId());
    if (largest == std::numeric_limits<int32_t>::max())
        throw kx::_std_exception<std::out_of_range>(L"No session id is left");
    return largest + 1;
}

void CSOSContainer::AddDefaultSeries()
{
    Insert(kDefaultSeriesId, MakeDefaultSeries());
}
}
