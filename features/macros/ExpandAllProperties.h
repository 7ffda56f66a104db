#pragma once
// The expand-all step's editor: nothing to edit.

#include "features/macros/ActionPropertiesDlgBase.h"
#include "features/macros/ExpandAll.h"

class ZqMacroActions::CExpandAll::CProperties : public ZqMacro::CActionPropertiesDlg_Base
{
public:
    CProperties() : CActionPropertiesDlg_Base(kEditorTemplate) {}
};
