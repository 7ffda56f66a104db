// Stored account details come from the configuration folder: any bytes must
// read or be refused, and what reads must write and read back the same.
#include "foundation/BitBucket.h"
#include "session/AccountLoginDetails.h"
#include "session/AccountServerAddress.h"

#include <cstddef>
#include <cstdint>

namespace
{
bool FixedKey(std::wstring& text)
{
    text = L"fuzz-machine";
    return true;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    kx::CBitBucket bucket(data + 1, data + size);
    switch (data[0] % 3)
    {
    case 0:
    {
        CAccountServerAddress address(1);
        if (!address.Read(bucket))
            return 0;
        kx::CBitBucket written;
        CAccountServerAddress again(8);
        if (!address.Write(written) || !again.Read(written) || again.host != address.host ||
            again.port != address.port || again.transportMode != address.transportMode)
            __builtin_trap();
        break;
    }
    case 1:
    {
        CAccountLoginDetails details;
        if (!details.Read(bucket, FixedKey))
            return 0;
        // A write keeps what its mask and the remembered login allow (flags
        // without a remembered user, for one, are dropped): what it wrote
        // must read back and write again the same.
        kx::CBitBucket written;
        CAccountLoginDetails again;
        if (!details.Write(written, 0xE, FixedKey) || !again.Read(written, FixedKey) ||
            again.Proxy().HTTPProxyPassword != details.Proxy().HTTPProxyPassword ||
            again.HasRememberedLogin() != details.HasRememberedLogin())
            __builtin_trap();
        kx::CBitBucket rewritten;
        CAccountLoginDetails third;
        if (!again.Write(rewritten, 0xE, FixedKey) || !third.Read(rewritten, FixedKey) ||
            third.GetFlags() != again.GetFlags() || third.Proxy().HTTPProxyPassword != again.Proxy().HTTPProxyPassword)
            __builtin_trap();
        break;
    }
    default:
    {
        CAccountLoginDetails details;
        details.ReadProxySettings(bucket, FixedKey);
        break;
    }
    }
    return 0;
}
