#pragma once
// The one test of "a multiple of the step" behind every order-entry check of
// price ticks, quantity increments and hidden quantities. A step that is not
// above zero is not a valid instrument property: nothing but zero is a
// multiple of it, and it is never divided by.

#include "foundation/DiscriminatedRational.h"

template <typename Tag>
bool IsStepMultiple(const Quintrel_Numeric::CDiscriminatedRational<Tag>& value,
                    const Quintrel_Numeric::CDiscriminatedRational<Tag>& step)
{
    if (!value)
        return true;
    if (!Quintrel_Numeric::IsPositive(step))
        return false;
    return value.IsMultipleOf(step);
}
