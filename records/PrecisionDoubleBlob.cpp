#include "records/PrecisionDoubleBlob.h"

#include "foundation/PrecisionDouble.h"
#include "records/BlobField.h"

namespace Quintrel_Numeric
{
bool WriteToBlob(CBlobField& blob, const CPrecisionDouble& value)
{
    return blob.GetRemaining() >= GetBlobSize(value) && blob.WriteUInt8(value.GetDecimalPlaces()) &&
           blob.WriteDouble(value.GetValue());
}

bool ReadFromBlob(CBlobField& blob, CPrecisionDouble& value)
{
    std::uint8_t places = 0;
    double stored = 0;
    if (blob.GetRemaining() < GetBlobSize(value) || !blob.ReadUInt8(places) || !blob.ReadDouble(stored))
        return false;
    value.Set(stored, places);
    return true;
}
}
