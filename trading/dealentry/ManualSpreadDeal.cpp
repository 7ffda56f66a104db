#include "trading/dealentry/ManualSpreadDeal.h"

#include "actions/MultiActionRecord.h"
#include "platform/windowing/Prompter.h"
#include "records/DealRecord.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/SessionHandle.h"
#include "settings/GeneralSettings.h"
#include "settings/ToolsOptionsManager.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/confirmation/DealConfirmDialog.h"
#include "trading/confirmation/ManualDealPreparation.h"
#include "trading/dealentry/ManualDeal.h"
#include "trading/deals/ManualDealAccessibility.h"
#include "trading/priceentry/AttributesDefaults.h"
#include "ui/WndOrdoNotifier.h"
#include "ui/edits/DoubleEditWnd.h"

#include <QWidget>

namespace
{
using Model = CDealPropertiesModel;
// Flag of a manual deal in the deal's first flag word.
constexpr uint32_t kSpreadManualDealFlag = 0x80000;
// The field set the summary lists.
constexpr uint32_t kSummaryFields = 13;

bool SameLocator(const CInstLocator& a, const CInstLocator& b)
{
    return a.GetInstrumentId() == b.GetInstrumentId() && a.GetFlags() == b.GetFlags() &&
           a.GetFirstSequenceId() == b.GetFirstSequenceId() && a.GetFirstItemId() == b.GetFirstItemId() &&
           a.GetSecondItemId() == b.GetSecondItemId();
}

std::wstring LocatorName(const CClientTradingDB& database, const CInstLocator& locator)
{
    std::wstring name;
    database.GetInstCollection().GetLocatorName(locator, name);
    return name;
}

std::wstring Formatted(const wchar_t* pattern, const std::wstring& name)
{
    std::wstring text(pattern);
    const size_t at = text.find(L"%s");
    if (at != std::wstring::npos)
        text.replace(at, 2, name);
    return text;
}
}

// The wizard page.

CDealPropertiesWizPage::CDealPropertiesWizPage(const CDealPropertiesModel::CInputs& inputs,
                                               IDealConfirmNotificationDlg& confirmation, CDealSync& legs)
    : CDealPropertiesDlg(inputs, confirmation, nullptr), m_legs(legs)
{
}

bool CDealPropertiesWizPage::OnInitDialog()
{
    CDealPropertiesDlg::OnInitDialog();
    for (int id : {gui::IDOK, gui::IDCANCEL, kAdvancedId})
        if (QWidget* control = GetDlgItem(id))
            control->hide();
    gui::CheckDlgButton(this, kAdvancedId, 1);
    SendCommand(kAdvancedId, gui::BN_CLICKED);
    return true;
}

bool CDealPropertiesWizPage::OnSetActive()
{
    if (gui::CPropertySheet* sheet = GetSheet())
    {
        const int index = sheet->GetActiveIndex();
        const int last = sheet->GetPageCount() - 1;
        sheet->SetWizardButtons(index == 0      ? gui::PSWIZB_NEXT
                                : index == last ? gui::PSWIZB_BACK | gui::PSWIZB_FINISH
                                                : gui::PSWIZB_BACK | gui::PSWIZB_NEXT);
    }
    CDealRecord& working = GetModel().GetWorkingCopy();
    const CInstLocator locator = working.GetInstLocator();
    m_legs.LoadLeg(locator, working);
    RefillFromWorkingCopy();
    if (m_firstActivation)
    {
        if (GetModel().IsLocked(Model::LockEmptyPrice) && GetPriceEdit())
            GetPriceEdit()->clear();
        if (GetPriceEdit())
            GetPriceEdit()->setFocus();
        m_firstActivation = false;
    }
    return true;
}

bool CDealPropertiesWizPage::OnKillActive()
{
    CompleteSettlementLookup();
    if (!GetModel().ValidateAndCommit(false))
        return false;
    SaveAttributeDefaults(GetModel().GetWorkingCopy());
    return m_legs.StoreLeg(GetModel().GetWorkingCopy(), GetModel().GetOptionFlags());
}

CZentryManualSpreadDealDlg::CZentryManualSpreadDealDlg(const CDealPropertiesModel::CInputs& inputs,
                                                       IDealConfirmNotificationDlg& confirmation, CDealSync& legs,
                                                       int32_t sessionKey)
    : CDealPropertiesWizPage(inputs, confirmation, legs), m_sessionKey(sessionKey)
{
}

bool CZentryManualSpreadDealDlg::OnKillActive()
{
    // Going back leaves the page as it is, unchecked and unstored.
    return !m_movingForward || CDealPropertiesWizPage::OnKillActive();
}

int CZentryManualSpreadDealDlg::OnWizardBack()
{
    m_movingForward = false;
    return CDealPropertiesWizPage::OnWizardBack();
}

int CZentryManualSpreadDealDlg::OnWizardNext()
{
    m_movingForward = true;
    return CDealPropertiesWizPage::OnWizardNext();
}

