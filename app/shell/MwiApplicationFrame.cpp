#include "app/shell/MwiApplicationFrame.h"

#include <QApplication>
#include <QCloseEvent>

#include "platform/gui/WinApp.h"
#include "settings/PersistableWindow.h"

CMwiApplicationFrame::CMwiApplicationFrame(CMwiMarshaller* marshaller, QWidget* parent)
    : CZentryCtrlTabSupport<gui::CFrameWnd>(marshaller, parent),
      m_module(marshaller ? marshaller->GetModule() : nullptr), m_registration(marshaller)
{
    // The framework's creation of the window object has happened; the frame
    // joins whatever its result, and becomes the main window.
    if (m_registration)
    {
        m_registration->AddFrame(this);
        MakeMainWindow();
    }
}

CMwiApplicationFrame::~CMwiApplicationFrame()
{
    // Destroyed without going through its close handling: leave anyway.
    if (m_registration)
        m_registration->OnFrameDestroyed(this, true);
}

void CMwiApplicationFrame::MakeMainWindow()
{
    if (m_registration)
        m_registration->MakeMainFrame(this);
}

void CMwiApplicationFrame::OnActivate(bool active)
{
    if (!GetCtrlTabMarshaller())
        return;
    CZentryCtrlTabSupport<gui::CFrameWnd>::OnActivate(active);
    // The frame the user works in is the main window: a frame's children
    // take the keyboard focus, so its activation stands for its focus.
    if (active && m_registration && m_registration->HasFrame(this))
        MakeMainWindow();
    GetCtrlTabMarshaller()->NotifyPopupsOfActivation(this, active);
}

void CMwiApplicationFrame::focusInEvent(QFocusEvent* event)
{
    CZentryCtrlTabSupport<gui::CFrameWnd>::focusInEvent(event);
    if (m_registration && m_registration->HasFrame(this))
        MakeMainWindow();
}

void CMwiApplicationFrame::OnClose(QCloseEvent* event)
{
    event->ignore();
    if (!RunCloseProc())
        return;
    if (gui::CDocument* document = GetActiveDocument(); document && !document->CanCloseFrame(this))
        return;
    CMwiMarshaller* marshaller = m_registration;
    // A workspace load that replaces the frames has done the checks of its
    // own: the frame's going is no exit, and the windows stay for the load.
    const bool replaced = m_module && m_module->IsReplacingFrames();
    if (!replaced && marshaller && m_module && marshaller->GetMainWindow() == this && m_module->IsSingleFrameMode() &&
        !m_module->QueryExit())
        return;
    // The last frame ends the program, which deletes the windows still open
    // without their own close: they keep their places for the next start.
    if (!replaced && marshaller && marshaller->HasFrame(this) && marshaller->GetFrameCount() == 1)
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* persisted = dynamic_cast<IPersistableWindow*>(window);
                persisted && window != this && window->isVisible() && !persisted->IsWorkbookFrame())
                persisted->SavePosition();
    CloseDetachedWindows();
    if (marshaller)
    {
        if (marshaller->HasFrame(this) && !marshaller->UnregisterClosingFrame(this, replaced))
            return;
        m_registration = nullptr;
        // The tool windows made with this frame as owner stay for the load,
        // which keeps or closes them: the frame's going must not take them.
        if (replaced)
            marshaller->ReleasePopupsOwnedBy(this);
    }
    // The framework's own close: the last frame ends the program's loop.
    if (marshaller && marshaller->GetMainWindow() == this)
    {
        hide();
        marshaller->SetMainWindow(nullptr);
    }
    if (!replaced && marshaller && !marshaller->GetMainWindow() && marshaller->GetFrameCount() == 0)
    {
        if (m_module)
            m_module->ClearExitRequested();
        if (gui::CWinApp* application = gui::CWinApp::Get())
            application->Quit(0);
    }
    event->accept();
}
