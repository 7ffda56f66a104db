#pragma once
// One object index of an instrument collection: the objects of one kind
// (units, sequences or instrument types), owned, and found by id and by name.
// Every object is entered once in each index under its current id and name;
// no two share either. Names compare by UTF-16 code unit (case-sensitive,
// independent of the locale).

#include "platform/Text.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

template <typename Id, typename IdOf, typename NameOf, typename T> class CLocatorStringDualMaps
{
public:
    using ById = std::map<Id, std::unique_ptr<T>>;
    using ByName = std::map<std::wstring, T*, platform::Utf16Less>;

    CLocatorStringDualMaps() = default;
    CLocatorStringDualMaps(const CLocatorStringDualMaps&) = delete;
    CLocatorStringDualMaps& operator=(const CLocatorStringDualMaps&) = delete;
    virtual ~CLocatorStringDualMaps() = default;

    // A copy of an object as the index keeps it: a clone of a polymorphic
    // object, else a copy.
    static std::unique_ptr<T> Copy(const T& object)
    {
        if constexpr (requires { object.Clone(); })
            return object.Clone();
        else
            return std::make_unique<T>(object);
    }

    T* FindById(Id id) const noexcept
    {
        const auto found = m_byId.find(id);
        return found == m_byId.end() ? nullptr : found->second.get();
    }
    T* FindByName(std::wstring_view name) const noexcept
    {
        const auto found = m_byName.find(name);
        return found == m_byName.end() ? nullptr : found->second;
    }

    // Takes the object; refused (false, the caller keeps it) for null or when
    // its id or its name is already held.
    bool Add(std::unique_ptr<T>& object)
    {
        if (!object)
            return false;
        const Id id = IdOf()(*object);
        const std::wstring& name = NameOf()(*object);
        if (m_byId.count(id) || m_byName.find(std::wstring_view(name)) != m_byName.end())
            return false;
        m_byName.emplace(name, object.get());
        m_byId.emplace(id, std::move(object));
        return true;
    }
    // Erases both entries and deletes the object; false for an unknown id.
    bool Remove(Id id) { return Detach(id) != nullptr; }
    // Erases both entries and hands the object back; null for an unknown id.
    std::unique_ptr<T> Detach(Id id)
    {
        const auto found = m_byId.find(id);
        if (found == m_byId.end())
            return nullptr;
        std::unique_ptr<T> object = std::move(found->second);
        m_byId.erase(found);
        EraseName(NameOf()(*object), object.get());
        return object;
    }
    void Clear() noexcept
    {
        m_byName.clear();
        m_byId.clear();
    }
    void swap(CLocatorStringDualMaps& other) noexcept
    {
        m_byId.swap(other.m_byId);
        m_byName.swap(other.m_byName);
    }

    const ById& GetById() const noexcept { return m_byId; }
    const ByName& GetByName() const noexcept { return m_byName; }
    size_t GetCount() const noexcept { return m_byId.size(); }

private:
    void EraseName(const std::wstring& name, const T* object)
    {
        const auto entry = m_byName.find(std::wstring_view(name));
        if (entry != m_byName.end() && entry->second == object)
            m_byName.erase(entry);
    }

    ById m_byId;
    ByName m_byName;
};
