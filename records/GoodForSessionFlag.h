#pragma once
// The good-for-session flag of a price: the order is meant for the current
// trading session only. A dynamic member of the price record (member 6) that
// travels on sessions whose server lists the order-processing tag 0, and that
// makes two prices differ in content.

#include "records/DynamicMember.h"
#include "records/ValueMemberSerializer.h"

#include <cstdint>

class CGoodForSessionFlag : public DynamicStructures::CMember
{
public:
    // Blob form: the flag as a 32-bit 0 or 1; any non-zero value reads true.
    class CSerializer;

    bool GetValue() const noexcept { return Value; }
    void SetValue(bool value) noexcept { Value = value; }

    // Content-comparison handler: the verdict becomes whether both flags are
    // equal; returns 1. A missing member throws kx::_std_exception over
    // std::invalid_argument.
    static uint32_t EquivTo(DynamicStructures::MemberNumber number, const DynamicStructures::CMember* first,
                            const DynamicStructures::CMember* second, void* argument);
    // Reset handler: the flag becomes false; returns 1.
    static uint32_t Reset(DynamicStructures::MemberNumber number, DynamicStructures::CMember& member, void* argument);

    // Start-up: member 6 of the price record, mandatory, with its reset and
    // content-comparison handlers.
    static void Register();

private:
    friend class CValueMemberSerializer<CGoodForSessionFlag>;
    bool Value = false;
};

class CGoodForSessionFlag::CSerializer : public CValueMemberSerializer<CGoodForSessionFlag>
{
};
