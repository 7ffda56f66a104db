#pragma once
// The price-record extensions component of capability manifests: sub-manifest
// number 4, whose tags name the price record's dynamic members that may travel.

#include "records/CapabilityManifest.h"

namespace ZqRecordExtensions
{
namespace Id
{
struct CapabilityTag;
}

using CapabilityId = CStrongId<Id::CapabilityTag, uint32_t>;
using CSubManifest =
    CapabilityManifest::CSubManifest<Id::CapabilityTag, CapabilityManifest::ZqRecordExtensionsSubManifest,
                                     CapabilityManifest::CManifest>;

inline constexpr CapabilityId kTotalOrderQuantityCapability{0};
inline constexpr CapabilityId kLastServerSideActionCapability{1};
}