int32_t CZentryManualSpreadDealDlg::GetAttributeDefaultsMode(const CDealRecord& deal)
{
    return QueryAttributeDefaults(deal.GetInstLocator(), deal.GetSide() == 1 ? 1 : 2, m_sessionKey);
}

void CZentryManualSpreadDealDlg::ApplyAttributeDefaults(CDealRecord& deal)
{
    Zentry::ManualDeals::ApplyManualDealAttributeDefaults(deal, m_sessionKey, this);
}

void CZentryManualSpreadDealDlg::SaveAttributeDefaults(const CDealRecord& deal)
{
    Zentry::ManualDeals::SaveManualDealAttributeDefaults(deal, m_sessionKey, *this);
}

// The summary.

CSpreadDealConfirmPage::CSpreadDealConfirmPage(const CClientTradingDB& database, const CDealRecord& first,
                                               const CDealRecord& second)
    : gui::CPropertyPage(kTemplateId), m_database(database), m_firstDeal(first), m_secondDeal(second),
      m_first(database), m_second(database)
{
}

bool CSpreadDealConfirmPage::OnInitDialog()
{
    SubclassDlgItem(kFirstListId, m_first);
    SubclassDlgItem(kSecondListId, m_second);
    gui::CPropertyPage::OnInitDialog();
    gui::SetWindowTextOf(GetDlgItem(kFirstLabelId), LocatorName(m_database, m_firstDeal.GetInstLocator()));
    gui::SetWindowTextOf(GetDlgItem(kSecondLabelId), LocatorName(m_database, m_secondDeal.GetInstLocator()));
    for (CDealInvestigateListCtrl* list : {&m_first, &m_second})
        list->SetExtendedStyle(list->GetExtendedStyle() | gui::LVS_EX_FULLROWSELECT | gui::LVS_EX_GRIDLINES);
    return true;
}

