#include "records/RationalBlob.h"

#include "records/BlobField.h"

namespace Quintrel_Numeric
{
bool WriteRationalParts(CBlobField& blob, std::int64_t numerator, std::int64_t denominator)
{
    // Both parts or nothing.
    return blob.GetRemaining() >= kBlobRationalSize && blob.WriteInt64(numerator) && blob.WriteInt64(denominator);
}

bool ReadRationalParts(CBlobField& blob, RationalArithmetic::Parts& parts)
{
    std::int64_t numerator = 0;
    std::int64_t denominator = 0;
    if (blob.GetRemaining() < kBlobRationalSize || !blob.ReadInt64(numerator) || !blob.ReadInt64(denominator))
        return false;
    return RationalArithmetic::TryNormalise(numerator, denominator, parts);
}
}
