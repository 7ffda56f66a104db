#pragma once
// A named set of replacement texts for the alias fields (see AliasFields.h):
// instruments name the bundle whose texts they show. The trading database
// keeps the server's bundles and a system default bundle of its own.

#include <cstdint>
#include <map>
#include <string>

class CBlobField;

class CAliasBundle
{
public:
    using CAliases = std::map<int32_t, std::wstring>;

    // How the system default bundle is filled.
    enum EDefaultFill : int32_t
    {
        FillDefaultTexts = 0,
        FillFieldNames = 1,
    };

    static constexpr int32_t kSystemDefaultId = -2;
    static constexpr uint8_t kVersion = 4;
    // Bundles before version 4 hold their texts in ANSI.
    static constexpr uint8_t kFirstUtf16Version = 4;
    static constexpr uint8_t kMinimumVersion = 3;
    // Length word, version, id and three counts: the least a bundle takes.
    static constexpr uint32_t kMinimumSerialisedSize = 21;

    CAliasBundle() = default;
    // The system default bundle: id -2, "System Default Aliases", with an
    // entry for every alias field holding its default text or its name;
    // any other fill stores no entries.
    explicit CAliasBundle(int32_t fill);
    CAliasBundle(int32_t id, std::wstring name, std::wstring description)
        : m_id(id), m_name(std::move(name)), m_description(std::move(description))
    {
    }
    CAliasBundle(const CAliasBundle& other) = default;
    CAliasBundle& operator=(CAliasBundle other) noexcept
    {
        swap(other);
        return *this;
    }
    virtual ~CAliasBundle();

    void swap(CAliasBundle& other) noexcept;

    int32_t GetId() const noexcept { return m_id; }
    const std::wstring& GetName() const noexcept { return m_name; }
    const std::wstring& GetDescription() const noexcept { return m_description; }
    const CAliases& GetAliases() const noexcept { return m_aliases; }
    void SetAlias(int32_t field, std::wstring text) { m_aliases[field] = std::move(text); }

    // The bundle's own text for the field, else the field's default text.
    std::wstring GetAlias(int32_t field) const;
    bool HasAlias(int32_t field) const { return m_aliases.count(field) != 0; }

    bool operator==(const CAliasBundle& other) const;

    // One section, version 4, always in UTF-16: id, name, description, the
    // alias count, then each field number and its text in ascending field
    // order. A bundle of version 3 is read with ANSI texts; the blob's own
    // string encoding is back in force after the section. A failed read
    // leaves the bundle unchanged.
    uint32_t GetSerialisedSize(const CBlobField& blob) const;
    bool Serialise(CBlobField& blob) const;
    bool Deserialise(CBlobField& blob);

private:
    int32_t m_id = 0;
    std::wstring m_name;
    std::wstring m_description;
    CAliases m_aliases;
};

inline void swap(CAliasBundle& a, CAliasBundle& b) noexcept
{
    a.swap(b);
}