void CSpreadDealConfirmPage::SetButtons()
{
    if (gui::CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(gui::PSWIZB_BACK | (gui::IsDlgButtonChecked(this, kReviewedId) == 1
                                                        ? gui::PSWIZB_FINISH
                                                        : gui::PSWIZB_DISABLEDFINISH));
}

bool CSpreadDealConfirmPage::OnSetActive()
{
    m_first.DeleteAllItems();
    m_second.DeleteAllItems();
    m_first.Fill(&m_firstDeal, nullptr, kSummaryFields);
    m_second.Fill(&m_secondDeal, nullptr, kSummaryFields);
    SetButtons();
    return true;
}

bool CSpreadDealConfirmPage::OnKillActive()
{
    gui::CheckDlgButton(this, kReviewedId, 0);
    return true;
}

bool CSpreadDealConfirmPage::OnCommand(int id, int code)
{
    if (id == kReviewedId)
    {
        SetButtons();
        return true;
    }
    return gui::CPropertyPage::OnCommand(id, code);
}

namespace Zentry::ManualDeals
{
// The legs.

CManualSpreadDeal::CInterPeriodDealLegs::CInterPeriodDealLegs(Zentry::ServerConnection::COrdoSession* session,
                                                              const CInstLocator& spread,
                                                              const CClientTradingDB& database, int32_t side)
    : m_database(database)
{
    std::list<CInstLocator> legs;
    CommonManualDealUtils::SpreadLegLocators(spread, legs);
    const CSystemTime now = database.GetServerTime();
    for (const CInstLocator& locator : legs)
    {
        CLeg leg;
        leg.deal = std::make_unique<CDealRecord>();
        uint32_t lockMask = 0;
        PrefillManualDeal(session, database, locator, *leg.deal, side, lockMask, true);
        // A leg is found by its locator, whatever the pre-fill managed, and
        // the legs stand on opposite sides even where a default side is set.
        leg.deal->SetInstLocator(locator);
        leg.deal->SetSide(side);
        leg.lockMask = lockMask | Model::LockAttributesReadOnlyKept;
        leg.deal->SetChangeKind(DealChangeInsert);
        leg.deal->SetFlags(kSpreadManualDealFlag, 0);
        leg.deal->SetDealTime(now);
        m_legs.push_back(std::move(leg));
        side = side == 1 ? 2 : 1;
    }
}

CManualSpreadDeal::CLeg* CManualSpreadDeal::CInterPeriodDealLegs::Find(const CInstLocator& locator)
{
    for (CLeg& leg : m_legs)
        if (leg.deal && SameLocator(leg.deal->GetInstLocator(), locator))
            return &leg;
    return nullptr;
}

bool CManualSpreadDeal::CInterPeriodDealLegs::StoreLeg(const CDealRecord& deal, uint32_t options)
{
    CLeg* leg = Find(deal.GetInstLocator());
    if (!leg)
        return false;
    *leg->deal = deal;
    leg->options = options;
    const size_t index = static_cast<size_t>(leg - m_legs.data());
    const size_t other = index == 0 ? 1 : index - 1;
    if (other < m_legs.size() && other != index)
    {
        CDealRecord& twin = *m_legs[other].deal;
        twin.GetInitiator() = deal.GetInitiator();
        twin.SetSide(deal.GetSide() == 1 ? 2 : 1);
        twin.SetDealTime(deal.GetDealTime());
        if (!m_counterpartyMirrored)
            twin.GetAggressor() = deal.GetAggressor();
    }
    m_counterpartyMirrored = true;
    return true;
}

bool CManualSpreadDeal::CInterPeriodDealLegs::LoadLeg(const CInstLocator& locator, CDealRecord& deal)
{
    CLeg* leg = Find(locator);
    if (!leg)
        return false;
    deal = *leg->deal;
    return true;
}

// The wizard.

CManualSpreadDeal::~CManualSpreadDeal() = default;

bool CManualSpreadDeal::Start(Zentry::ServerConnection::COrdoCollection& sessions, int32_t sessionKey, int32_t side,
                              void* parent)
{
    // Building the legs may show a box (stored defaults that no longer
    // apply), in whose loop the account may go, and even log in again under
    // the same key: the legs were built over the session found here.
    const Zentry::ServerConnection::COrdoSessionHandle started(sessions.FindSession(CSessionLocator(sessionKey)));
    BuildLegs(started.Get(), side);
    if (!Zentry::ServerConnection::GetOrTellGone(started, parent))
        return false;
    return RunWizard(sessions, sessionKey, started, true, parent);
}

void CManualSpreadDeal::BuildLegs(Zentry::ServerConnection::COrdoSession* session, int32_t side)
{
    if (!m_legs)
        m_legs = std::make_unique<CInterPeriodDealLegs>(session, m_spread, m_database, side);
}

bool CManualSpreadDeal::RunWizard(Zentry::ServerConnection::COrdoCollection& sessions, int32_t sessionKey,
                                  const Zentry::ServerConnection::COrdoSessionHandle& started, bool firstRun,
                                  void* parent)
{
    for (;;)
    {
        std::vector<CLeg>& legs = m_legs->GetLegs();
        if (legs.empty())
            return false;
        gui::CPropertySheet sheet(L"", static_cast<QWidget*>(parent));
        CModalDealConfirmation confirmation;
        std::vector<std::unique_ptr<gui::CPropertyPage>> pages;
        const bool swap = CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().GetSwapPriceQty();
        for (CLeg& leg : legs)
        {
            if (!firstRun)
                leg.lockMask = (leg.lockMask & ~(Model::LockEmptyPrice | Model::LockUseDefaultSide)) |
                               Model::LockKeepDealTime;
            Model::CInputs inputs;
            inputs.mode = Model::ModeAdd;
            inputs.database = const_cast<CClientTradingDB*>(&m_database);
            inputs.prior = leg.deal.get();
            inputs.target = leg.deal.get();
            inputs.lockMask = leg.lockMask | Model::LockInstrument;
            inputs.swapPriceQuantity = swap;
            inputs.options = firstRun ? 0 : leg.options;
            inputs.showAdvancedOptions = true;
            inputs.initialCrossing = 0;
            inputs.sessionKey = sessionKey;
            auto page = std::make_unique<CZentryManualSpreadDealDlg>(inputs, confirmation, *m_legs, sessionKey);
            page->setWindowTitle(QString::fromStdWString(
                Formatted(L"Spread Deal - Leg: %s", LocatorName(m_database, leg.deal->GetInstLocator()))));
            sheet.AddPage(page.get());
            pages.push_back(std::move(page));
        }
        if (legs.size() == 2)
        {
            auto summary = std::make_unique<CSpreadDealConfirmPage>(m_database, *legs[0].deal, *legs[1].deal);
            summary->setWindowTitle(
                QString::fromStdWString(Formatted(L"Spread Deal Summary - %s", LocatorName(m_database, m_spread))));
            sheet.AddPage(summary.get());
            pages.push_back(std::move(summary));
        }
        int result = gui::IDCANCEL;
        {
            CWndOrdoNotifier notifier(sessions, sessionKey, &sheet);
            result = sheet.DoModal();
        }
        if (result != gui::ID_WIZFINISH)
        {
            // Closed with its session: the account's going is said, as on
            // Finish.
            if (!started)
                Zentry::ServerConnection::GetOrTellGone(started, parent);
            return false;
        }
        Zentry::ServerConnection::COrdoSession* session = Zentry::ServerConnection::GetOrTellGone(started, parent);
        if (!session)
            return false;
        std::wstring error;
        if (Send(session, error))
            return true;
        platform::MessageBox(error, L"", platform::MB_OK | platform::MB_ICONERROR, parent);
        // The account may have gone while the box was up: the legs were built
        // over its session, so they are not offered again.
        if (!Zentry::ServerConnection::GetOrTellGone(started, parent))
            return false;
        firstRun = false;
    }
}

bool CManualSpreadDeal::Send(Zentry::ServerConnection::COrdoSession* session, std::wstring& error)
{
    auto package = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord(kLabel));
    if (!session || !m_legs)
        return false;
    const uint32_t version = session->GetTradingDB().GetServerVersion().word;
    for (const CLeg& leg : m_legs->GetLegs())
        AddDealAction(*package, *leg.deal, leg.options, session->GetTradingDB(), version);
    return session->TryExecuteActions(std::move(package), error);
}
}
