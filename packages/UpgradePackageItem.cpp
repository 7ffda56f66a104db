#include "packages/UpgradePackageItem.h"

#include "records/BlobField.h"

uint32_t CUpgradePackageItem::GetSerialisedSize(const CBlobField& blob) const
{
    return 13 + blob.GetStringSize(m_firstText) + blob.GetStringSize(m_secondText);
}

bool CUpgradePackageItem::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteInt32(m_firstNumber) &&
           blob.WriteString(m_firstText) && blob.WriteString(m_secondText) && blob.WriteInt32(m_secondNumber);
}

bool CUpgradePackageItem::Deserialise(CBlobField& blob)
{
    m_secondText.clear();
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    int32_t secondNumber = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version < kMinimumVersion ||
        !blob.ReadInt32(m_firstNumber) || !blob.ReadString(m_firstText) || !blob.ReadString(m_secondText) ||
        !blob.ReadInt32(secondNumber))
        return false;
    m_secondNumber = secondNumber;
    return true;
}
