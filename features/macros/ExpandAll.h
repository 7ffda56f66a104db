#pragma once
// The expand-all step: on a pane of a splitter sheet, asks the splitter view
// to expand or collapse the markets of all its panes (posted, so it happens
// once the macro has run); on any other grid it does nothing. It stores no
// data of its own.

#include <string>

#include "features/macros/ActionType.h"

namespace ZqMacroActions
{
class CExpandAll : public ZqMacro::CActionType
{
public:
    class CAction;
    class CProperties;

    static constexpr uint32_t kEditorTemplate = 250;
    // The splitter view's toggle message (WM_USER + 1).
    static constexpr uint32_t kToggleMessage = 0x0401;

    ZqMacro::MacroActionTypeId GetTypeId() const override { return ZqMacro::kExpandAllType; }
    std::unique_ptr<ZqMacro::CAction> CreateAction() const override;
    std::unique_ptr<ZqMacro::CAction> ReadAction(kx::CBitBucket& bucket,
                                                 const CSerializationContext& context) const override;
    std::wstring GetName() const override { return L"Expand All"; }
    std::wstring GetDescription() const override { return L"Expands or collapses all markets (splitter sheets only)."; }
};

class CExpandAll::CAction : public ZqMacro::CAction
{
public:
    ZqMacro::MacroActionTypeId GetTypeId() const override { return ZqMacro::kExpandAllType; }
    std::unique_ptr<ZqMacro::CAction> Clone() const override { return std::make_unique<CAction>(); }
    bool Write(kx::CBitBucket&, const CSerializationContext&) const override { return true; }
    ZqMacro::CActionProperties* CreatePropertiesDialog() override;
    void Execute(ZqMacro::IMacroGrid& grid, int32_t column, int32_t row) override;
};
}
