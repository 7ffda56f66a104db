#pragma once
// The serializers of a session that negotiated both deal-record members
// (annotations and group id), after the program's start-up.

#include "StartUp.h"

#include "records/DealRecordCapability.h"
#include "records/DealRecordFrontEndMetadata.h"
#include "records/DealRecordMemberTypes.h"
#include "records/RecordSerializers.h"
#include "records/SerializerContainer.h"
#include "records/SerializerRegistry.h"

#include <memory>

namespace fuzzsupport
{
inline CSerializerContainer& DealRecordSession()
{
    static CSerializerContainer container;
    static const bool ready = [] {
        CapabilityManifest::CManifest manifest;
        auto subManifest = std::make_shared<DealRecord::CSubManifest>();
        subManifest->GetContents().tags = {DealRecord::kAnnotationsCapability.Get(),
                                           DealRecord::kGroupIdCapability.Get()};
        manifest.AttachSubManifest(subManifest);
        RecordStartUp().FillContainer(manifest, container);
        return true;
    }();
    (void)ready;
    return container;
}
}
