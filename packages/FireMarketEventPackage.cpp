#include "packages/FireMarketEventPackage.h"

#include "records/BlobField.h"

using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;

CFireMarketEventPackage::CFireMarketEventPackage(const uint8_t* data, uint32_t length,
                                                 CSerializerContainer& serializers, const int32_t& encoding)
{
    ReadBody(data, length, serializers, encoding);
}

CFireMarketEventPackage::~CFireMarketEventPackage() = default;

CPackagePtr CFireMarketEventPackage::Clone() const
{
    return AdoptPackage<CPackage>(new CFireMarketEventPackage(*this));
}

uint32_t CFireMarketEventPackage::GetPayloadSize(const CBlobField& blob) const
{
    return m_event ? m_event->GetSerializedSize(blob) : 0;
}

bool CFireMarketEventPackage::WritePayload(CBlobField& blob) const
{
    return m_event && m_event->Write(blob);
}

bool CFireMarketEventPackage::ReadPayload(CBlobField& blob)
{
    m_event = std::make_shared<CMarketEvent>();
    return m_event->Read(blob);
}
