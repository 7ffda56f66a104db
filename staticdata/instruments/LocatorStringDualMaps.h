#pragma once
// One object index of an instrument collection: the objects of one kind
// (units, sequences or instrument types), owned, and found by id and by name.
// Every object is entered once in each index under its current id and name;
// no two share either. Names compare by UTF-16 code unit (case-sensitive,
// independent of the locale).

#include "foundation/Exception.h"
#include "platform/text/Text.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

template <typename Id, typename T, typename TDelta> class CLocatorStringDualMapsDelta;

template <typename Id, typename IdOf, typename NameOf, typename T> class CLocatorStringDualMaps
{
public:
    using ById = std::map<Id, std::unique_ptr<T>>;
    using ByName = std::map<std::wstring, T*, platform::Utf16Less>;
    // The delta type of the objects (what their Diff makes) and of the index.
    using ObjectDelta = typename decltype(std::declval<const T&>().Diff(std::declval<const T&>()))::element_type;
    using Delta = CLocatorStringDualMapsDelta<Id, T, ObjectDelta>;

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

    // The delta that turns the other (old) index into this one: copies of
    // the objects only here, the ids only there, and the deltas with changes
    // of the objects in both, each in ascending id.
    std::unique_ptr<Delta> Diff(const CLocatorStringDualMaps& other) const
    {
        auto delta = std::make_unique<Delta>();
        for (const auto& [id, object] : m_byId)
        {
            const auto old = other.m_byId.find(id);
            if (old == other.m_byId.end())
                delta->GetAdded().push_back(Copy(*object));
            else if (auto objectDelta = object->Diff(*old->second); objectDelta->HasChanges())
                delta->GetModified().emplace(id, std::move(objectDelta));
        }
        for (const auto& [id, object] : other.m_byId)
            if (!m_byId.count(id))
                delta->GetRemoved().push_back(id);
        return delta;
    }

    // Removals, then modifications (each object patched and entered under
    // its new name), then insertions of copies. Raises the index's own
    // failures as kx::_std_exception<std::runtime_error>, and lets the
    // objects' XDelta errors pass; what was done before stays done.
    void Patch(const Delta& delta)
    {
        for (const Id id : delta.GetRemoved())
            if (!Remove(id))
                throw kx::_std_exception<std::runtime_error>(L"Failed to remove item " + std::to_wstring(id) +
                                                             L" while executing CLocatorStringDualMaps::Patch.");
        for (const auto& [id, objectDelta] : delta.GetModified())
        {
            const std::wstring failed =
                L"Failed to modify item " + std::to_wstring(id) + L" while executing CLocatorStringDualMaps::Patch.";
            T* object = FindById(id);
            if (!object || !objectDelta)
                throw kx::_std_exception<std::runtime_error>(failed);
            const std::wstring oldName = NameOf()(*object);
            object->Patch(*objectDelta);
            const std::wstring& newName = NameOf()(*object);
            if (newName == oldName)
                continue;
            if (m_byName.find(std::wstring_view(newName)) != m_byName.end())
                throw kx::_std_exception<std::runtime_error>(failed +
                                                             L"\nAn other item with the same name already exist!");
            EraseName(oldName, object);
            m_byName.emplace(newName, object);
        }
        for (const auto& object : delta.GetAdded())
        {
            std::unique_ptr<T> copy = object ? Copy(*object) : nullptr;
            const std::wstring id = copy ? std::to_wstring(IdOf()(*copy)) : L"0";
            if (!Add(copy))
                throw kx::_std_exception<std::runtime_error>(L"Failed to insert item named " + id +
                                                             L" while executing CLocatorStringDualMaps::Patch.");
        }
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
