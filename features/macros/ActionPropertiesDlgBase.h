#pragma once
// The common property editor of macro steps: a child dialog made from the
// step kind's template inside the macro editor, shown over the editor's
// placeholder. Close applies the values when asked, destroys the window and
// deletes the object.

#include <cstdint>

#include "features/macros/Action.h"
#include "platform/gui/Dialog.h"

namespace ZqMacro
{
class CActionPropertiesDlg_Base : public gui::CDialog, public CActionProperties
{
public:
    explicit CActionPropertiesDlg_Base(uint32_t templateId);

    void Show(QWidget* parent, const platform::Rect& rect) override;
    void Hide() override;
    void Close(bool apply) override;
    bool Validate() override;

protected:
    // Copies the edited values into the step.
    virtual void ApplyToAction() {}
    void PostNcDestroy() override;
};
}
