#include "grid/interests/SingleMessage.h"

#include <cstdint>

#include "app/shell/WorkbookArchive.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"

namespace
{
// The fewest bytes a stored entry can take, for bounding counts read.
constexpr uint64_t kTokenBytes = 4;
constexpr uint64_t kLiteralBytes = 1;   // an empty string's length prefix
constexpr uint64_t kLineBytes = 8;      // two counts (untagged)
constexpr uint64_t kGroupEntryBytes = 5; // an empty name and a line count

uint32_t ReadCount(platform::Archive& archive, uint64_t entryBytes)
{
    uint32_t count = 0;
    archive >> count;
    CheckArchiveCount(archive, uint64_t{count} * entryBytes, UINT32_MAX);
    return count;
}

void SerializeSingleMessageTag(platform::Archive& archive, const char* tag, const CSerializationContext& context)
{
    SerializeVersionTag(archive, tag, 1, 1, 0, context);
}
}

// Lines.

void CSingleMessage::CSingleLine::AddText(const std::wstring& text)
{
    m_literals.push_back(text);
    m_tokens.push_back((static_cast<uint32_t>(m_literals.size() - 1) & kValueMask) | kLiteralBit);
}

void CSingleMessage::CSingleLine::AddField(int32_t fieldId)
{
    m_tokens.push_back((static_cast<uint32_t>(fieldId) & kValueMask) | kFieldBit);
}

void CSingleMessage::CSingleLine::Clear()
{
    m_tokens.clear();
    m_literals.clear();
}

bool CSingleMessage::CSingleLine::Render(const CSingleMessageData& data, std::wstring& text) const
{
    text.clear();
    bool resolved = true;
    std::wstring field;
    for (const uint32_t token : m_tokens)
    {
        if (token & kLiteralBit)
        {
            // Loading refuses lines whose literal tokens name no literal.
            const uint32_t index = token & kValueMask;
            if (index < m_literals.size())
                text += m_literals[index];
        }
        else if (token & kFieldBit)
        {
            field.clear();
            data.GetFieldText(static_cast<int32_t>(token & kValueMask), field);
            if (field.empty())
                resolved = false;
            else
                text += field;
        }
    }
    return resolved;
}

void CSingleMessage::CSingleLine::Serialize(platform::Archive& archive, const CSerializationContext& context)
{
    SerializeSingleMessageTag(archive, kClassTag, context);
    if (archive.IsStoring())
    {
        archive << static_cast<uint32_t>(m_tokens.size());
        for (const uint32_t token : m_tokens)
            archive << token;
        archive << static_cast<uint32_t>(m_literals.size());
        for (const std::wstring& literal : m_literals)
            archive << literal;
        return;
    }
    Clear();
    const uint32_t tokens = ReadCount(archive, kTokenBytes);
    m_tokens.resize(tokens);
    for (uint32_t& token : m_tokens)
        archive >> token;
    const uint32_t literals = ReadCount(archive, kLiteralBytes);
    for (uint32_t i = 0; i < literals; ++i)
    {
        std::wstring literal;
        archive >> literal;
        m_literals.push_back(std::move(literal));
    }
    for (const uint32_t token : m_tokens)
        if ((token & kLiteralBit) && (token & kValueMask) >= m_literals.size())
            ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
}

// Groups.

void CSingleMessage::CSingleLineGroup::Render(std::wstring& text, const CSingleMessageData& data) const
{
    text.clear();
    for (const CSingleLine& line : m_lines)
        if (line.Render(data, text))
            return;
}

void CSingleMessage::CSingleLineGroup::Serialize(platform::Archive& archive, const CSerializationContext& context)
{
    SerializeSingleMessageTag(archive, kClassTag, context);
    if (archive.IsStoring())
    {
        archive << static_cast<uint32_t>(m_lines.size());
        for (CSingleLine& line : m_lines)
            line.Serialize(archive, context);
        return;
    }
    m_lines.clear();
    const uint32_t lines = ReadCount(archive, kLineBytes);
    m_lines.resize(lines);
    for (CSingleLine& line : m_lines)
        line.Serialize(archive, context);
}

// The message.

CSingleMessage::CSingleLineGroup& CSingleMessage::GetGroup(const std::wstring& name)
{
    m_changed = true;
    return m_groups[name];
}

void CSingleMessage::SetGroup(const std::wstring& name, const CSingleLineGroup& group)
{
    m_changed = true;
    m_groups[name] = group;
}

void CSingleMessage::RenderByName(std::wstring& text, const CSingleMessageData& data, const std::wstring& name) const
{
    const auto found = m_groups.find(name);
    if (found == m_groups.end())
        text.clear();
    else
        found->second.Render(text, data);
}

void CSingleMessage::Render(std::wstring& text, const CSingleMessageData& data) const
{
    std::wstring name;
    if (m_selectorField >= 0)
        data.GetFieldText(m_selectorField, name);
    RenderByName(text, data, name);
}

void CSingleMessage::Serialize(platform::Archive& archive, const CSerializationContext& context)
{
    m_changed = true;
    SerializeSingleMessageTag(archive, kClassTag, context);
    if (archive.IsStoring())
    {
        archive << m_selectorField << static_cast<uint32_t>(m_groups.size());
        for (auto& [name, group] : m_groups)
        {
            archive << name;
            group.Serialize(archive, context);
        }
        return;
    }
    m_groups.clear();
    archive >> m_selectorField;
    const uint32_t groups = ReadCount(archive, kGroupEntryBytes);
    for (uint32_t i = 0; i < groups; ++i)
    {
        std::wstring name;
        archive >> name;
        CSingleLineGroup group;
        group.Serialize(archive, context);
        m_groups[name] = std::move(group);
    }
}
