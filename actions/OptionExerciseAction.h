#pragma once
// The exercise of an option.
// Registered so that received ones are made, visited, logged and passed on;
// the body is kept as received.

#include "actions/OpaqueBodyAction.h"

class COptionExerciseAction : public COpaqueLoggingAction<COptionExerciseAction>
{
public:
    static constexpr ActionTypeCode kTypeCode = 0x800010;
    static constexpr const wchar_t* kLogTag = L"EXERCISEOPTION";

    COptionExerciseAction() : COpaqueLoggingAction(kTypeCode) {}
    COptionExerciseAction(const COptionExerciseAction&) = default;

    const wchar_t* GetName() const override { return L"Option Exercise"; }
};
