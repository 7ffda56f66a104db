#include "records/RationalBlob.h"

#include "records/BlobField.h"

namespace Quintrel_Numeric
{
bool WriteRationalParts(CBlobField& blob, std::int64_t numerator, std::int64_t denominator)
{
    // Like every composite value, a cut write keeps the part already written.
    return blob.WriteInt64(numerator) && blob.WriteInt64(denominator);
}

bool ReadRationalParts(CBlobField& blob, RationalArithmetic::Parts& parts)
{
    std::int64_t numerator = 0;
    std::int64_t denominator = 0;
    // A cut read keeps the numerator's bytes consumed; the value changes only
    // when both parts were read.
    if (!blob.ReadInt64(numerator) || !blob.ReadInt64(denominator))
        return false;
    return RationalArithmetic::TryNormalise(numerator, denominator, parts);
}
}
