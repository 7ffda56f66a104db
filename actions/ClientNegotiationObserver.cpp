#include "actions/ClientNegotiationObserver.h"

#include "actions/PriceActionSerializers.h"
#include "records/RecordSerializers.h"

CDefaultClientNegotiationObserver::CDefaultClientNegotiationObserver()
{
    RegisterRecordSerializers(m_registry);
    RegisterPriceActionSerializers(m_registry);
}

std::shared_ptr<CSerializerContainer> CDefaultClientNegotiationObserver::Negotiate(
    const CapabilityManifest::CManifest& manifest)
{
    auto container = std::make_shared<CSerializerContainer>();
    m_registry.FillContainer(manifest, *container);
    return container;
}
