// Reads untrusted bytes through every blob primitive and through nested
// sections. The first byte picks the string encoding; the rest is the blob.
// Inside it, each op byte names the next value to read, so the input drives
// both the layout and the data. Nothing may crash, and the cursor never
// leaves the buffer.
#include "foundation/SystemTimeSpan.h"
#include "platform/text/Guid.h"
#include "platform/time/WinTime.h"
#include "records/BlobField.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
void Check(const CBlobField& blob)
{
    if (blob.GetPosition() > blob.GetSize())
        std::abort();
}

// Reads values until a read fails; returns false once the blob is exhausted.
bool ReadValues(CBlobField& blob, int depth, int& budget)
{
    while (budget-- > 0)
    {
        uint8_t op = 0;
        if (!blob.ReadUInt8(op))
            return false;
        bool ok = true;
        switch (op % 18)
        {
        case 0: { int16_t v; ok = blob.ReadInt16(v); break; }
        case 1: { int32_t v; ok = blob.ReadInt32(v); break; }
        case 2: { uint32_t v; ok = blob.ReadFlags32(v); break; }
        case 3: { bool v; ok = blob.ReadBool(v); break; }
        case 4: { int64_t v; ok = blob.ReadInt64(v); break; }
        case 5: { double v; ok = blob.ReadDouble(v); break; }
        case 6: { SYSTEMTIME v; ok = blob.ReadSystemTime(v); break; }
        case 7: { GUID v; ok = blob.ReadGuid(v); break; }
        case 8: { CSystemTimeSpan v; ok = blob.ReadTimeSpan(v); break; }
        case 9: { TIME_ZONE_INFORMATION v; ok = blob.ReadTimeZone(v); break; }
        case 10: { std::vector<uint8_t> v; ok = blob.ReadSizedBytes(v); break; }
        case 11: { std::unique_ptr<uint8_t[]> v; uint32_t n; ok = blob.ReadSizedBuffer(v, n); break; }
        case 12: { std::wstring v; ok = blob.ReadString(v); break; }
        case 13: { std::wstring v; ok = blob.ReadStdString(v); break; }
        case 14: { uint8_t n = 0; std::vector<uint8_t> v; ok = blob.ReadUInt8(n) && blob.ReadBytesInto(n, v); break; }
        case 15: { uint8_t v; ok = blob.ReadUInt8(v); if (ok) blob.SetStringEncodingForVersion(v, 4); break; }
        case 16: // a nested section: version byte, then its own values
        case 17:
            if (depth < 16)
            {
                CBlobField::CReadableBloblet section(blob);
                uint8_t version = 0;
                if (section.IsValid() && blob.ReadUInt8(version))
                    ReadValues(blob, depth + 1, budget);
            }
            break;
        }
        Check(blob);
        if (!ok)
            return blob.GetRemaining() > 0;
    }
    return false;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CBlobField blob(nullptr, data[0] % 4);
    blob.AssignCopy(data + 1, static_cast<uint32_t>(size - 1), data[0] % 4);
    int budget = 4096;
    while (ReadValues(blob, 0, budget))
        Check(blob);
    Check(blob);
    return 0;
}
