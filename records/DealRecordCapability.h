#pragma once
// The deal-record component of capability manifests: sub-manifest number 7,
// whose tags name the deal record's dynamic members that may travel.

#include "records/CapabilityManifest.h"

namespace DealRecord
{
namespace Id
{
struct CapabilityTag;
}

using CapabilityId = CStrongId<Id::CapabilityTag, uint32_t>;
using CSubManifest = CapabilityManifest::CSubManifest<Id::CapabilityTag, CapabilityManifest::DealRecordSubManifest,
                                                      CapabilityManifest::CManifest>;

// The annotations travel after the fixed section.
inline constexpr CapabilityId kAnnotationsCapability{1};
// The deal group id travels after the fixed section (and the annotations).
inline constexpr CapabilityId kGroupIdCapability{3};
}
