#include "packages/SettlementPricePackage.h"

#include "packages/PackageBody.h"
#include "records/AttribValsCollection.h"
#include "records/BlobField.h"
#include "records/RationalBlob.h"

using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;

namespace
{
// Section length, version, kind, two prices, presence word.
constexpr uint32_t kSettlementFixedSize = 4 + 1 + 4 + 2 * Quintrel_Numeric::kBlobRationalSize + 4;
static_assert(kSettlementFixedSize == 45);
}

CSettlementPricePackage::CSettlementPricePackage(int32_t requestKind) : m_requestKind(requestKind) {}

CSettlementPricePackage::CSettlementPricePackage(const uint8_t* data, uint32_t length,
                                                 CSerializerContainer& serializers, const int32_t& encoding)
    : m_requestKind(0)
{
    if (!CorePackageTypes::ReadLentBody(data, length, serializers, encoding,
                                        [this](CBlobField& target) { return Read(target); }))
        throw XBadPackageData();
}

CSettlementPricePackage::CSettlementPricePackage(const CSettlementPricePackage& other)
    : CTypedPackage(other), m_requestKind(other.m_requestKind), m_instrument(other.m_instrument),
      m_firstPrice(other.m_firstPrice), m_secondPrice(other.m_secondPrice),
      m_attribValues(other.m_attribValues ? std::make_unique<PrcFmt::CAttribValsCollection>(*other.m_attribValues)
                                          : nullptr)
{
}

CSettlementPricePackage::~CSettlementPricePackage() = default;

CPackagePtr CSettlementPricePackage::Clone() const
{
    return AdoptPackage<CPackage>(new CSettlementPricePackage(*this));
}

void CSettlementPricePackage::SetAttribValues(const PrcFmt::CAttribValsCollection& values)
{
    m_attribValues = std::make_unique<PrcFmt::CAttribValsCollection>(values);
}

bool CSettlementPricePackage::Serialise(CorePackageTypes::CYouLaterAllocator& allocator, uint32_t& length,
                                        CSerializerContainer& serializers, const int32_t& encoding)
{
    CBlobField blob(&serializers, encoding);
    return CorePackageTypes::SerialiseIntoAllocation(blob, allocator, GetSerialisedSize(), length,
                                                     [this](CBlobField& target) { return Write(target); });
}

uint32_t CSettlementPricePackage::GetSerialisedSize() const
{
    return kSettlementFixedSize + CInstLocator::GetSerializedSize() + (m_attribValues ? m_attribValues->GetSerialisedSize() : 0);
}

bool CSettlementPricePackage::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteInt32(m_requestKind) &&
           m_instrument.Write(blob) && Quintrel_Numeric::WriteRational(blob, m_firstPrice) &&
           Quintrel_Numeric::WriteRational(blob, m_secondPrice) && blob.WriteInt32(m_attribValues ? 1 : 0) &&
           (!m_attribValues || m_attribValues->Serialise(blob));
}

bool CSettlementPricePackage::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    bool present = false;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version < kVersion || !blob.ReadInt32(m_requestKind) ||
        !m_instrument.Read(blob) || !Quintrel_Numeric::ReadRational(blob, m_firstPrice) ||
        !Quintrel_Numeric::ReadRational(blob, m_secondPrice) || !blob.ReadBool(present))
        return false;
    if (present)
    {
        auto values = std::make_unique<PrcFmt::CAttribValsCollection>();
        if (!values->Deserialise(blob))
            return false;
        m_attribValues = std::move(values);
    }
    return m_requestKind >= 0 && m_requestKind <= 2;
}
