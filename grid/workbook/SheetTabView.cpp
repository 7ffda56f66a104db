#include "grid/workbook/SheetTabView.h"

#include "app/shell/ZentryDoc.h"
#include "platform/gui/DocView.h"

bool IsSheetViewInDesignMode(const gui::CView& view)
{
    const auto* document = dynamic_cast<const CZentryDoc*>(view.GetDocument());
    return document && document->GetViewModeFlag();
}
