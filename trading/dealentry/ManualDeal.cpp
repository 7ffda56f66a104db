#include "trading/dealentry/ManualDeal.h"

#include "actions/DealConfirmAction.h"
#include "actions/MultiActionRecord.h"
#include "platform/gui/WidgetWindowAccess.h"
#include "platform/windowing/Prompter.h"
#include "platform/windowing/Window.h"
#include "records/DealRecord.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/SessionHandle.h"
#include "settings/DealConfirmSettings.h"
#include "settings/FramePersister.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/ToolsOptionsManager.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/confirmation/DealConfirmDialog.h"
#include "trading/confirmation/ManualDealPreparation.h"
#include "trading/priceentry/AttributesDefaults.h"
#include "ui/WndOrdoNotifier.h"
#include "ui/dialogs/AttributesUI.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace
{
constexpr uint32_t kOldServerDealFlags = 0x1C00;
// Lock bits a retry drops (the price is no longer emptied, the side stays
// the user's) and the one that keeps an entered date.
constexpr uint32_t kFirstTimeOnlyLocks = CDealPropertiesModel::LockEmptyPrice | CDealPropertiesModel::LockUseDefaultSide;

CToolsOptionsManager& Options() { return CToolsOptionsManager::Instance(nullptr, nullptr); }
}

CZentryManualDealDlg::CZentryManualDealDlg(const CDealPropertiesModel::CInputs& inputs,
                                           IDealConfirmNotificationDlg& confirmation,
                                           Zentry::ServerConnection::COrdoCollection& sessions, int32_t sessionKey,
                                           QWidget* parent)
    : CDealPropertiesDlg(inputs, confirmation, parent), m_sessionKey(sessionKey),
      m_notifier(std::make_unique<CWndOrdoNotifier>(sessions, sessionKey, this))
{
}

CZentryManualDealDlg::~CZentryManualDealDlg() = default;

int32_t CZentryManualDealDlg::GetAttributeDefaultsMode(const CDealRecord&) { return 2; }

void CZentryManualDealDlg::ApplyAttributeDefaults(CDealRecord& deal)
{
    Zentry::ManualDeals::ApplyManualDealAttributeDefaults(deal, m_sessionKey, this);
}

void CZentryManualDealDlg::SaveAttributeDefaults(const CDealRecord& deal)
{
    Zentry::ManualDeals::SaveManualDealAttributeDefaults(deal, m_sessionKey, *this);
}

bool CZentryManualDealDlg::OnInitDialog()
{
    CDealPropertiesDlg::OnInitDialog();
    CFramePersister::RestoreDialogPosition(CFramePersister::OfMainWindow(), *this);
    return true;
}

void CZentryManualDealDlg::OnDestroy()
{
    Options().GetGeneralSettings().SetShowAdvancedDealOptions(
        gui::IsDlgButtonChecked(this, CDealPropertiesDlg::kAdvancedId) == 1);
    CFramePersister::SaveDialogPosition(CFramePersister::OfMainWindow(), *this);
}

void CZentryManualDealDlg::Save(CPersistableDetails& details)
{
    platform::WINDOWPLACEMENT placement;
    gui::CWidgetWindowAccess access(this);
    if (access.GetWindowPlacement(placement))
        details.SetWindowPlacement(L"Placement", placement);
}

