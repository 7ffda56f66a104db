#include "trading/confirmation/TopLevelDealConfirmNotificationDlg.h"

#include "platform/gui/Resources.h"
#include "platform/gui/WinApp.h"
#include "pricefmt/AttribValueChangeList.h"
#include "settings/GeneralSettings.h"
#include "settings/ToolsOptionsManager.h"

#include <QCloseEvent>
#include <QIcon>

CTopLevelDealConfirmNotificationDlg::CTopLevelDealConfirmNotificationDlg(uint32_t flags, const CDealRecord* first,
                                                                         const CDealRecord* second,
                                                                         const CClientTradingDB& database,
                                                                         int32_t saveDefaultsMode)
    : CDealConfirmNotificationDlg(flags, kTemplateId, first, second, database, nullptr, saveDefaultsMode)
{
}

CTopLevelDealConfirmNotificationDlg::~CTopLevelDealConfirmNotificationDlg() = default;

bool CTopLevelDealConfirmNotificationDlg::CreateTopLevel(uint32_t templateId)
{
    SetTemplateId(templateId);
    QWidget* owner = nullptr;
    if (CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().GetSingleFrameMode())
        if (gui::CWinApp* app = gui::CWinApp::Get())
            owner = app->GetMainWnd();
    return Create(owner);
}

bool CTopLevelDealConfirmNotificationDlg::OnInitDialog()
{
    CDealConfirmNotificationDlg::OnInitDialog();
    const QIcon icon = gui::LoadIconResource(kIconId);
    if (!icon.isNull())
        setWindowIcon(icon);
    return true;
}

void CTopLevelDealConfirmNotificationDlg::DisableClose()
{
    m_closeDisabled = true;
    setWindowFlag(Qt::WindowCloseButtonHint, false);
}

void CTopLevelDealConfirmNotificationDlg::closeEvent(QCloseEvent* event)
{
    if (m_closeDisabled)
        event->ignore();
    else
        CDealConfirmNotificationDlg::closeEvent(event);
}

CAdditionalDealInfoList ToAdditionalDealInfo(const CAttribValueChangeList& changes)
{
    CAdditionalDealInfoList list;
    list.reserve(changes.GetChanges().size());
    for (const CAttribValueChange& change : changes.GetChanges())
        list.push_back(CAdditionalDealInfoEntry{change.Index, change.Side, change.Value});
    return list;
}
