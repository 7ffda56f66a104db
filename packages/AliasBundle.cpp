#include "packages/AliasBundle.h"

#include "packages/AliasFields.h"
#include "records/BlobEncodingRestorer.h"
#include "records/BlobField.h"

#include <limits>

CAliasBundle::CAliasBundle(int32_t fill)
    : m_id(kSystemDefaultId), m_name(L"System Default Aliases"), m_description(L"These are the Zentry Default Aliases")
{
    if (fill != FillDefaultTexts && fill != FillFieldNames)
        return;
    for (int32_t field = 0; field < kAliasFieldCount; ++field)
        m_aliases.emplace(field, fill == FillDefaultTexts ? AliasFieldDefaultText(field) : AliasFieldName(field));
}

CAliasBundle::~CAliasBundle() = default;

void CAliasBundle::swap(CAliasBundle& other) noexcept
{
    std::swap(m_id, other.m_id);
    m_name.swap(other.m_name);
    m_description.swap(other.m_description);
    m_aliases.swap(other.m_aliases);
}

std::wstring CAliasBundle::GetAlias(int32_t field) const
{
    const auto found = m_aliases.find(field);
    return found != m_aliases.end() ? found->second : std::wstring(AliasFieldDefaultText(field));
}

bool CAliasBundle::operator==(const CAliasBundle& other) const
{
    return m_id == other.m_id && m_name == other.m_name && m_description == other.m_description &&
           m_aliases == other.m_aliases;
}

uint32_t CAliasBundle::GetSerialisedSize(const CBlobField&) const
{
    uint32_t size = 13 + GetBlobStringSize(m_name) + GetBlobStringSize(m_description);
    for (const auto& [field, text] : m_aliases)
        size += 4 + GetBlobStringSize(text);
    return size;
}

bool CAliasBundle::Serialise(CBlobField& blob) const
{
    if (m_aliases.size() > std::numeric_limits<uint32_t>::max())
        return false;
    CBlobEncodingRestorer restorer(blob);
    CBlobField::CWritableBloblet section(blob);
    blob.SetStringEncodingForVersion(kVersion, kFirstUtf16Version);
    if (!section.IsValid() || !blob.WriteUInt8(kVersion) || !blob.WriteInt32(m_id) || !blob.WriteStdString(m_name) ||
        !blob.WriteStdString(m_description) || !blob.WriteUInt32(static_cast<uint32_t>(m_aliases.size())))
        return false;
    for (const auto& [field, text] : m_aliases)
        if (!blob.WriteUInt32(static_cast<uint32_t>(field)) || !blob.WriteString(text))
            return false;
    return true;
}

bool CAliasBundle::Deserialise(CBlobField& blob)
{
    CBlobEncodingRestorer restorer(blob);
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version < kMinimumVersion)
        return false;
    blob.SetStringEncodingForVersion(version, kFirstUtf16Version);

    CAliasBundle read;
    uint32_t count = 0;
    if (!blob.ReadInt32(read.m_id) || !blob.ReadStdString(read.m_name) || !blob.ReadStdString(read.m_description) ||
        !blob.ReadUInt32(count))
        return false;
    // Each entry takes bytes: a count beyond the data ends at the first
    // entry that is not there.
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t field = 0;
        std::wstring text;
        if (!blob.ReadUInt32(field) || !blob.ReadString(text))
            return false;
        read.m_aliases.insert_or_assign(static_cast<int32_t>(field), std::move(text));
    }
    swap(read);
    return true;
}
