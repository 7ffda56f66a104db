#include "trading/confirmation/DealConfirmFilterDlg.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QMetaObject>

#include <algorithm>

#include "packages/CompanyRecord.h"
#include "platform/gui/WaitCursor.h"
#include "platform/windowing/Prompter.h"
#include "session/ComsProgressPackage.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/ZentryInternalNotification.h"
#include "ui/lists/InstrumentTreeServices.h"
#include "ui/lists/KXTreeCtrl.h"

namespace
{
using Zentry::ServerConnection::COrdoSession;

constexpr int kSideButtons[] = {CDealConfirmFilterDlg::kBuyId, CDealConfirmFilterDlg::kSellId,
                                CDealConfirmFilterDlg::kEitherSideId};
constexpr int kRoleButtons[] = {CDealConfirmFilterDlg::kInitiatorId, CDealConfirmFilterDlg::kAggressorId,
                                CDealConfirmFilterDlg::kEitherRoleId};

// The button of a choice: 0 and 1 their own, any other value the last.
int ButtonOfChoice(const int (&buttons)[3], int32_t choice)
{
    return buttons[choice == 0 || choice == 1 ? choice : 2];
}

int32_t ChoiceOfButtons(QWidget* dialog, const int (&buttons)[3])
{
    for (int32_t choice = 0; choice < 2; ++choice)
        if (gui::IsDlgButtonChecked(dialog, buttons[choice]) == 1)
            return choice;
    return 2;
}

// The buttons of one choice form a group of their own: the dialog holds two.
QButtonGroup* GroupButtons(gui::CDialog& dialog, const int (&buttons)[3])
{
    auto* group = new QButtonGroup(&dialog);
    group->setExclusive(true);
    for (int id : buttons)
        if (auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id)))
            group->addButton(button, id);
    return group;
}
}

CDealConfirmFilterDlg::CValues CDealConfirmFilterDlg::CValues::FromSettings(const CDealConfirmSettings& settings)
{
    CValues values;
    values.instruments = settings.GetInstrumentFilter();
    values.companyId = settings.GetCompanyId();
    values.companyIsBroker = settings.GetCompanyIsBroker();
    values.traderId = settings.GetTraderId();
    values.tradedAs = settings.GetTradedAs();
    values.buySell = settings.GetBuySell();
    values.initAgg = settings.GetInitAgg();
    return values;
}

void CDealConfirmFilterDlg::CValues::ToSettings(CDealConfirmSettings& settings) const
{
    settings.SetInstrumentFilter(instruments);
    settings.SetCompanyId(companyId);
    settings.SetCompanyIsBroker(companyIsBroker);
    settings.SetTraderId(traderId);
    settings.SetTradedAs(tradedAs);
    settings.SetBuySell(buySell);
    settings.SetInitAgg(initAgg);
}

CDealConfirmFilterDlg::CDealConfirmFilterDlg(Zentry::ServerConnection::COrdoCollection& sessions, CValues& values,
                                             QWidget* parent, IInstrumentTreeServices* trees)
    : gui::CDialog(kTemplateId, parent), m_sessions(sessions), m_values(values), m_trees(trees)
{
    // The tree starts from the checked instruments of each connection; a
    // connection that chose none is checked whole.
    for (const auto& [connection, selection] : m_values.instruments)
        if (!selection.chosen.empty())
            m_checked[connection].assign(selection.chosen.begin(), selection.chosen.end());
    if (m_trees)
        m_pane = m_trees->MakeFilterPane(m_checked, 1);
    m_sessions.Subscribe(this);
}

CDealConfirmFilterDlg::~CDealConfirmFilterDlg()
{
    m_sessions.Unsubscribe(this);
    if (m_pane)
        m_pane->Clear();
}

COrdoSession* CDealConfirmFilterDlg::FirstSession() const
{
    const auto& sessions = m_sessions.GetSessions();
    return sessions.empty() ? nullptr : sessions.begin()->second;
}

bool CDealConfirmFilterDlg::OnInitDialog()
{
    SubclassDlgItem(kCompanyId, m_companies.GetComboBox());
    SubclassDlgItem(kTraderId, m_traders);
    if (m_pane)
        SubclassDlgItem(kTreeId, m_pane->GetTree());
    gui::CDialog::OnInitDialog();

    if (m_pane)
    {
        if (m_trees->CreateImageList(m_images))
            m_pane->Init(&m_images, kTreeStyleFlags, 0);
        else
            m_pane->Init(nullptr, kTreeStyleFlags, 0);
    }
    m_sides = GroupButtons(*this, kSideButtons);
    m_roles = GroupButtons(*this, kRoleButtons);
    gui::CheckDlgButton(this, ButtonOfChoice(kSideButtons, m_values.buySell), 1);
    gui::CheckDlgButton(this, ButtonOfChoice(kRoleButtons, m_values.initAgg), 1);
    Refresh();
    return true;
}

