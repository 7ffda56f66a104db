#pragma once
// What the workbook document and the document manager ask of the windows
// that show workbooks: the workbook frame, the detached-view frame that
// belongs to one, and the window marshaller's set of application frames.
// The frames themselves are windows of the layers above; they implement
// these beside the framework's frame.

#include <vector>

namespace gui
{
class CDocTemplate;
class CFrameWnd;
}

class IWorkbookFrame
{
public:
    virtual ~IWorkbookFrame() = default;
    // The template that created the frame.
    virtual gui::CDocTemplate* GetDocTemplate() const = 0;
    // Restyles the frame's sheets for the document's mode flag.
    virtual void OnModeChanged(bool modeFlag) = 0;
    // The frame's own flag that holds back closing it.
    virtual bool RefusesClose() const = 0;
    // Puts the frame's detached windows back above their owners; a frame
    // without detached windows has nothing to do.
    virtual void RestackDetachedWindows() {}
    // Registers the live links of the frame's sheets again: a sheet that
    // could not take its topic (a frame of the same workbook held it) takes
    // it once that frame has gone.
    virtual void RegisterLinks() {}
};

// A sheet shown in a window of its own, apart from its workbook frame.
class IDetachedViewFrame
{
public:
    virtual ~IDetachedViewFrame() = default;
    // The workbook frame the view belongs to, or null.
    virtual IWorkbookFrame* GetOwnerFrame() const = 0;
};

// The window marshaller's set of application frames.
class IMwiMarshaller
{
public:
    virtual ~IMwiMarshaller() = default;
    // The frames of the set, in the set's order.
    virtual std::vector<gui::CFrameWnd*> GetApplicationFrames() const = 0;
};
