#include "packages/EngineInstanceRecord.h"

#include "records/BlobField.h"

uint32_t CEngineInstanceRecord::GetSerialisedSize(const CBlobField& blob) const
{
    return 25 + blob.GetStringSize(m_name);
}

bool CEngineInstanceRecord::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteInt32(m_engineType) &&
           blob.WriteUInt32(m_engineId.Get()) && blob.WriteString(m_name) && blob.WriteInt32(m_firstFlag ? 1 : 0) &&
           blob.WriteInt32(m_number) && blob.WriteInt32(m_secondFlag ? 1 : 0);
}

bool CEngineInstanceRecord::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    int32_t engineType = 0;
    uint32_t engineId = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version < kMinimumVersion || !blob.ReadInt32(engineType) ||
        !blob.ReadUInt32(engineId))
        return false;
    m_engineId.Set(engineId);
    if (!blob.ReadString(m_name))
        return false;
    m_engineType = engineType;
    if (version >= 2 && !blob.ReadBool(m_firstFlag))
        return false;
    if (version >= 3 && !blob.ReadInt32(m_number))
        return false;
    if (version >= 4)
    {
        bool secondFlag = false;
        if (!blob.ReadBool(secondFlag))
            return false;
        // Only a set flag is taken over.
        if (secondFlag)
            m_secondFlag = true;
    }
    return true;
}

const wchar_t* EngineTypeName(int32_t engineType) noexcept
{
    switch (engineType)
    {
    case -2:
        return L"Test Engine 2";
    case -1:
        return L"Test Engine 1";
    case 0:
        return L"Standard Transaction Engine";
    case 2:
        return L"Varnex Transaction Engine";
    case 3:
        return L"Auto-Matching Transaction Engine";
    case 5:
        return L"Price Feed Engine";
    case 6:
        return L"Price Priority FIFO Engine";
    case 7:
        return L"Calculation Engine";
    default:
        return L"Unknown Engine Type";
    }
}
