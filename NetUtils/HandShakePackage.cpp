#include "NetUtils/HandShakePackage.h"

#include "records/StringSerializer.h"

#include <memory>
#include <vector>

namespace TransportPackages
{
namespace
{
std::unique_ptr<StringSerializerI> SerializerFor(int32_t encoding)
{
    std::unique_ptr<StringSerializerI> serializer = CreateStringSerializer(encoding);
    return serializer ? std::move(serializer) : CreateStringSerializer(StringEncodingUtf16);
}
}

CHandShakePackage::CHandShakePackage(uint8_t typeId, int32_t textEncoding, std::wstring replyText,
                                     uint32_t firstValue, uint32_t secondValue, bool flag)
    : CNetPackage(kFamily, typeId), m_flag(flag), m_firstValue(firstValue), m_secondValue(secondValue),
      m_replyText(std::move(replyText)), m_textEncoding(textEncoding)
{
    SetFlags(GetFlags() | FlagQueryReply);
}

CHandShakePackage::~CHandShakePackage() = default;

CorePackageTypes::CPackagePtr CHandShakePackage::Clone() const
{
    return CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CHandShakePackage(*this));
}

uint32_t CHandShakePackage::GetSerialisedSize() const
{
    const uint32_t text = static_cast<uint32_t>(
        SerializerFor(m_textEncoding ? m_textEncoding : GetStringEncoding())->GetEncodedSize(m_replyText));
    return 21 + 4 + text + 4 + 4;
}

bool CHandShakePackage::WriteBody()
{
    if (!BeginWrite())
        return false;
    std::vector<uint8_t> text;
    SerializerFor(m_textEncoding ? m_textEncoding : GetStringEncoding())->Encode(m_replyText, text);
    CWritableBloblet section(*this);
    return section.IsValid() && WriteUInt8(kVersion) && WriteInt32(m_flag ? 1 : 0) && WriteUInt32(0) &&
           WriteUInt32(m_firstValue) && WriteUInt32(m_secondValue) && WriteByteVector(text) && WriteUInt32(0) &&
           WriteUInt32(static_cast<uint32_t>(m_textEncoding));
}

bool CHandShakePackage::ReadBody()
{
    if (!BeginRead())
        return false;
    CReadableBloblet section(*this);
    uint8_t version = 0;
    int32_t flag = 0;
    std::vector<uint8_t> skipped;
    std::vector<uint8_t> text;
    if (!section.IsValid() || !ReadUInt8(version) || version == 0 || !ReadInt32(flag) || !ReadSizedBytes(skipped) ||
        !ReadUInt32(m_firstValue) || !ReadUInt32(m_secondValue) || !ReadSizedBytes(text) || !ReadSizedBytes(skipped))
        return false;
    int32_t encoding = GetStringEncoding();
    if (version > 1)
    {
        uint32_t word = 0;
        if (!ReadUInt32(word))
            return false;
        if (word != 0)
        {
            encoding = static_cast<int32_t>(word);
            m_textEncoding = encoding;
        }
    }
    m_flag = flag != 0;
    m_replyText.clear();
    if (!text.empty())
        SerializerFor(encoding)->Decode(text.data(), text.size(), m_replyText);
    return true;
}
}