void CZentryManualDealDlg::Load(const CPersistableDetails& details)
{
    std::vector<uint8_t> bytes;
    platform::WINDOWPLACEMENT placement;
    if (!details.GetBytes(L"Placement", bytes) || bytes.size() != platform::kWindowPlacementSize ||
        !details.GetWindowPlacement(L"Placement", placement) ||
        !platform::IsWindowRect(placement.rcNormalPosition))
        return;
    const platform::Rect& rect = placement.rcNormalPosition;
    const QRect stored(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
    bool onDesktop = false;
    for (const QScreen* screen : QGuiApplication::screens())
        onDesktop = onDesktop || screen->virtualGeometry().intersects(stored);
    if (onDesktop)
        move(rect.left, rect.top);
}

namespace Zentry::ManualDeals
{
void ApplyManualDealAttributeDefaults(CDealRecord& deal, int32_t sessionKey, void* window)
{
    std::wstring message;
    if (!ApplyStoredAttributeDefaults(deal.GetInstLocator(), deal.GetSide() == 1 ? 1 : 2, sessionKey,
                                      deal.GetAttributeValues(), message, 0))
        platform::MessageBox(message, L"", platform::MB_OK | platform::MB_ICONWARNING, window);
}

void SaveManualDealAttributeDefaults(const CDealRecord& deal, int32_t sessionKey, const CDealPropertiesDlg& dialog)
{
    const int32_t side = deal.GetSide() == 1 ? 1 : 2;
    const CAttributesUI* pane =
        dialog.GetAttributePane(side == 1 ? CDealPropertiesDlg::PaneBuyer : CDealPropertiesDlg::PaneSeller);
    if (pane && pane->IsSaveAsDefaultsChecked())
        StoreAttributeDefaults(deal.GetInstLocator(), side, sessionKey, deal.GetAttributeValues());
}

void AddDealAction(CoreActionTypes::CMultiActionRecord& package, const CDealRecord& deal, uint32_t options,
                   const CClientTradingDB& database, uint32_t serverVersion)
{
    auto action = std::make_unique<CDealConfirmAction>(deal);
    CDealRecord& record = action->GetDeal();
    if (serverVersion < CManualDeal::kCurrentDealVersion)
    {
        if (record.GetChangeKind() == DealChangeInsert)
            if (const CInstTypeBase* instrument =
                    database.GetInstCollection().FindInstrument(record.GetInstLocator().GetInstrumentId()))
                record.SetDealKey(static_cast<int32_t>(instrument->GetEngineId().Get()), CDealId(0));
        record.SetFlags(kOldServerDealFlags, 0);
    }
    action->SetDealFlags(options);
    package.AddAction(std::move(action));
}

bool CManualDeal::Start(Zentry::ServerConnection::COrdoCollection& sessions, int32_t sessionKey, int32_t side,
                        void* parent)
{
    CDealRecord deal;
    Zentry::ServerConnection::COrdoSession* session = sessions.FindSession(CSessionLocator(sessionKey));
    uint32_t lockMask = 0;
    if (!PrefillManualDeal(session, m_database, m_locator, deal, side, lockMask, false))
        return false;
    return ShowDialog(sessions, sessionKey, side, deal, lockMask, true, parent, 0, false);
}

bool CManualDeal::ShowDialog(Zentry::ServerConnection::COrdoCollection& sessions, int32_t sessionKey, int32_t,
                             CDealRecord& deal, uint32_t lockMask, bool firstTime, void* parent, uint32_t options,
                             bool keepTime)
{
    // Each refused send opens the dialog again with what the user typed;
    // the deal goes only to the session it was built over.
    const Zentry::ServerConnection::COrdoSessionHandle started(sessions.FindSession(CSessionLocator(sessionKey)));
    for (;;)
    {
        if (!firstTime)
        {
            lockMask &= ~kFirstTimeOnlyLocks;
            if (keepTime)
                lockMask |= CDealPropertiesModel::LockKeepDealTime;
        }
        Zentry::ServerConnection::COrdoSession* session = started.Get();
        const CGeneralSettings& general = Options().GetGeneralSettings();
        CDealPropertiesModel::CInputs inputs;
        inputs.mode = CDealPropertiesModel::ModeAdd;
        inputs.database = const_cast<CClientTradingDB*>(&m_database);
        inputs.prior = &deal;
        inputs.target = &deal;
        inputs.confirmBeforeCommit = Options().GetDealConfirmSettings().GetManualDealEntryConfirm();
        inputs.settlementSource = session;
        inputs.sessionKey = sessionKey;
        inputs.swapPriceQuantity = general.GetSwapPriceQty();
        inputs.largeVolumeShortcuts = general.GetEnableLargeVolumeEntryShortcuts();
        inputs.lockMask = lockMask | CDealPropertiesModel::LockAttributesReadOnlyKept;
        inputs.options = options;
        inputs.defaultSide = 0;
        inputs.initialCrossing = firstTime ? (general.GetManualDealDefaultCrossing() ? 1 : 2) : 0;
        inputs.showAdvancedOptions = general.GetShowAdvancedDealOptions();
        inputs.restoreFlagBoxes = !firstTime;

        CModalDealConfirmation confirmation;
        uint32_t dialogOptions = options;
        bool enteredTime = false;
        int result = gui::IDCANCEL;
        {
            CZentryManualDealDlg dialog(inputs, confirmation, sessions, sessionKey, static_cast<QWidget*>(parent));
            result = dialog.DoModal();
            dialogOptions = dialog.GetModel().GetOptionFlags();
            enteredTime = dialog.GetModel().HasEnteredTime();
        }
        if (result != gui::IDOK)
        {
            // Closed with its session: the account's going is said, as on OK.
            if (!started)
                Zentry::ServerConnection::GetOrTellGone(started, parent);
            return false;
        }
        session = Zentry::ServerConnection::GetOrTellGone(started, parent);
        if (!session)
            return false;
        std::wstring error;
        if (Send(deal, session, error, dialogOptions))
            return true;
        platform::MessageBox(error, L"", platform::MB_OK | platform::MB_ICONERROR, parent);
        // The account may have gone while the box was up: the deal was built
        // over its session, so it is not offered again.
        if (!Zentry::ServerConnection::GetOrTellGone(started, parent))
            return false;
        firstTime = false;
        options = dialogOptions;
        keepTime = enteredTime;
    }
}

bool CManualDeal::Send(const CDealRecord& deal, Zentry::ServerConnection::COrdoSession* session, std::wstring& error,
                       uint32_t options)
{
    if (!session)
        return false;
    auto package = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord(kLabel));
    AddDealAction(*package, deal, options, session->GetTradingDB(),
                  session->GetTradingDB().GetServerVersion().word);
    return session->TryExecuteActions(std::move(package), error);
}
}
