#include "packages/OwnBody.h"

namespace CorePackageTypes
{
bool WriteVersionOnlySection(CBlobField& blob)
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(1);
}

bool ReadVersionOnlySection(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    return section.IsValid() && blob.ReadUInt8(version) && version != 0;
}
}
