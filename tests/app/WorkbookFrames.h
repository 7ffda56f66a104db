#pragma once
// Frames of the workbook tests: a workbook frame and a detached-view frame
// that show a document through a view of their own.

#include <memory>
#include <vector>

#include "app/shell/WorkbookFrame.h"
#include "platform/gui/DocView.h"

namespace workbooktest
{
class FakeWorkbookFrame : public gui::CFrameWnd, public IWorkbookFrame
{
public:
    FakeWorkbookFrame() { setAttribute(Qt::WA_DeleteOnClose, false); }
    gui::CDocTemplate* GetDocTemplate() const override { return docTemplate; }
    void OnModeChanged(bool modeFlag) override { modes.push_back(modeFlag); }
    bool RefusesClose() const override { return refusesClose; }

    // Shows the document in a new view of this frame.
    void Show(gui::CDocument& document)
    {
        auto* view = new gui::CView(this);
        setCentralWidget(view);
        SetActiveView(view);
        document.AddView(view);
    }

    gui::CDocTemplate* docTemplate = nullptr;
    bool refusesClose = false;
    std::vector<bool> modes;
};

class FakeDetachedFrame : public gui::CFrameWnd, public IDetachedViewFrame
{
public:
    FakeDetachedFrame() { setAttribute(Qt::WA_DeleteOnClose, false); }
    IWorkbookFrame* GetOwnerFrame() const override { return owner; }
    void Show(gui::CDocument& document)
    {
        auto* view = new gui::CView(this);
        setCentralWidget(view);
        SetActiveView(view);
        document.AddView(view);
    }

    IWorkbookFrame* owner = nullptr;
};
}
