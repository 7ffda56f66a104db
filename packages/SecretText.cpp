#include "packages/SecretText.h"

#include "platform/security/SecureWipe.h"
#include "records/BlobField.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace CorePackageTypes
{
bool WriteSecretText(CBlobField& blob, const std::wstring& text)
{
    StringSerializerI& serializer = blob.GetStringSerializer();
    const size_t size = serializer.GetEncodedSize(text);
    if (size > std::numeric_limits<uint32_t>::max() - 4)
        return false;
    // One buffer of the exact size, encoded in place and wiped: no other
    // copy of the secret is made on the way.
    std::vector<uint8_t> bytes(size);
    serializer.EncodeInto(text, bytes.data());
    const bool written = blob.WriteSizedBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    platform::SecureWipe(bytes);
    return written;
}
}
