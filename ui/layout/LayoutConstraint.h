#pragma once
// The size rule of one layout item in one direction: a minimum, a maximum and
// a proportion (the item's share of extra space along a group's axis).
// Given in dialog units, where -2 stands for the size the window has when it
// is measured and a maximum of -1 for none; resolved into pixels when a tree
// is measured.

#include "foundation/Exception.h"

#include <cstdint>
#include <stdexcept>

namespace Layout
{
class CLayoutContext;

class CConstraint
{
public:
    // The size the window has when it is measured.
    static constexpr uint32_t kMeasured = 0xFFFFFFFE;
    // No maximum.
    static constexpr uint32_t kUnlimited = 0xFFFFFFFF;

    class XBadProportion : public kx::_std_exception<std::logic_error>
    {
    public:
        XBadProportion() : kx::_std_exception<std::logic_error>(L"Layout: A bad proportion was passed as a constraint")
        {
        }
    };
    class XBadEnlargement : public kx::_std_exception<std::logic_error>
    {
    public:
        XBadEnlargement() : kx::_std_exception<std::logic_error>(L"Layout: A bad size was passed to Enlarge") {}
    };

    // {0, 0, 0}.
    CConstraint() = default;
    // {0, no maximum, proportion}. Throws XBadProportion for a negative or
    // not-a-number proportion.
    explicit CConstraint(float proportion);
    // Validated as Validate says.
    CConstraint(uint32_t minimum, uint32_t maximum, float proportion);

    // A negative or not-a-number proportion throws XBadProportion; a maximum
    // below the minimum swaps the two (unless the minimum is the measured
    // size); equal bounds make the proportion 0.
    void Validate();
    // In pixels: measured sizes become the given size s, other bounds are
    // converted from dialog units by the direction's formula.
    CConstraint Resolve(uint32_t measured, const CLayoutContext& context, bool horizontal) const;
    // Adds pixels to both bounds; measured sizes stay, sums beyond 32 bits
    // become no maximum.
    void Enlarge(uint32_t amount);
    // Each field becomes the larger of the two.
    void CombineInParallel(const CConstraint& other);
    // The size limited to at least the minimum and at most the maximum.
    uint32_t Clamp(uint32_t size) const;

    uint32_t minimum = 0;
    uint32_t maximum = 0;
    float proportion = 0.0f;

    bool operator==(const CConstraint&) const = default;
};

// The proportion lies outside [-0.0001, 0.0001].
bool IsProportional(const CConstraint& constraint);
// Fixed, with different bounds: the size follows from the content.
bool IsRanged(const CConstraint& constraint);
}
