// Key directories come from key files the user picks and from stored account
// data: any bytes must read or be refused, and what reads must write and read
// back.
#include "NoResolver.h"
#include "NetUtils/KeyDirectory.h"
#include "foundation/BitBucket.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzzsupport::NoResolver resolver;
    kx::CBitBucket bucket(data, data + size);
    CKeyDirectory directory(resolver);
    directory.Read(bucket, (size & 1) != 0);
    kx::CBitBucket written;
    if (!directory.Write(written))
        __builtin_trap();
    // What was written reads whole again (a later key may still shadow an
    // earlier one on re-reading, so the bytes need not come back the same).
    CKeyDirectory again(resolver);
    kx::CBitBucket copy(written.GetData(), written.GetData() + written.GetSize());
    if (!again.Read(copy, false) || again.GetRecords().size() > directory.GetRecords().size())
        __builtin_trap();
    const uint8_t* key = nullptr;
    uint32_t length = 0;
    std::wstring message;
    directory.FindKey(L"srv1", 1, 2, 1, key, length, message);
    return 0;
}
