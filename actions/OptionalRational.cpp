#include "actions/OptionalRational.h"

#include "records/BlobField.h"
#include "records/RationalBlob.h"

bool OptionalRational::Write(CBlobField& blob) const
{
    return Quintrel_Numeric::WriteRational(blob, m_empty ? Rational() : m_value) && blob.WriteUInt8(m_empty ? 1 : 0);
}

bool OptionalRational::Read(CBlobField& blob)
{
    Rational value;
    uint8_t empty = 0;
    if (!Quintrel_Numeric::ReadRational(blob, value) || !blob.ReadUInt8(empty))
        return false;
    m_value = empty ? Rational() : value;
    m_empty = empty ? 1 : 0;
    return true;
}
