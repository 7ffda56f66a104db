#include "packages/FireMarketEventPackage.h"

#include "records/BlobField.h"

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
