#include "records/PriceStepping.h"

#include "records/BlobField.h"
#include "records/RationalBlob.h"

CPriceStepping::CPriceStepping(double defaultStep)
    : m_defaultStep(Quintrel_Numeric::RationalFromDouble<Quintrel_Numeric::CPriceTag>(defaultStep, 7))
{
}

bool CPriceStepping::operator==(const CPriceStepping& other) const
{
    return m_defaultStep == other.m_defaultStep && m_bands == other.m_bands;
}

bool CPriceStepping::Write(CBlobField& blob) const
{
    if (!blob.WriteInt32(static_cast<int32_t>(m_bands.size())))
        return false;
    for (const auto& [threshold, step] : m_bands)
        if (!Quintrel_Numeric::WriteRational(blob, threshold) || !Quintrel_Numeric::WriteRational(blob, step))
            return false;
    return Quintrel_Numeric::WriteRational(blob, m_defaultStep);
}

bool CPriceStepping::Read(CBlobField& blob)
{
    m_bands.clear();
    int32_t count = 0;
    if (!blob.ReadInt32(count))
        return false;
    // Every band takes 32 bytes and the default step 16 more.
    if (count < 0 || static_cast<uint64_t>(count) * 32 + 16 > blob.GetRemaining())
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        CBand band;
        if (!Quintrel_Numeric::ReadRational(blob, band.first) || !Quintrel_Numeric::ReadRational(blob, band.second))
            return false;
        m_bands.push_back(band);
    }
    return Quintrel_Numeric::ReadRational(blob, m_defaultStep);
}
