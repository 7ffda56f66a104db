#include "app/shell/PlainWorkbookServices.h"

#include <boost/format.hpp>

#include "app/shell/MwiApplicationFrame.h"
#include "app/shell/ZentryDoc.h"
#include "app/shell/ZentryDocManager.h"
#include "app/shell/ZentryDocTemplate.h"
#include "app/shell/ZentryFrameContext.h"
#include "app/shell/WorkbookFrame.h"
#include "app/shell/ZentryFrameMenuManager.h"
#include "platform/windowing/Prompter.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WinApp.h"

namespace
{
// A workbook's frame while there are no sheets: the program's menus,
// toolbars and status bar around an empty view.
class CPlainWorkbookFrame : public CMwiApplicationFrame, public IWorkbookFrame
{
public:
    CPlainWorkbookFrame(CMwiMarshaller* marshaller, CZentryFrameContext& context, gui::CDocTemplate* docTemplate)
        : CMwiApplicationFrame(marshaller), m_template(docTemplate)
    {
        if (auto* factory = context.GetFrameMenuManagerFactory())
        {
            m_menu = factory->Create(*this);
            if (m_menu)
                m_menu->LoadFrameMenu(CMfcBasedFrameMenuManager::kGridView, false);
        }
        if (auto* factory = context.GetToolbarsManagerFactory())
        {
            m_toolbars = factory->Create();
            if (m_toolbars && !m_toolbars->Create(*this))
                m_toolbars.reset();
        }
        if (auto* factory = context.GetStatusBarFactory())
        {
            m_statusBar = factory->Create();
            if (m_statusBar && !m_statusBar->Create(*this))
                m_statusBar.reset();
        }
        setWindowTitle(gui::ToQString(platform::GetApplicationTitle()));
        resize(1024, 720);
        gui::CWinApp* app = gui::CWinApp::Get();
        if (app && !app->GetMainWnd())
            MakeMainWindow();
    }

    gui::CDocTemplate* GetDocTemplate() const override { return m_template; }
    void OnModeChanged(bool) override {}
    bool RefusesClose() const override { return false; }

private:
    gui::CDocTemplate* m_template;
    std::unique_ptr<CZentryFrameMenuManager> m_menu;
    std::unique_ptr<CZentryToolbarsManager> m_toolbars;
    std::unique_ptr<CZentryStatusBar> m_statusBar;
};

class CPlainWorkbookTemplate : public IZentryDocTemplate
{
public:
    CPlainWorkbookTemplate(CZentryFrameContext& context, IMwiMarshaller& marshaller)
        : IZentryDocTemplate(
              kWorkbookDocStringsId, [] { return new gui::CDocument(); },
              [this, &context, &marshaller]() -> gui::CFrameWnd* {
                  return new CPlainWorkbookFrame(dynamic_cast<CMwiMarshaller*>(&marshaller), context, this);
              },
              [](QWidget* parent) { return new gui::CView(parent); })
    {
    }

    CZentryDoc* OpenWorkbook(const std::wstring& text, bool, Accounts::CAccount*, bool, IWorkbookFrame*,
                             bool) override
    {
        const std::wstring message =
            (boost::wformat(CPlainWorkbookServices::kCannotOpenText) % text).str();
        platform::MessageBox(message, platform::GetApplicationTitle(), platform::MB_OK | platform::MB_ICONERROR);
        return nullptr;
    }
    bool NotifyWorkbookUpdated(const std::wstring&, IWorkbookFrame&) override { return false; }
};
}

void CPlainWorkbookServices::ExportSheet(CBaseSheet&, CZentryDoc&, CSerializationContext&, platform::Archive&)
{
    throw std::logic_error("no workbook sheets");
}

CBaseSheet* CPlainWorkbookServices::ImportSheet(CZentryDoc&, CSerializationContext&, platform::Archive&)
{
    throw std::logic_error("no workbook sheets");
}

std::unique_ptr<IZentryDocTemplate> CPlainWorkbookServices::CreateDocTemplate(const std::wstring&,
                                                                              CZentryFrameContext& frameContext,
                                                                              Accounts::IAccountList&, CClientCore*,
                                                                              int32_t, IMwiMarshaller& marshaller)
{
    return std::make_unique<CPlainWorkbookTemplate>(frameContext, marshaller);
}

bool CPlainWorkbookServices::IsLocalFileLink(const std::wstring&, std::wstring&) { return false; }
