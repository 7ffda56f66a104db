#include "features/macros/ActionPropertiesDlgBase.h"

namespace ZqMacro
{
CActionPropertiesDlg_Base::CActionPropertiesDlg_Base(uint32_t templateId) : gui::CDialog(templateId) {}

void CActionPropertiesDlg_Base::Show(QWidget* parent, const platform::Rect& rect)
{
    if (!IsWindowCreated() && !Create(parent))
        return;
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    show();
}

void CActionPropertiesDlg_Base::Hide() { hide(); }

void CActionPropertiesDlg_Base::Close(bool apply)
{
    if (apply && IsWindowCreated())
        ApplyToAction();
    if (IsWindowCreated())
        DestroyWindow();
    else
        PostNcDestroy();
}

bool CActionPropertiesDlg_Base::Validate() { return !IsWindowCreated() || UpdateData(true); }

void CActionPropertiesDlg_Base::PostNcDestroy() { delete this; }
}
