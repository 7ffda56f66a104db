#pragma once
// The instrument-properties component of capability manifests: sub-manifest
// number 1, whose tags are CStrongIds over InstrumentProperties::Id::CapabilityTag.

#include "records/CapabilityManifest.h"

namespace InstrumentProperties
{
namespace Id
{
struct CapabilityTag;
}

using CapabilityId = CStrongId<Id::CapabilityTag, uint32_t>;
using CSubManifest =
    CapabilityManifest::CSubManifest<Id::CapabilityTag, CapabilityManifest::InstrumentPropertiesSubManifest,
                                     CapabilityManifest::CManifest>;

// Announced by the property record's start-up set-up.
inline constexpr CapabilityId kRecordCapability{103};
// Property commands carry the version GUID of the property set.
inline constexpr CapabilityId kVersionedCommandCapability{104};

// Adds the number to the manifest's sub-manifest 1, creating it when missing.
void AddCapability(CapabilityManifest::CManifest& manifest, CapabilityId number);
// Whether the manifest's sub-manifest 1 holds the number.
bool ManifestSupportsCapability(const CapabilityManifest::CManifest& manifest, CapabilityId number);
}
