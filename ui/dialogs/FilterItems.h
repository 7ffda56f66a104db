#pragma once
// What the price filter dialog edits of a named filter: its name and its
// criteria by index (0 price status, 1 company, 2 user, 3 trading agreement,
// 4 all-or-none in the filters the filter manager builds), each criterion
// with its display name and the values it holds. The interest framework's
// filters implement it.

#include <cstdint>
#include <memory>
#include <string>

class IBaseFilterItem
{
public:
    virtual ~IBaseFilterItem() = default;
    virtual std::wstring GetName() const = 0;
};

// Bits of the price status mask.
class IPriceStatusFilterItem : public IBaseFilterItem
{
public:
    virtual bool HasStatus(uint32_t bits) const = 0;
    virtual void AddStatus(uint32_t bits) = 0;
    virtual void RemoveStatus(uint32_t bits) = 0;
};

// Ids, with -1 and -2 for the two special choices (mine, other).
class IIDFilterItem : public IBaseFilterItem
{
public:
    virtual bool Contains(int32_t id) const = 0;
    virtual void AddId(int32_t id) = 0;
    virtual void RemoveId(int32_t id) = 0;
};

// A flag for the value true and one for false.
class ITwoFlagFilterItem : public IBaseFilterItem
{
public:
    virtual bool Contains(bool value) const = 0;
    virtual void Add(bool value) = 0;
    virtual void Remove(bool value) = 0;
};

class IZqFilter
{
public:
    virtual ~IZqFilter() = default;
    virtual std::unique_ptr<IZqFilter> Clone() const = 0;
    // Takes the other filter's name and criteria.
    virtual void Assign(const IZqFilter& other) = 0;
    virtual std::wstring GetName() const = 0;
    virtual void SetName(const std::wstring& name) = 0;
    // Null for an index out of range.
    virtual IBaseFilterItem* GetItem(size_t index) = 0;
};
