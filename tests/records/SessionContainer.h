#pragma once
// A session's serializer container as the record registrations fill it for a
// server manifest that lists the given tags of each named component.

#include "records/CapabilityManifest.h"
#include "records/RecordSerializers.h"
#include "records/SerializerContainer.h"
#include "records/SerializerRegistry.h"

#include <initializer_list>
#include <memory>

namespace recordstest
{
template <typename SubManifest> void AddTags(CapabilityManifest::CManifest& manifest, std::initializer_list<uint32_t> tags)
{
    auto subManifest = std::make_shared<SubManifest>();
    subManifest->GetContents().tags.insert(tags.begin(), tags.end());
    manifest.AttachSubManifest(subManifest);
}

inline std::unique_ptr<CSerializerContainer> SessionContainer(const CapabilityManifest::CManifest& manifest)
{
    Serialization::CSerializerRegistry registry;
    RegisterRecordSerializers(registry);
    auto container = std::make_unique<CSerializerContainer>();
    registry.FillContainer(manifest, *container);
    return container;
}
}
