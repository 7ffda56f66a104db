// Feeds untrusted bytes to a SOCKS4 connect as the proxy's reply (after a
// first byte that picks the mode): short replies, any codes, nothing may
// crash and only the eight reply bytes may be read.
#include "NetUtils/ConnectionProxy_SOCKS4.h"
#include "tests/fuzz/ReplyConnection.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CConnectionProxy_SOCKS4 proxy(0);
    proxy.SetSocks4a((data[0] & 1) != 0);
    proxy.SetProxyAddress(L"socks://127.0.0.1", 1080);
    fuzzsupport::CReplyConnection connection(data + 1, size - 1);
    std::wstring reason;
    proxy.Connect(connection, L"10.0.0.1", 11997, 1000, reason);
    return 0;
}
