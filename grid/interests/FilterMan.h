#pragma once
// The named price filters of one workbook under 32-bit ids, and the shared
// references through which trading objects use them. Id 0 holds the
// built-in "<None>" filter, which stands for no filtering. Removing a filter
// destroys it at once; every reference to it then reports id 0 and no
// filter, so the objects that held it stop filtering.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/shell/WorkbookServices.h"
#include "grid/interests/ZqFilter.h"

// The shared handle of one managed filter.
class CFilterRef
{
public:
    CFilterRef(int32_t id, std::unique_ptr<ZqFilter> filter) noexcept : m_id(id), m_filter(std::move(filter)) {}
    CFilterRef(const CFilterRef&) = delete;
    CFilterRef& operator=(const CFilterRef&) = delete;

    // 0 once the filter was removed.
    int32_t GetId() const noexcept { return m_id; }
    // Null once the filter was removed.
    ZqFilter* GetFilter() const noexcept { return m_filter.get(); }

private:
    friend class FilterMan;
    void Release() noexcept
    {
        m_id = 0;
        m_filter.reset();
    }

    int32_t m_id;
    std::unique_ptr<ZqFilter> m_filter;
};

// Thrown when a filter is added to a manager whose ids are all given out
// (only a damaged workbook's stored next id comes near the top).
class XNoFilterIdLeft : public kx::_std_exception<std::overflow_error>
{
public:
    XNoFilterIdLeft()
        : kx::_std_exception<std::overflow_error>(L"The workbook has no filter number left for a new filter.")
    {
    }
};

class FilterMan : public IFilterManager
{
public:
    static constexpr int32_t kNoneFilterId = 0;

    explicit FilterMan(bool mode);
    FilterMan(const FilterMan&) = delete;
    FilterMan& operator=(const FilterMan&) = delete;
    ~FilterMan() override;

    // Stores the filter under the next free id and returns that id; throws
    // XNoFilterIdLeft (the filter destroyed, nothing changed) when no id
    // from the next id up is free.
    int32_t AddFilter(std::unique_ptr<ZqFilter> filter);
    // Whether AddFilter would find an id for a new filter.
    bool HasIdLeft() const { return FreeId().has_value(); }
    // False (the filter destroyed) when the id is taken.
    bool AddFilterWithId(int32_t id, std::unique_ptr<ZqFilter> filter);
    // Empties the filter's shared reference and drops it; an unknown id does
    // nothing.
    void RemoveFilter(int32_t id);
    ZqFilter* FindFilter(int32_t id) noexcept;
    const ZqFilter* FindFilter(int32_t id) const noexcept;
    // Empty when the id is not present.
    std::shared_ptr<CFilterRef> GetFilterRef(int32_t id) const;
    // The filters in ascending id order.
    void ForEachFilter(const std::function<void(int32_t id, ZqFilter& filter)>& visit) const;
    size_t GetFilterCount() const noexcept { return m_filters.size(); }

    bool GetMode() const noexcept { return m_mode; }
    int32_t GetNextId() const noexcept { return m_nextId; }

    // Tag "FilterMan" version 1, the mode flag, the filter count, the next
    // id, then per filter its id, its account (through the relocator) and
    // its record. Loading replaces the whole content.
    void Serialize(IAccountRelocator& relocator, platform::Archive& archive, CSerializationContext& context) override;
    // A trading object's reference: the filter's id, 0 for none. Loading
    // points the reference at the filter of the id read, or empties it.
    void SerializeFilterRef(platform::Archive& archive, std::shared_ptr<CFilterRef>& ref) const;

private:
    // The id AddFilter gives next; none when every id from the next up is taken.
    std::optional<int32_t> FreeId() const;

    void Load(IAccountRelocator& relocator, platform::Archive& archive, CSerializationContext& context);

    int32_t m_nextId = 1;
    bool m_mode;
    std::map<int32_t, std::shared_ptr<CFilterRef>> m_filters;
};
