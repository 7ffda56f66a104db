#pragma once
// The serializer registrations of the price insert (type id 9) and price
// update (type id 10) actions: a compound serializer over the action's fixed
// layout (its CLegacySerializer), with the good-for-session name (member 0)
// on sessions whose server lists the order-processing good-for-session tag.
// Run once at start-up, beside the record registrations, on the registry from
// which every session's serializer container is filled.

namespace Serialization
{
class CSerializerRegistry;
}

void RegisterPriceActionSerializers(Serialization::CSerializerRegistry& registry);
