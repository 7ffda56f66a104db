#pragma once
// A named details record: the shape in which every settings object, list and
// window persists itself. Values are kept by key in ordinal UTF-16 order;
// child records keep their insertion order, and several may share a name (a
// lookup by name finds the one added last). The record owns its values and
// children. Lookups are exact and case-sensitive; absent keys are never
// errors: getters report them and leave their targets alone. The kit's
// windows see a record through its byte values (IDetailsValues).

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/Guid.h"
#include "platform/text/Text.h"
#include "settings/PersistableValue.h"
#include "ui/DetailsValues.h"

class CInstLocator;
namespace kx
{
class CBitBucket;
}
namespace platform
{
class CFont;
struct WINDOWPLACEMENT;
}

class CPersistableDetails : public IDetailsValues
{
public:
    explicit CPersistableDetails(std::wstring name);
    // Deep copies.
    CPersistableDetails(const CPersistableDetails& other);
    CPersistableDetails(const CPersistableDetails& other, std::wstring name);
    CPersistableDetails& operator=(const CPersistableDetails&) = delete;
    ~CPersistableDetails() override;

    // Clears this record, then copies the other's name, values and children;
    // the copied children come in the order of their names (equal names in
    // insertion order).
    void Assign(const CPersistableDetails& other);

    const std::wstring& GetName() const noexcept { return m_name; }
    void SetName(std::wstring name) { m_name = std::move(name); }

    using Values = std::map<std::wstring, CPersistableValue, platform::Utf16Less>;

    size_t GetValueCount() const noexcept { return m_values.size(); }
    // The value at this position in key order, or null. It walks the values
    // up to the position: a walk over all of them goes through GetValues.
    const CPersistableValue* GetValueAt(size_t index) const;
    // Every value by key, in key order.
    const Values& GetValues() const noexcept { return m_values; }
    const CPersistableValue* FindValue(const std::wstring& key) const;

    size_t GetChildCount() const noexcept { return m_children.size(); }
    // The child at this position in insertion order, or null.
    CPersistableDetails* GetChildAt(size_t index) const;
    // Takes the record and appends it under its own name; a child of the same
    // name stays. Returns the record.
    CPersistableDetails* AddChild(std::unique_ptr<CPersistableDetails> child);
    // The child added last under the name, or null.
    CPersistableDetails* FindChild(const std::wstring& name) const;
    // Deletes the child FindChild finds; nothing when there is none.
    void RemoveChild(const std::wstring& name);
    // Deletes this child of the record; false when it is none of them.
    bool RemoveChild(const CPersistableDetails* child);

    // Deletes every value and child.
    void Clear();

    // Setters replace the key's bytes or add the key.
    void SetString(const std::wstring& key, const std::wstring& text);
    void SetBytes(const std::wstring& key, const kx::CBitBucket& bytes);
    void SetBytes(const std::wstring& key, const std::vector<uint8_t>& bytes) override;
    void SetBinary(const std::wstring& key, const void* bytes, size_t count);
    void SetBool(const std::wstring& key, bool value);
    void SetInt32(const std::wstring& key, int32_t value);
    void SetInt(const std::wstring& key, int value) { SetInt32(key, value); }
    void SetDWord(const std::wstring& key, uint32_t value);
    void SetGuid(const std::wstring& key, const GUID& value);
    void SetWindowPlacement(const std::wstring& key, const platform::WINDOWPLACEMENT& value);
    void SetInstLocator(const std::wstring& key, const CInstLocator& value);
    void SetValue(const std::wstring& key, bool value) { SetBool(key, value); }
    void SetValue(const std::wstring& key, int32_t value) { SetInt32(key, value); }
    void SetValue(const std::wstring& key, uint32_t value) { SetDWord(key, value); }
    void SetValue(const std::wstring& key, const GUID& value) { SetGuid(key, value); }
    void SetValue(const std::wstring& key, const platform::WINDOWPLACEMENT& value) { SetWindowPlacement(key, value); }
    void SetValue(const std::wstring& key, const CInstLocator& value) { SetInstLocator(key, value); }

    // True when the key exists.
    bool GetString(const std::wstring& key, std::wstring& text) const;
    // True when the key exists; the bucket receives a copy of the bytes.
    bool GetBytes(const std::wstring& key, kx::CBitBucket& bytes) const;
    bool GetBytes(const std::wstring& key, std::vector<uint8_t>& bytes) const override;
    // Typed getters: true when the key exists; the target is written only
    // when the value has the type's size.
    bool GetBool(const std::wstring& key, bool& value) const;
    bool GetInt32(const std::wstring& key, int32_t& value) const;
    bool GetInt(const std::wstring& key, int& value) const { return GetInt32(key, value); }
    bool GetDWord(const std::wstring& key, uint32_t& value) const;
    bool GetGuid(const std::wstring& key, GUID& value) const;
    bool GetWindowPlacement(const std::wstring& key, platform::WINDOWPLACEMENT& value) const;
    bool GetInstLocator(const std::wstring& key, CInstLocator& value) const;
    bool GetValue(const std::wstring& key, bool& value) const { return GetBool(key, value); }
    bool GetValue(const std::wstring& key, int32_t& value) const { return GetInt32(key, value); }
    bool GetValue(const std::wstring& key, uint32_t& value) const { return GetDWord(key, value); }
    bool GetValue(const std::wstring& key, GUID& value) const { return GetGuid(key, value); }
    bool GetValue(const std::wstring& key, platform::WINDOWPLACEMENT& value) const
    {
        return GetWindowPlacement(key, value);
    }
    bool GetValue(const std::wstring& key, CInstLocator& value) const { return GetInstLocator(key, value); }

    // The value's size in bytes; 0 when absent.
    int32_t GetValueSize(const std::wstring& key) const;
    // False when absent. size holds the buffer's size on entry and the
    // value's size on return; a buffer that is too small gets nothing and
    // the result is false.
    bool GetBinary(const std::wstring& key, void* buffer, int32_t& size) const;

    // A font is kept in the child "PersistableFont" (version "1") as the
    // text form of its record under the key; one child serves every font key.
    void SetFont(const std::wstring& key, const platform::CFont& font);
    // False without the child, with another version, or with a text that
    // does not hold a font record; otherwise the object's font is replaced
    // (or created, when it held none) from the stored record.
    bool GetFont(const std::wstring& key, platform::CFont& font) const;

    static constexpr const wchar_t* kFontChildName = L"PersistableFont";
    static constexpr const wchar_t* kFontVersionKey = L"PersistableFontVersion";

private:
    void CopyContentFrom(const CPersistableDetails& other);

    std::wstring m_name;
    Values m_values;
    // Children in insertion order, and by name (a multimap keeps equal names
    // in insertion order).
    std::vector<std::unique_ptr<CPersistableDetails>> m_children;
    std::multimap<std::wstring, CPersistableDetails*, platform::Utf16Less> m_childrenByName;
};
