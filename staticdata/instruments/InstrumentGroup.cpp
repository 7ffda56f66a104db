#include "staticdata/instruments/InstrumentGroup.h"

#include "records/BlobField.h"

#include <cstring>
#include <vector>

namespace InstrumentGroups
{
CInstrumentGroup::CInstrumentGroup(int32_t groupId, std::wstring name, int32_t parentGroupId, uint32_t groupFlags,
                                   int32_t groupValue, const GUID& guid)
    : m_name(std::move(name)), m_groupFlags(groupFlags), m_groupId(groupId), m_parentGroupId(parentGroupId),
      m_groupValue(groupValue), m_guid(guid)
{
}

CInstrumentGroup::~CInstrumentGroup() = default;

CorePackageTypes::CPackagePtr CInstrumentGroup::Clone() const
{
    return CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CInstrumentGroup(*this));
}

bool CInstrumentGroup::operator==(const CInstrumentGroup& other) const
{
    return GetMembers() == other.GetMembers() && m_name == other.m_name && m_groupFlags == other.m_groupFlags &&
           m_groupId == other.m_groupId && m_parentGroupId == other.m_parentGroupId &&
           m_groupValue == other.m_groupValue && m_guid == other.m_guid && m_marker == other.m_marker;
}

uint32_t CInstrumentGroup::GetSerialisedSize(const CBlobField& blob) const
{
    return 45 + blob.GetStringSize(m_name) + 4 + 4 * static_cast<uint32_t>(GetMembers().size());
}

bool CInstrumentGroup::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteInt32(m_groupId) &&
           blob.WriteInt32(m_parentGroupId) && blob.WriteStdString(m_name) && blob.WriteFlags32(m_groupFlags) &&
           blob.WriteInt32(m_groupValue) && blob.WriteInt32(0) && blob.WriteUInt32(m_guid.Data1) &&
           blob.WriteInt16(static_cast<int16_t>(m_guid.Data2)) && blob.WriteInt16(static_cast<int16_t>(m_guid.Data3)) &&
           blob.WriteSizedBytes(m_guid.Data4, sizeof m_guid.Data4) && Base::Write(blob);
}

bool CInstrumentGroup::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    int32_t reserved = 0;
    int16_t data2 = 0;
    int16_t data3 = 0;
    std::vector<uint8_t> last;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadInt32(m_groupId) ||
        !blob.ReadInt32(m_parentGroupId) || !blob.ReadStdString(m_name) || !blob.ReadFlags32(m_groupFlags) ||
        !blob.ReadInt32(m_groupValue) || !blob.ReadInt32(reserved) || !blob.ReadUInt32(m_guid.Data1) ||
        !blob.ReadInt16(data2) || !blob.ReadInt16(data3) || !blob.ReadSizedBytes(last))
        return false;
    m_guid.Data2 = static_cast<uint16_t>(data2);
    m_guid.Data3 = static_cast<uint16_t>(data3);
    if (!Base::Read(blob) || last.size() != sizeof m_guid.Data4)
        return false;
    std::memcpy(m_guid.Data4, last.data(), sizeof m_guid.Data4);
    return true;
}
}
