#include "actions/MultiActionRecord.h"

#include "actions/MultiActionFactory.h"
#include "records/DataField.h"

#include <algorithm>
#include <iterator>

namespace CoreActionTypes
{
namespace
{
// The legacy envelope's fixed words, and the nested header's family and id.
constexpr uint8_t kLegacyMarker = 1;
constexpr int32_t kLegacyWord = 8;
constexpr int32_t kLegacyCount = 1;
// Each action takes at least its type code and its section's length word.
constexpr uint32_t kMinimumActionSize = 8;
}

CMultiActionRecord::CMultiActionRecord() = default;

CMultiActionRecord::CMultiActionRecord(std::wstring label) : m_label(std::move(label)) {}

CMultiActionRecord::CMultiActionRecord(const uint8_t* data, uint32_t length, CSerializerContainer& serializers,
                                       const int32_t& encoding)
{
    Deserialise(data, length, serializers, encoding);
}

CMultiActionRecord::CMultiActionRecord(const CMultiActionRecord& other)
    : CTypedPackage(other), m_options(other.m_options), m_readFlags(other.m_readFlags), m_label(other.m_label)
{
    m_actions.reserve(other.m_actions.size());
    for (const auto& action : other.m_actions)
        m_actions.push_back(action->Clone());
}

CMultiActionRecord::~CMultiActionRecord() = default;

CorePackageTypes::CPackagePtr CMultiActionRecord::Clone() const
{
    return CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CMultiActionRecord(*this));
}

void CMultiActionRecord::AddAction(std::unique_ptr<CBaseAction> action)
{
    if (action)
        m_actions.push_back(std::move(action));
}

void CMultiActionRecord::TakeActionsFrom(CMultiActionRecord& other)
{
    if (&other == this)
        return;
    m_actions.reserve(m_actions.size() + other.m_actions.size());
    std::move(other.m_actions.begin(), other.m_actions.end(), std::back_inserter(m_actions));
    other.m_actions.clear();
}

uint32_t CMultiActionRecord::GetInnerSize(CBlobField& measure) const
{
    uint64_t size = 9 + 4 + uint64_t{measure.GetStringSize(m_label)};
    for (const auto& action : m_actions)
        size += uint64_t{action->GetSerialisedSize(measure)} + 4;
    return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
}

uint32_t CMultiActionRecord::GetSerialisedSize() const
{
    CBlobField measure(GetSerializerContainer(), GetStringEncoding());
    const uint32_t inner = GetInnerSize(measure);
    if (!IsLegacyEnvelope())
        return inner;
    return inner > 0xFFFFFFFFu - kLegacyEnvelopeSize ? 0xFFFFFFFFu : inner + kLegacyEnvelopeSize;
}

bool CMultiActionRecord::WriteBody()
{
    if (!BeginWrite())
        return false;
    CWritableBloblet outer(*this);
    if (!outer.IsValid())
        return false;
    if (!IsLegacyEnvelope())
    {
        SetTypeId(kTypeId);
        return WriteInner();
    }
    SetTypeId(kLegacyTypeId);
    if (!WriteUInt8(kLegacyMarker) || !WriteInt32(kLegacyWord) || !WriteDataFieldVector(CDataFieldVector(), *this) ||
        !WriteInt32(kLegacyCount))
        return false;
    // The nested header's length (27 plus the inner section with its length
    // word) is filled in once the inner section is written.
    const uint32_t nestedHeader = GetPosition();
    if (!CorePackageTypes::WriteEmbeddedPackageHeader(*this, kFamily, kTypeId, 0))
        return false;
    const uint32_t innerStart = GetPosition();
    {
        CWritableBloblet inner(*this);
        if (!inner.IsValid() || !WriteInner())
            return false;
    }
    const uint32_t nestedLength = CorePackageTypes::kEmbeddedPackageHeaderSize + (GetPosition() - innerStart);
    uint8_t* word = GetData() + nestedHeader;
    for (int i = 0; i < 4; ++i)
        word[i] = static_cast<uint8_t>(nestedLength >> (8 * i));
    return true;
}

bool CMultiActionRecord::WriteInner()
{
    if (m_actions.size() > INT32_MAX || !WriteUInt8(kVersion) ||
        !WriteInt32(static_cast<int32_t>(m_actions.size())))
        return false;
    for (const auto& action : m_actions)
        if (!WriteUInt32(action->GetTypeCode()) || !action->Serialise(*this))
            return false;
    return WriteUInt32(m_options) && WriteStdString(m_label);
}

bool CMultiActionRecord::ReadBody()
{
    BeginRead();
    m_actions.clear();
    m_options = 0;
    m_readFlags = 0;
    m_label.clear();

    CReadableBloblet outer(*this);
    uint8_t version = 0;
    if (!outer.IsValid() || !ReadUInt8(version) || version == 0)
        return false;
    if (version >= 2)
    {
        m_legacyEnvelope = 0;
        return ReadInner(version);
    }
    m_legacyEnvelope = 1;
    int32_t word = 0;
    int32_t count = 0;
    CDataFieldVector fields;
    uint8_t nestedHeader[CorePackageTypes::kEmbeddedPackageHeaderSize];
    if (!ReadInt32(word) || word != kLegacyWord || !ReadDataFieldVector(fields, *this) || !ReadInt32(count) ||
        count != kLegacyCount || !ReadBytes(nestedHeader, sizeof nestedHeader))
        return false;
    CReadableBloblet inner(*this);
    uint8_t innerVersion = 0;
    return inner.IsValid() && ReadUInt8(innerVersion) && innerVersion >= 1 && ReadInner(innerVersion);
}

bool CMultiActionRecord::ReadInner(uint8_t version)
{
    int32_t count = 0;
    if (!ReadInt32(count) || count < 0)
        return false;
    m_actions.reserve(std::min<uint64_t>(static_cast<uint32_t>(count), GetRemaining() / kMinimumActionSize));
    const CMultiActionFactory& factory = CMultiActionFactory::Get();
    for (int32_t i = 0; i < count; ++i)
    {
        uint32_t typeCode = 0;
        if (!ReadUInt32(typeCode))
            return false;
        std::unique_ptr<CBaseAction> action = factory.Create(typeCode, *this);
        if (!action)
            return false;
        if (action->GetTypeCode() == 0)
            m_readFlags |= UnknownActionRead;
        m_actions.push_back(std::move(action));
    }
    if (version > 1)
    {
        uint32_t options = 0;
        if (!ReadUInt32(options))
            return false;
        if (options & ~kOptionMask)
            m_readFlags |= UnknownOptionBitsRead;
        m_options = options & kOptionMask;
    }
    return version <= 2 || ReadStdString(m_label);
}
}
