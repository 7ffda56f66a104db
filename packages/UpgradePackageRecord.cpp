#include "packages/UpgradePackageRecord.h"

#include "records/BlobField.h"

#include <limits>

CUpgradePackageRecord::CUpgradePackageRecord(const CUpgradePackageRecord& other)
    : m_id(other.m_id), m_firstText(other.m_firstText), m_secondText(other.m_secondText),
      m_thirdText(other.m_thirdText), m_firstNumber(other.m_firstNumber), m_secondNumber(other.m_secondNumber),
      m_thirdNumber(other.m_thirdNumber)
{
    for (const auto& item : other.m_items)
        m_items.push_back(item ? std::make_unique<CUpgradePackageItem>(*item) : nullptr);
}

CUpgradePackageRecord& CUpgradePackageRecord::operator=(const CUpgradePackageRecord& other)
{
    if (this != &other)
    {
        CUpgradePackageRecord copy(other);
        std::swap(m_id, copy.m_id);
        m_firstText.swap(copy.m_firstText);
        m_items.swap(copy.m_items);
        m_secondText.swap(copy.m_secondText);
        m_thirdText.swap(copy.m_thirdText);
        m_firstNumber = copy.m_firstNumber;
        m_secondNumber = copy.m_secondNumber;
        m_thirdNumber = copy.m_thirdNumber;
    }
    return *this;
}

CUpgradePackageRecord::~CUpgradePackageRecord() = default;

uint32_t CUpgradePackageRecord::GetSerialisedSize(const CBlobField& blob) const
{
    uint32_t size = 25 + blob.GetStringSize(m_firstText) + blob.GetStringSize(m_secondText) +
                    blob.GetStringSize(m_thirdText);
    for (const auto& item : m_items)
        if (item)
            size += item->GetSerialisedSize(blob);
    return size;
}

bool CUpgradePackageRecord::Serialise(CBlobField& blob) const
{
    if (m_items.size() > std::numeric_limits<uint32_t>::max())
        return false;
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kVersion) || !blob.WriteInt32(m_id) || !blob.WriteString(m_firstText) ||
        !blob.WriteString(m_secondText) || !blob.WriteString(m_thirdText) || !blob.WriteInt32(m_firstNumber) ||
        !blob.WriteInt32(m_secondNumber) || !blob.WriteUInt32(static_cast<uint32_t>(m_items.size())))
        return false;
    for (const auto& item : m_items)
        if (!item || !item->Serialise(blob))
            return false;
    return blob.WriteInt32(m_thirdNumber);
}

bool CUpgradePackageRecord::Deserialise(CBlobField& blob)
{
    m_items.clear();
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    uint32_t count = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version < kMinimumVersion || !blob.ReadInt32(m_id) ||
        !blob.ReadString(m_firstText) || !blob.ReadString(m_secondText) || !blob.ReadString(m_thirdText) ||
        !blob.ReadInt32(m_firstNumber) || !blob.ReadInt32(m_secondNumber) || !blob.ReadUInt32(count))
        return false;
    // Every item read takes bytes, so a count beyond the data ends at the
    // first item that is not there.
    for (uint32_t i = 0; i < count; ++i)
    {
        auto item = std::make_unique<CUpgradePackageItem>();
        if (!item->Deserialise(blob))
            return false;
        m_items.push_back(std::move(item));
    }
    return version < 2 || blob.ReadInt32(m_thirdNumber);
}
