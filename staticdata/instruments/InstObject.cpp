#include "staticdata/instruments/InstObject.h"

#include "records/BlobField.h"

uint32_t CInstObject::GetSerializedSize(const CBlobField&) const
{
    return 4;
}

bool CInstObject::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid();
}

bool CInstObject::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    return section.IsValid();
}
