#include "NetUtils/ZQAddress.h"

#include "NetUtils/EndPoint.h"
#include "NetUtils/GatewayKeySettings.h"
#include "foundation/StringConversions.h"
#include "foundation/SymmetricKey.h"
#include "platform/security/SecureWipe.h"

#include <cstring>

std::vector<uint8_t> CZQAddress::PlainBlock(const uint8_t* front, const uint8_t* back) const
{
    const std::string host = ToNarrowString(m_host);
    const uint32_t withZero = static_cast<uint32_t>(host.size() + 1);
    std::vector<uint8_t> block(front, front + kRandomBytes);
    for (int shift = 24; shift >= 0; shift -= 8)
        block.push_back(static_cast<uint8_t>(withZero >> shift));
    block.insert(block.end(), host.begin(), host.end());
    block.push_back(0);
    block.push_back(static_cast<uint8_t>(m_port >> 8));
    block.push_back(static_cast<uint8_t>(m_port));
    block.insert(block.end(), back, back + kRandomBytes);
    return block;
}

bool CZQAddress::SendZQProxyHeaderAddress(CEndPoint& endPoint, std::wstring& errorText) const
{
    if (m_host.empty())
    {
        errorText += L"\nSendZQProxyHeaderAddress Address Empty Error.";
        return false;
    }
    if (m_port == 0)
    {
        errorText += L"\nSendZQProxyHeaderAddress Invalid Port Number Error.";
        return false;
    }
    CSymmetricKey key;
    std::vector<uint8_t> secret = GatewayKeySettings::GetSharedKey();
    const bool opened = key.Open(secret, CSymmetricKey::kRc2, false);
    platform::SecureWipe(secret);
    std::vector<uint8_t> random;
    if (!opened || !key.FillRandom(random, 2 * kRandomBytes, 0))
    {
        errorText += L"\nSendZQProxyHeaderAddress Cryptography Create Block failed.";
        return false;
    }
    std::vector<uint8_t> block = PlainBlock(random.data(), random.data() + kRandomBytes);
    if (!key.EncryptBytes(block))
    {
        errorText += L"\nSendZQProxyHeaderAddress encrypt data failed.";
        return false;
    }
    if (block.size() > 0x7FFFFFFF ||
        endPoint.Send(block.data(), static_cast<int>(block.size())) < static_cast<int>(block.size()))
    {
        errorText += L"\nSendZQProxyHeaderAddress send buffer failed.";
        return false;
    }
    return true;
}

CZQAddress::EReply CZQAddress::ReceiveReply(CEndPoint& endPoint, uint32_t timeoutMs, std::wstring& word)
{
    if (endPoint.Wait(CEndPoint::kWaitReadable, nullptr, timeoutMs) != ReceivePackage)
        return EReply::NoAnswer;
    uint8_t reply[kReplySize] = {};
    if (endPoint.Receive(reply, sizeof reply) != static_cast<int>(sizeof reply))
        return EReply::NotReceived;
    // The tenth byte is not part of the word.
    reply[kReplySize - 1] = 0;
    const char* text = reinterpret_cast<const char*>(reply);
    word = ToWideString(text, -1);
    if (std::strcmp(text, kConnected) == 0)
        return EReply::Connected;
    if (std::strcmp(text, kFailed) == 0)
        return EReply::Failed;
    if (std::strcmp(text, kRejected) == 0)
        return EReply::Rejected;
    return EReply::Unknown;
}
