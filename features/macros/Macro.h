#pragma once
// A macro: the ordered steps that run when the user clicks the picture
// carrying it, and its stored record.
//
// The record (a byte bucket; integers little-endian): the class tag
// "ZqMacro::CMacro" as a byte string and the 32-bit version (2 written),
// present only when the context has class tags; from version 2 a one-byte
// strict flag; the 32-bit step count; then each step. Version 2 keeps each
// step in a nested bucket of the type id, a one-byte required flag and the
// step's own data, so an unknown step that is not required can be skipped;
// version 1 (no class tags) has the type id and data inline and every step
// required. A malformed record throws XBadBucket when strict, else
// XBadMacro (only this macro is lost).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "features/macros/Action.h"

namespace ZqMacro
{
class CActionTypeRegistry;

class CMacro
{
public:
    class XBadMacro : public kx::_std_exception<std::runtime_error>
    {
    public:
        XBadMacro() : kx::_std_exception<std::runtime_error>(L"The stored macro cannot be used.") {}
    };

    static constexpr const char* kClassTag = "ZqMacro::CMacro";
    static constexpr uint32_t kVersion = 2;

    CMacro() = default;
    // Each step cloned, in order.
    CMacro(const CMacro& other);
    CMacro& operator=(const CMacro&) = delete;
    // Reads the record (see above).
    CMacro(kx::CBitBucket& bucket, const CActionTypeRegistry& registry, const CSerializationContext& context);
    ~CMacro();

    // False as soon as a write fails (what was written stays in the bucket).
    bool Write(kx::CBitBucket& bucket, const CSerializationContext& context) const;

    // Nothing without a grid; otherwise every step in order under the grid's
    // redraw lock, then the grid redrawn. A step's exception passes on.
    void Run(IMacroGrid* grid, int32_t column, int32_t row);
    void NotifyGridEvent(IMacroGrid& grid, int32_t column, int32_t row, MacroGridEvent event);

    size_t GetStepCount() const { return m_steps.size(); }
    CAction& GetStep(size_t index) const { return *m_steps.at(index); }
    // -1 when the step is not in the macro.
    ptrdiff_t IndexOf(const CAction& step) const;
    // Before position (at the end when past it).
    void InsertStep(size_t position, std::unique_ptr<CAction> step);
    void RemoveStep(size_t index);
    // Moves the step at from to before the step at position before (the
    // step count for the end).
    void MoveStep(size_t from, size_t before);
    void SwapSteps(CMacro& other) noexcept { m_steps.swap(other.m_steps); }

private:
    std::vector<std::unique_ptr<CAction>> m_steps;
};
}
