#include "foundation/StringBitBucketCodec.h"

#include "foundation/StringConversions.h"
#include "platform/text/Text.h"

namespace kx
{
std::string CStringBitBucketCodec::Encode(const std::wstring& text) const
{
    if (m_writeEncoding == kStringEncodingAnsi)
        return ToNarrowString(text);
    return platform::ToUtf16LE(text);
}

std::wstring CStringBitBucketCodec::Decode(const void* bytes, size_t count) const
{
    if (!count || !bytes)
        return {};
    if (m_readEncoding == kStringEncodingAnsi)
        return ToWideString(std::string(static_cast<const char*>(bytes), count));
    return platform::FromUtf16LE(bytes, count / 2);
}
}
