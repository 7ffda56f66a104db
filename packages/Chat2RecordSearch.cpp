#include "packages/Chat2RecordSearch.h"

#include "packages/Chat2Record.h"

#include <cwctype>
#include <locale.h>

using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;

namespace
{
// Upper case by the Unicode tables of the C.UTF-8 locale, whatever the
// process locale; ASCII alone when that locale is missing.
wchar_t ToUpper(wchar_t c)
{
    static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (locale)
        return static_cast<wchar_t>(::towupper_l(static_cast<wint_t>(c), locale));
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}
}

bool PatternMatch(std::wstring_view text, std::wstring_view pattern, bool caseSensitive)
{
    if (text.size() < pattern.size())
        return false;
    for (size_t start = 0; start + pattern.size() <= text.size(); ++start)
    {
        size_t j = 0;
        for (; j < pattern.size(); ++j)
        {
            wchar_t p = pattern[j];
            wchar_t t = text[start + j];
            if (!caseSensitive)
            {
                p = ToUpper(p);
                t = ToUpper(t);
            }
            if (p != L'?' && p != t)
                break;
        }
        if (j == pattern.size())
            return true;
    }
    return false;
}

CChat2RecordSearch::~CChat2RecordSearch() = default;

CPackagePtr CChat2RecordSearch::Clone() const
{
    return AdoptPackage<CPackage>(new CChat2RecordSearch(*this));
}

uint32_t CChat2RecordSearch::GetSerialisedSize() const
{
    return BaseSerialisedSize() + 61 + GetStringSize(m_pattern);
}

bool CChat2RecordSearch::WriteBody()
{
    if (!BeginWrite())
        return false;
    CWritableBloblet section(*this);
    return section.IsValid() && WriteUInt8(kVersion) && WriteInt32(m_senderId) && WriteInt32(m_messageIdBound) &&
           WriteInt32(m_roomId) && WriteSystemTime(m_firstTime) && WriteSystemTime(m_secondTime) &&
           WriteString(m_pattern) && WriteUInt32(m_messageLimit) && WriteInt32(m_caseSensitive ? 1 : 0) &&
           WriteUInt32(m_filterFlags);
}

bool CChat2RecordSearch::ReadBody()
{
    if (!BeginRead())
        return false;
    CReadableBloblet section(*this);
    uint8_t version = 0;
    return section.IsValid() && ReadUInt8(version) && version >= kVersion && ReadInt32(m_senderId) &&
           ReadInt32(m_messageIdBound) && ReadInt32(m_roomId) && ReadSystemTime(m_firstTime) &&
           ReadSystemTime(m_secondTime) && ReadString(m_pattern) && ReadUInt32(m_messageLimit) &&
           ReadBool(m_caseSensitive) && ReadUInt32(m_filterFlags);
}

bool CChat2RecordSearch::Matches(const CChat2Record& message) const
{
    if (m_filterFlags == 0)
        return true;
    if ((m_filterFlags & ChatSearchFlags::Sender) && message.GetSenderId() != m_senderId)
        return false;
    if ((m_filterFlags & ChatSearchFlags::MessageId) && !(message.GetMessageId() > m_messageIdBound))
        return false;
    if ((m_filterFlags & ChatSearchFlags::Room) && message.GetRoomId() != m_roomId)
        return false;
    if ((m_filterFlags & ChatSearchFlags::FirstTime) && !(message.GetTime() > m_firstTime))
        return false;
    if ((m_filterFlags & ChatSearchFlags::SecondTime) && !(message.GetTime() > m_secondTime))
        return false;
    if (m_filterFlags & ChatSearchFlags::Pattern)
        return PatternMatch(message.GetText(), m_pattern, m_caseSensitive);
    return true;
}
