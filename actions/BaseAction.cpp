#include "actions/BaseAction.h"

#include "records/BlobField.h"

namespace CoreActionTypes
{
bool CBaseAction::SerialiseBase(CBlobField& blob)
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(0);
}

bool CBaseAction::DeserialiseBase(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    return section.IsValid() && blob.ReadUInt8(version);
}
}
