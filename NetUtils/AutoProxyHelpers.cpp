#include "NetUtils/AutoProxyHelpers.h"

#include "foundation/StringConversions.h"
#include "platform/network/NameResolver.h"

#include <arpa/inet.h>

#include <cstring>

bool IsDottedAddress(const std::wstring& text)
{
    int dots = 0;
    bool groupHasDigits = false;
    unsigned group = 0;
    for (const wchar_t c : text)
    {
        if (c >= L'0' && c <= L'9')
        {
            group = group * 10 + static_cast<unsigned>(c - L'0');
            groupHasDigits = true;
            if (group > 255)
                return false;
        }
        else if (c == L'.')
        {
            if (!groupHasDigits || dots == 3)
                return false;
            ++dots;
            group = 0;
            groupHasDigits = false;
        }
        else
            break;
    }
    return dots == 3 && groupHasDigits;
}

std::vector<std::wstring> ResolveAddressTexts(platform::INameResolver& resolver, const std::wstring& name,
                                              uint32_t& error)
{
    error = 0;
    if (IsDottedAddress(name))
        return {name};
    const platform::ResolveResult found = resolver.ResolveIPv4(ToNarrowString(name));
    std::vector<std::wstring> texts;
    for (const auto& address : found.addresses)
        texts.push_back(ToWideString(address));
    if (texts.empty())
        error = found.error ? found.error : platform::kWsaHostNotFound;
    return texts;
}

bool CAutoProxyHelpers::IsResolvable(const char* host)
{
    uint32_t error = 0;
    return !ResolveAddressTexts(m_resolver, ToWideString(std::string(host ? host : "")), error).empty();
}

uint32_t CAutoProxyHelpers::AnswerFirstAddress(const std::wstring& name, char* buffer, uint32_t* size)
{
    uint32_t error = 0;
    const auto addresses = ResolveAddressTexts(m_resolver, name, error);
    if (addresses.empty())
        return error;
    const std::string text = ToNarrowString(addresses.front());
    if (text.size() >= *size)
        return platform::kErrorInsufficientBuffer;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    *size = static_cast<uint32_t>(text.size() + 1);
    return platform::kErrorSuccess;
}

uint32_t CAutoProxyHelpers::GetIPAddress(char* buffer, uint32_t* size)
{
    return AnswerFirstAddress(ToWideString(m_resolver.LocalHostName()), buffer, size);
}

uint32_t CAutoProxyHelpers::ResolveHostName(const char* host, char* buffer, uint32_t* size)
{
    return AnswerFirstAddress(ToWideString(std::string(host ? host : "")), buffer, size);
}

bool CAutoProxyHelpers::IsInNet(const char* address, const char* destination, const char* mask)
{
    std::wstring subject = ToWideString(std::string(address ? address : ""));
    if (!IsDottedAddress(subject))
    {
        uint32_t error = 0;
        const auto addresses = ResolveAddressTexts(m_resolver, subject, error);
        if (addresses.empty())
            return false;
        subject = addresses.front();
    }
    const in_addr_t value = inet_addr(ToNarrowString(subject).c_str());
    const in_addr_t net = inet_addr(destination ? destination : "");
    const in_addr_t bits = inet_addr(mask ? mask : "");
    return net == (bits & value);
}
