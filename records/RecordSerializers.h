#pragma once
// The serializer registrations of the record types: the instrument-property
// types (1, 2, 4, 5, 6) and the records with dynamic members (the price record,
// 0, and the deal record, 12), each with its fixed-layout serializer and the
// members that travel when the session's manifest lists their capabilities.
// Run once, on the registry the client's negotiation observer fills at
// start-up.

namespace Serialization
{
class CSerializerRegistry;
}

void RegisterRecordSerializers(Serialization::CSerializerRegistry& registry);
