#pragma once
// The top-level frame every workbook lives in. It registers with the window
// marshaller when it is created, keeps the application's main window on the
// frame focused last, and on closing asks the document, the module's exit
// check (single-frame mode) and, as the last frame, the pop-ups, which close
// with it; the last frame's close ends the program's loop.

#include "app/shell/MwiMarshaller.h"
#include "app/shell/ZentryCtrlTabSupport.h"
#include "platform/gui/DocView.h"

class CMwiApplicationFrame : public CZentryCtrlTabSupport<gui::CFrameWnd>
{
public:
    // Registers at once: the window object exists from construction here.
    explicit CMwiApplicationFrame(CMwiMarshaller* marshaller, QWidget* parent = nullptr);
    ~CMwiApplicationFrame() override;

    IMwiModule* GetModule() const { return m_module; }
    // Null once the frame went through its close handling.
    CMwiMarshaller* GetRegistrationMarshaller() const { return m_registration; }
    void MakeMainWindow();

    void OnActivate(bool active) override;

protected:
    void OnClose(QCloseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // The workbook frame destroys its detached windows as it closes.
    virtual void CloseDetachedWindows() {}

private:
    IMwiModule* m_module;
    CMwiMarshaller* m_registration;
};
