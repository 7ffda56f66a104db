#include "staticdata/instruments/Ratio.h"

#include "records/BlobField.h"
#include "staticdata/instruments/InstFields.h"

#include <limits>
#include <numeric>

namespace Instruments
{
bool MakeRatio(int32_t numerator, int32_t denominator, CRatio32& ratio) noexcept
{
    constexpr int32_t kLowest = std::numeric_limits<int32_t>::min();
    if (denominator == 0 || numerator == kLowest || denominator == kLowest)
        return false;
    if (numerator == 0)
    {
        ratio.assign(0, 1);
        return true;
    }
    const int32_t divisor = std::gcd(numerator, denominator);
    int32_t n = numerator / divisor;
    int32_t d = denominator / divisor;
    if (d < 0)
    {
        n = -n;
        d = -d;
    }
    ratio.assign(n, d);
    return true;
}

bool WriteRatio(CBlobField& blob, const CRatio32& ratio)
{
    return blob.WriteInt32(ratio.numerator()) && blob.WriteInt32(ratio.denominator());
}

bool ReadRatio(CBlobField& blob, CRatio32& ratio)
{
    int32_t numerator = 0;
    int32_t denominator = 0;
    return blob.ReadInt32(numerator) && blob.ReadInt32(denominator) && MakeRatio(numerator, denominator, ratio);
}

bool AppendRatio(CDataFieldVector& fields, const CRatio32& ratio)
{
    return AppendDataFieldInt32(fields, ratio.numerator()) && AppendDataFieldInt32(fields, ratio.denominator());
}

bool ReadRatio(const CDataFieldVector& fields, size_t& index, CRatio32& ratio)
{
    int32_t numerator = 0;
    int32_t denominator = 0;
    return ReadFieldInt32(fields, index, numerator) && ReadFieldInt32(fields, index, denominator) &&
           MakeRatio(numerator, denominator, ratio);
}
}
