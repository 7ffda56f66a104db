#pragma once
// An application object of the test's own whose main window is a frame
// persister of the given position name, while it lives, and a fake
// workspace that records where positions are stored and restored.

#include "platform/gui/WinApp.h"
#include "settings/FramePersister.h"
#include "tests/support/FakeWorkspaceServices.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace tradingtest
{
class CMainFrameWindow
{
public:
    explicit CMainFrameWindow(const std::wstring& positionName) : m_application(s_argc, s_argv)
    {
        m_frame.SetName(positionName);
        m_application.SetMainWnd(&m_frame);
    }
    ~CMainFrameWindow() { m_application.SetMainWnd(nullptr); }
    CMainFrameWindow(const CMainFrameWindow&) = delete;
    CMainFrameWindow& operator=(const CMainFrameWindow&) = delete;

    // A dialog restored and saved its place once, under the main window's
    // position name.
    void ExpectOnePlaceKept(const std::wstring& positionName) const
    {
        ASSERT_EQ(workspace.restored.size(), 1u);
        EXPECT_EQ(workspace.restored[0].second, positionName);
        ASSERT_EQ(workspace.saved.size(), 1u);
        EXPECT_EQ(workspace.saved[0].second, positionName);
    }

    testsupport::FakeWorkspaceServices workspace;

private:
    class CFrame : public QWidget, public CFramePersister
    {
    };
    static inline int s_argc = 1;
    static inline char s_name[] = "zentry-tests";
    static inline char* s_argv[] = {s_name, nullptr};
    gui::CWinApp m_application;
    CFrame m_frame;
};
}
