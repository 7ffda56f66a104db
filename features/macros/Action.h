#pragma once
// One step of a macro, its property editor, and the names the macro records
// share: step kinds by type id (fixed values stored in files), the grid
// events a picture reports to its macro's steps, and the reader's exception
// for malformed stored data.

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "foundation/Exception.h"
#include "platform/windowing/Window.h"

class CSerializationContext;
class QWidget;
namespace kx
{
class CBitBucket;
}

namespace ZqMacro
{
class IMacroGrid;

using MacroActionTypeId = int32_t;
inline constexpr MacroActionTypeId kExpandGridType = 0;
inline constexpr MacroActionTypeId kHtmlPopupType = 1;
inline constexpr MacroActionTypeId kShellExecuteType = 2;
inline constexpr MacroActionTypeId kExpandAllType = 3;

// What a picture object tells its macro's steps.
using MacroGridEvent = int32_t;
inline constexpr MacroGridEvent kLookApplied = 0;
inline constexpr MacroGridEvent kPlacedOnGrid = 1;
inline constexpr MacroGridEvent kRemovedFromGrid = 2;
inline constexpr MacroGridEvent kMacroOfSheetRan = 3;
inline constexpr MacroGridEvent kLookErased = 4;

// The stored data is malformed: the load that reads it fails.
class XBadBucket : public kx::_std_exception<std::runtime_error>
{
public:
    XBadBucket() : kx::_std_exception<std::runtime_error>(L"The stored macro data is malformed.") {}
};

// The editor of one step: a child dialog the macro editor places inside
// itself. Close ends the editor's life.
class CActionProperties
{
public:
    CActionProperties() = default;
    CActionProperties(const CActionProperties&) = delete;
    CActionProperties& operator=(const CActionProperties&) = delete;
    virtual ~CActionProperties() = default;

    // Made on the first call; moved to the rectangle (parent's client
    // coordinates) and shown.
    virtual void Show(QWidget* parent, const platform::Rect& rect) = 0;
    virtual void Hide() = 0;
    // Copies the edited values into the step when apply is true, then
    // destroys the editor (the object deletes itself).
    virtual void Close(bool apply) = 0;
    // The values pass their checks.
    virtual bool Validate() = 0;
};

class CAction
{
public:
    CAction() = default;
    CAction(const CAction&) = delete;
    CAction& operator=(const CAction&) = delete;
    virtual ~CAction() = default;

    virtual MacroActionTypeId GetTypeId() const = 0;
    virtual std::unique_ptr<CAction> Clone() const = 0;
    // The step's own data (after the type id and required flag); false when
    // a write fails.
    virtual bool Write(kx::CBitBucket& bucket, const CSerializationContext& context) const = 0;
    // A new editor of this step; the step outlives it.
    virtual CActionProperties* CreatePropertiesDialog() = 0;
    virtual void Execute(IMacroGrid& grid, int32_t column, int32_t row) = 0;
    virtual void OnGridEvent(IMacroGrid& /*grid*/, int32_t /*column*/, int32_t /*row*/, MacroGridEvent /*event*/) {}
};
}
