#pragma once
// The good-for-session name of a price insert or update action: the trading
// session a good-for-session order is meant for (empty otherwise). Member 0 of
// both price actions; it travels on sessions whose server lists the
// order-processing tag 0.

#include "records/DynamicMember.h"
#include "records/ValueMemberSerializer.h"

#include <cstdint>
#include <string>

class CGoodForSessionName : public DynamicStructures::CMember
{
public:
    // Blob form: a string (32-bit byte count, then the text in the blob's
    // string encoding). A failed read leaves the name empty.
    class CSerializer;

    // Start-up: member 0 of the price insert action, then of the price update
    // action, mandatory; it has no generic-operation handlers.
    static void Register();

    std::wstring Value;
};

class CGoodForSessionName::CSerializer : public CValueMemberSerializer<CGoodForSessionName>
{
};