void CDealConfirmFilterDlg::Refresh()
{
    if (!IsWindowCreated())
        return;
    // Once filled, the lists keep the user's present choice.
    const int32_t company = m_filled ? m_companies.GetSelectedId() : m_values.companyId;
    const int32_t trader = m_filled ? m_traders.GetSelectedId() : m_values.traderId;
    setUpdatesEnabled(false);
    m_companies.Fill(m_sessions, company);
    FillTraders(trader);
    m_filled = true;
    EnableSideAndRole();
    if (m_pane)
    {
        m_pane->Populate(m_sessions, std::wstring());
        m_pane->ApplyCheckState();
    }
    setUpdatesEnabled(true);
    repaint();
}

void CDealConfirmFilterDlg::FillTraders(int32_t wantedId)
{
    m_traders.Fill(m_sessions, m_companies.GetSelectedCompany(FirstSession()), wantedId);
}

void CDealConfirmFilterDlg::EnableSideAndRole()
{
    const bool company = m_companies.GetSelectedId() != 0;
    for (const int (*buttons)[3] : {&kSideButtons, &kRoleButtons})
        for (int id : *buttons)
            if (QWidget* button = GetDlgItem(id))
                button->setEnabled(company);
}

bool CDealConfirmFilterDlg::OnCommand(int id, int code)
{
    if (id == kCompanyId && code == gui::CBN_SELCHANGE)
    {
        FillTraders(m_traders.GetSelectedId());
        EnableSideAndRole();
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}

void CDealConfirmFilterDlg::RefreshLater()
{
    // A session that ends is still in the collection while it is announced:
    // the lists are rebuilt once the announcement is over.
    QMetaObject::invokeMethod(this, [this] { Refresh(); }, Qt::QueuedConnection);
}

bool CDealConfirmFilterDlg::OnConnectionProgress(const CComsProgressPackage& progress)
{
    const int32_t code = progress.GetProgressCode();
    if (IsWindowCreated() &&
        (code == CComsProgressPackage::SessionStarted || code == CComsProgressPackage::SessionRemoved))
        RefreshLater();
    return true;
}

bool CDealConfirmFilterDlg::OnInternalNotification(COrdoSession&, const CZentryInternalNotification& notification)
{
    if (IsWindowCreated() && notification.GetNotificationType() == CZentryInternalNotification::StaticDataChanged)
        RefreshLater();
    return true;
}

void CDealConfirmFilterDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    if (m_pane)
    {
        gui::CWaitCursor wait;
        IInstrumentFilterPane::CStore checked;
        IInstrumentFilterPane::CStore unchecked;
        m_pane->CollectAll(checked, IInstrumentTreeServices::kVisitChecked);
        m_pane->CollectAll(unchecked, IInstrumentTreeServices::kVisitUnchecked);
        // No instrument ticked filters by none: the user is told so before
        // it is taken, and may go back to the tree.
        const auto ticked = [](const IInstrumentFilterPane::CStore& store) {
            return std::any_of(store.begin(), store.end(), [](const auto& entry) { return !entry.second.empty(); });
        };
        if (!ticked(checked) && ticked(unchecked) &&
            platform::MessageBox(kNothingTickedText, L"Deal Confirmation Filter",
                                 platform::MB_OKCANCEL | platform::MB_ICONINFORMATION, this) != gui::IDOK)
            return;
        m_values.instruments.clear();
        for (const auto& [connection, list] : checked)
            m_values.instruments[connection].chosen.insert(list.begin(), list.end());
        for (const auto& [connection, list] : unchecked)
            m_values.instruments[connection].unchecked.insert(list.begin(), list.end());
    }
    const CCompanyRecord* company = m_companies.GetSelectedCompany(FirstSession());
    m_values.companyId = m_companies.GetSelectedId();
    m_values.companyIsBroker = company && (company->GetFlags() & kBrokerCompanyFlag) != 0;
    m_values.traderId = company ? m_traders.GetSelectedId() : 0;
    m_values.buySell = ChoiceOfButtons(this, kSideButtons);
    m_values.initAgg = ChoiceOfButtons(this, kRoleButtons);
    EndDialog(gui::IDOK);
}

void CDealConfirmFilterDlg::OnDestroy()
{
    if (m_pane)
        m_pane->Clear();
    gui::CDialog::OnDestroy();
}
