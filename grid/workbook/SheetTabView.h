#pragma once
// The question the sheet tab window asks the view of a tab before it opens
// its in-place label editor. Every sheet view (grid, splitter, web and watch
// list) answers it the same way: yes exactly when its workbook is in design
// mode.

namespace gui
{
class CView;
}

class ISheetTabView
{
public:
    virtual ~ISheetTabView() = default;
    virtual bool CanEditTabLabel() const = 0;
};

// The sheet views' answer: the design-mode flag of the view's workbook
// document; false when the view has no workbook document.
bool IsSheetViewInDesignMode(const gui::CView& view);
