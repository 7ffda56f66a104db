#pragma once
// The series of trading sessions of one trading database, keyed by series
// id. The container keeps its own copies. Series id 1 is the default series;
// new series ids are handed out above the largest id in use.
//
// Reached only through the trading database's lockable handle, whose lock
// guards it.

#include "packages/SeriesOfSessions.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>

namespace nsTradingSessions
{
class CSOSContainer
{
public:
    using CSeriesList = std::list<CSeriesOfSessions>;
    using CSeriesMap = std::map<int32_t, CSeriesOfSessions>;

    static constexpr int32_t kDefaultSeriesId = 1;

    CSOSContainer() = default;
    // As AssignFrom.
    explicit CSOSContainer(const CSeriesList& series);

    // Stores a copy with its id set to the given one; false, storing
    // nothing, when the id is taken.
    bool Insert(int32_t id, const CSeriesOfSessions& series);
    const CSeriesOfSessions* Find(int32_t id) const;
    CSeriesOfSessions* Find(int32_t id);
    void Remove(int32_t id);
    // Stores a copy under a new id (the largest in use plus one, or 2 in an
    // empty container) and returns that id. Throws
    // kx::_std_exception<std::logic_error> "This should never happen" when
    // it cannot be stored.
    int32_t AddNewSeries(const CSeriesOfSessions& series);
    // Replaces everything by the list's series, each under its own id, in
    // list order; a later series of an id already stored is dropped.
    void AssignFrom(const CSeriesList& series);
    // Appends copies of the stored series in ascending id order.
    void AppendTo(CSeriesList& series) const;
    // One more than the largest of 1, every session id of the stored series
    // and every session id of the given one (a series being edited).
    // Throws kx::_std_exception<std::out_of_range> when the ids are used up.
    int32_t NextSessionId(const CSeriesOfSessions& editing) const;
    // Stores "24/7 Trading" under id 1 (unless the id is taken).
    void AddDefaultSeries();

    const CSeriesMap& GetSeries() const noexcept { return m_series; }
    size_t size() const noexcept { return m_series.size(); }
    bool empty() const noexcept { return m_series.empty(); }
    void swap(CSOSContainer& other) noexcept { m_series.swap(other.m_series); }

    bool operator==(const CSOSContainer& other) const { return m_series == other.m_series; }

private:
    CSeriesMap m_series;
};
}
