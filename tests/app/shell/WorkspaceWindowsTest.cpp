// The workspace manager over the program's real windows: the activation
// order of the window marshaller is the z-order a workspace saves and closes
// by, a modal dialog holds a load back, and the focus window hears that a
// load ended.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include "app/shell/MwiMarshaller.h"
#include "app/shell/WorkspaceWindows.h"
#include "platform/gui/WidgetWindowAccess.h"
#include "platform/windowing/Prompter.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableWindow.h"
#include "settings/WorkspaceManager.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"

namespace workspacewindowstest
{
class CToolWindow : public QWidget, public IPersistableWindow, public CMwiTopLevelPopup
{
public:
    CToolWindow(CMwiMarshaller* marshaller, const std::wstring& name)
        : CMwiTopLevelPopup(marshaller, this), m_name(name)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QString::fromStdWString(name));
        resize(160, 100);
    }
    std::wstring GetPersistName() const override { return m_name; }
    platform::IWindowAccess* GetPersistedWindow() const override { return &m_access; }
    void OnEnable(bool) override {}

private:
    std::wstring m_name;
    mutable gui::CWidgetWindowAccess m_access{this};
};

// Counts the load notices it hears.
class CFocusEdit : public QLineEdit
{
public:
    int notices = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == kWorkspaceLoadedEvent)
            ++notices;
        return QLineEdit::event(event);
    }
};

// Reopens tool windows by name.
class CToolModule : public IWorkspaceModule
{
public:
    explicit CToolModule(CMwiMarshaller& marshaller) : m_marshaller(marshaller) {}
    bool PrepareWorkspaceLoad() override { return true; }
    void OpenTool(const std::wstring& name)
    {
        auto* window = new CToolWindow(&m_marshaller, name);
        window->show();
        window->RestorePosition();
    }

private:
    CMwiMarshaller& m_marshaller;
};

struct WorkspaceWindowsTest : ::testing::Test
{
    testsupport::CGuiApplication app;
    testsupport::AnsweringPrompter prompter;
    testsupport::TempDir dir;
    CGeneralSettings settings;
    CMwiMarshaller marshaller{nullptr};
    CWorkspaceWindows windows{marshaller};
    CToolModule module{marshaller};
    std::unique_ptr<CWorkspaceManager> manager;

    void SetUp() override
    {
        manager = std::make_unique<CWorkspaceManager>(dir.Path().wstring(), settings);
        manager->SetWindows(&windows);
        manager->SetModule(&module);
        manager->RegisterWindowKind(L"Tool", &CToolModule::OpenTool);
    }
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (dynamic_cast<CToolWindow*>(window))
                delete window;
        testsupport::ProcessEvents();
        manager.reset();
    }
    CToolWindow* Open(const std::wstring& name)
    {
        auto* window = new CToolWindow(&marshaller, name);
        window->show();
        marshaller.OnWindowActivated(window);
        return window;
    }
    std::vector<std::wstring> Names() const
    {
        std::vector<std::wstring> names;
        for (IPersistableWindow* window : windows.GetTopLevelWindows())
            names.push_back(window->GetPersistName());
        return names;
    }
};

TEST_F(WorkspaceWindowsTest, TheActivationOrderIsTheZOrder)
{
    CToolWindow* a = Open(L"Tool$a");
    a->setGeometry(40, 50, 200, 120);
    Open(L"Tool$b");
    Open(L"Tool$c");
    marshaller.OnWindowActivated(a);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Tool$a", L"Tool$c", L"Tool$b"}));

    ASSERT_TRUE(manager->SaveWorkspace(dir.Path().wstring(), L"tools"));
    CFocusEdit focus;
    focus.show();
    focus.activateWindow();
    focus.setFocus();
    testsupport::ProcessEvents();
    const QPointer<QWidget> old(a);
    ASSERT_TRUE(manager->LoadWorkspace(dir.Path().wstring(), L"tools"));
    testsupport::ProcessEvents();
    EXPECT_TRUE(old.isNull());
    // The old windows were closed; the workspace made each one again.
    std::vector<std::wstring> names = Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Tool$a", L"Tool$b", L"Tool$c"}));
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* tool = dynamic_cast<CToolWindow*>(window))
        {
            if (tool->GetPersistName() == L"Tool$a")
                EXPECT_EQ(tool->geometry(), QRect(40, 50, 200, 120));
        }
    EXPECT_EQ(focus.notices, 1);
}

TEST_F(WorkspaceWindowsTest, AModalDialogHoldsTheLoadBack)
{
    CToolWindow* tool = Open(L"Tool$a");
    ASSERT_TRUE(manager->SaveWorkspace(dir.Path().wstring(), L"tools"));
    EXPECT_FALSE(windows.IsWindowDisabled(*tool));
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    testsupport::ProcessEvents();
    EXPECT_TRUE(windows.IsWindowDisabled(*tool));
    EXPECT_FALSE(manager->LoadWorkspace(dir.Path().wstring(), L"tools"));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text,
              L"Can't load the workspace as there is a dialog open. Close all dialogs and load again.");
    dialog.hide();
    testsupport::ProcessEvents();
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Tool$a"}));
}
}
