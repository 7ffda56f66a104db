// Feeds untrusted bytes to an HTTP CONNECT as the proxy's replies (after a
// first byte that picks whether a login is configured): the reply is read to
// the end of its header, judged, and may lead into the NTLM exchange, whose
// challenge reply and body come from the same bytes. The reply parsers run
// on the bytes directly too. Nothing may crash or read past the bytes.
#include "NetUtils/ConnectionProxy_HTTP.h"
#include "NetUtils/HttpProxyReply.h"
#include "tests/fuzz/ReplyConnection.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    CHttpProxyReply::HeaderEnded(text);
    CHttpProxyReply::StatusCode(text);
    std::string challenge;
    CHttpProxyReply::NtlmChallenge(text, challenge);
    uint64_t length = 0;
    CHttpProxyReply::ContentLength(text, length);

    CConnectionProxy_HTTP proxy(0);
    proxy.SetProxyAddress(L"127.0.0.1", 3128);
    proxy.SetLogin((data[0] & 1) != 0, L"DOM\\user", L"password");
    fuzzsupport::CReplyConnection connection(data + 1, size - 1);
    std::wstring reason;
    proxy.Connect(connection, L"trade1", 11997, 1000, reason);
    CConnectionProxy_HTTP::GetRealm(proxy.GetLastReply());
    return 0;
}
