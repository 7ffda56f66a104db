#include "session/LoginRecordForms.h"

#include "platform/text/Text.h"
#include "records/BlobField.h"

#include <algorithm>

namespace LoginRecordForms
{
namespace
{
constexpr uint8_t kServerDetailsVersion = 1;
constexpr uint32_t kHighestServerType = 2;
}

void UseUtf8(CBlobField& blob)
{
    blob.SetStringEncoding(StringEncodingUtf8);
}

uint64_t MaxStringSize(const std::wstring& text)
{
    // A character beyond U+FFFF takes four bytes in UTF-8 and in UTF-16 alike,
    // so the encodings are measured, not estimated per character.
    const size_t largest = std::max({platform::Utf8Length(text), platform::Utf16ByteSize(text), text.size()});
    return 4 + static_cast<uint64_t>(largest);
}

uint64_t ServerDetailsSize(const std::wstring& serverId)
{
    return 9 + MaxStringSize(serverId);
}

bool WriteServerDetails(CBlobField& blob, uint32_t serverType, const std::wstring& serverId)
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kServerDetailsVersion) && blob.WriteUInt32(serverType) &&
           blob.WriteStdString(serverId);
}

bool ReadServerDetails(CBlobField& blob, uint32_t& serverType, std::wstring& serverId)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    uint32_t type = 0;
    std::wstring id;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadUInt32(type) ||
        type > kHighestServerType || !blob.ReadStdString(id))
        return false;
    serverType = type;
    serverId = std::move(id);
    return true;
}
}
