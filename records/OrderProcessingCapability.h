#pragma once
// The order-processing component of capability manifests: sub-manifest number
// 6. Its good-for-session tag lets the good-for-session flag of prices and the
// session name of price actions travel.

#include "records/CapabilityManifest.h"

namespace OrderProcessing
{
struct CapabilityTag;

using CapabilityId = CStrongId<CapabilityTag, uint32_t>;
using CSubManifest = CapabilityManifest::CSubManifest<CapabilityTag, CapabilityManifest::OrderProcessingSubManifest,
                                                      CapabilityManifest::CManifest>;

inline constexpr CapabilityId kGoodForSessionCapability{0};
}
