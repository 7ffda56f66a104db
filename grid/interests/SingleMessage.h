#pragma once
// The one-line text templates of tickers and deal cards: for each kind of
// item (named by the item's text for the selector field) a group of
// alternative lines, best first; an item is rendered with the first line
// whose fields all have values. A line is a list of tokens: literal texts
// (bit 31, index into the line's literals), fields (bit 30, the field id)
// and others, which render as nothing.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform
{
class Archive;
}
class CSerializationContext;

// The values of one item, by field id.
class CSingleMessageData
{
public:
    virtual ~CSingleMessageData() = default;
    // The field's display text; empty when the item has no value for it.
    virtual void GetFieldText(int32_t fieldId, std::wstring& text) const = 0;
};

class CSingleMessage
{
public:
    static constexpr uint32_t kLiteralBit = 0x80000000u;
    static constexpr uint32_t kFieldBit = 0x40000000u;
    static constexpr uint32_t kValueMask = 0x3FFFFFFFu;

    class CSingleLine
    {
    public:
        static constexpr const char* kClassTag = "CSingleMessage::CSingleLine";

        CSingleLine() = default;
        explicit CSingleLine(const std::wstring& text) { AddText(text); }

        void AddText(const std::wstring& text);
        void AddField(int32_t fieldId);
        void Clear();
        // The line's text with unresolved fields left out; true when every
        // field had a value.
        bool Render(const CSingleMessageData& data, std::wstring& text) const;
        // Reading empties the line first; a literal token that names no
        // literal fails the load as bad schema.
        void Serialize(platform::Archive& archive, const CSerializationContext& context);

        const std::vector<uint32_t>& GetTokens() const noexcept { return m_tokens; }
        const std::vector<std::wstring>& GetLiterals() const noexcept { return m_literals; }

    private:
        std::vector<uint32_t> m_tokens;
        std::vector<std::wstring> m_literals;
    };

    class CSingleLineGroup
    {
    public:
        static constexpr const char* kClassTag = "CSingleMessage::CSingleLineGroup";

        // The first fully resolved line, else the last line's partial text;
        // empty for an empty group.
        void Render(std::wstring& text, const CSingleMessageData& data) const;
        void Serialize(platform::Archive& archive, const CSerializationContext& context);

        std::vector<CSingleLine>& GetLines() noexcept { return m_lines; }
        const std::vector<CSingleLine>& GetLines() const noexcept { return m_lines; }

    private:
        std::vector<CSingleLine> m_lines;
    };

    static constexpr const char* kClassTag = "CSingleMessage";

    explicit CSingleMessage(int32_t selectorField = -1) : m_selectorField(selectorField) {}

    // The group of that name, made empty when absent.
    CSingleLineGroup& GetGroup(const std::wstring& name);
    void SetGroup(const std::wstring& name, const CSingleLineGroup& group);
    void Clear() { m_groups.clear(); }
    // The empty text, and no group made, for an absent name.
    void RenderByName(std::wstring& text, const CSingleMessageData& data, const std::wstring& name) const;
    // The group named by the item's text for the selector field (the empty
    // name without a selector field).
    void Render(std::wstring& text, const CSingleMessageData& data) const;
    void Serialize(platform::Archive& archive, const CSerializationContext& context);

    bool HasGroup(const std::wstring& name) const { return m_groups.count(name) != 0; }
    size_t GetGroupCount() const noexcept { return m_groups.size(); }
    int32_t GetSelectorField() const noexcept { return m_selectorField; }
    bool IsChanged() const noexcept { return m_changed; }

private:
    std::map<std::wstring, CSingleLineGroup> m_groups;
    int32_t m_selectorField;
    bool m_changed = false;
};
