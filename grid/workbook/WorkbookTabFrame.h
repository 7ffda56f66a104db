#pragma once
// What the sheet tab window and its tab beam ask of the workbook frame that
// owns them: detaching a tab into a window of its own and renaming the
// current sheet. The workbook frame implements it beside the framework's
// frame window; the beam finds it as the nearest frame window above it.

class IWorkbookTabFrame
{
public:
    virtual ~IWorkbookTabFrame() = default;
    // Shows the tab's sheet in a detached window (views that cannot be
    // detached stay).
    virtual void DetachTab(int index) = 0;
    // True in design mode, or when the current tab shows a watch list.
    virtual bool CanRenameCurrentSheet() const = 0;
    // Asks for a new name of the current tab's sheet and renames it.
    virtual void RenameCurrentSheet() = 0;
};
