#include "trading/ordermgmt/OrderTrackingFiltersDlg.h"

#include "platform/text/OleDateTime.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "ui/dialogs/SelectInstGroupDlg.h"

#include <array>
#include <utility>

namespace
{
// The period combo's entries in their order.
constexpr std::array<std::pair<const wchar_t*, int32_t>, 5> kTrackingPeriods{{
    {L"All Available", COrderTrackingFilter::kAllAvailable},
    {L"The Past 7 Days", COrderTrackingFilter::kPast7Days},
    {L"This Week", COrderTrackingFilter::kThisWeek},
    {L"This Month", COrderTrackingFilter::kThisMonth},
    {L"Last Month", COrderTrackingFilter::kLastMonth},
}};

// Which check box shows which state bits: at start a box is checked when its
// bits meet the mask, at OK it adds all of them.
struct CTrackingStateBox
{
    int id;
    uint32_t shownBy;
    uint32_t adds;
};
constexpr std::array<CTrackingStateBox, 7> kTrackingStateBoxes{{
    {COrderTrackingFiltersDlg::kInsertedId, 0x1, 0x1},
    {COrderTrackingFiltersDlg::kUpdatedId, 0x2, 0x2},
    {COrderTrackingFiltersDlg::kPartiallyDealtId, 0x4, 0xC},
    {COrderTrackingFiltersDlg::kDealtId, 0x40, 0x40},
    {COrderTrackingFiltersDlg::kCancelledId, 0x80, 0x80},
    {COrderTrackingFiltersDlg::kFillDroppedId, 0x100, 0x100},
    {COrderTrackingFiltersDlg::kExpiredId, 0x10, 0x610},
}};

constexpr uint8_t kTraderUserType = 2;
constexpr uint8_t kTraderReadOnlyUserType = 6;
constexpr uint32_t kTrackCompanyPermission = 16;
constexpr uint8_t kCompanyKindTest = 0x1;

// Puts "<All>" (item data 0) first; selects the entry found before it was
// put there (index selected, -1 for none), else "<All>".
void InsertAllEntry(gui::CComboBox& combo, int selected)
{
    combo.InsertString(0, COrderTrackingFiltersDlg::kAllText);
    combo.SetItemData(0, 0);
    combo.SetCurSel(selected < 0 ? 0 : selected + 1);
}

void ShowTrackingDate(gui::CDateTimeCtrl& picker, double date)
{
    SYSTEMTIME fields{};
    if (platform::VariantTimeToSystemTime(date, fields))
        picker.SetTime(fields);
}
} // namespace

COrderTrackingFiltersDlg::COrderTrackingFiltersDlg(QWidget* parent,
                                                   const Zentry::ServerConnection::COrdoCollection& sessions,
                                                   int32_t serverId, const COrderTrackingFilter& filter,
                                                   const IKitSessionMap& kitSessions, IInstrumentTreeServices& trees) :
    gui::CDialog(kTemplateId, parent),
    m_sessions(sessions),
    m_serverId(serverId),
    m_filter(filter),
    m_kitSessions(kitSessions),
    m_trees(trees)
{
}

Zentry::ServerConnection::COrdoSession* COrderTrackingFiltersDlg::FindSession() const
{
    return m_sessions.FindSession(CSessionLocator(m_serverId));
}

bool COrderTrackingFiltersDlg::OnInitDialog()
{
    SubclassDlgItem(kCompanyId, m_companies);
    SubclassDlgItem(kTraderId, m_traders);
    SubclassDlgItem(kPeriodId, m_periods);
    SubclassDlgItem(kFromId, m_fromPicker);
    SubclassDlgItem(kToId, m_toPicker);
    gui::CDialog::OnInitDialog();
    m_fromPicker.SetFormat(L"dd-MMM-yyyy");
    m_toPicker.SetFormat(L"dd-MMM-yyyy");

    for (const auto& [text, kind] : kTrackingPeriods)
        m_periods.SetItemData(m_periods.AddString(text), kind);
    if (m_filter.periodKind < COrderTrackingFilter::kDateRange ||
        m_filter.periodKind > COrderTrackingFilter::kAllAvailable)
        m_filter.periodKind = COrderTrackingFilter::kAllAvailable;
    const bool range = m_filter.periodKind == COrderTrackingFilter::kDateRange;
    // Kinds 1 to 4 are entries 1 to 4; the range and "All Available" entry 0.
    m_periods.SetCurSel(range || m_filter.periodKind == COrderTrackingFilter::kAllAvailable ? 0 : m_filter.periodKind);
    gui::CheckDlgButton(this, kRangeRadioId, range ? 1 : 0);
    gui::CheckDlgButton(this, kPeriodRadioId, range ? 0 : 1);

    FillCompanies();
    FillTraders();
    ShowGroupName();
    ApplyRadioState();
    for (const CTrackingStateBox& box : kTrackingStateBoxes)
        gui::CheckDlgButton(this, box.id, (m_filter.stateMask & box.shownBy) != 0 ? 1 : 0);
    return true;
}

void COrderTrackingFiltersDlg::FillCompanies()
{
    m_companies.ResetContent();
    int selected = -1;
    if (const auto* session = FindSession())
    {
        const CClientTradingDB& database = session->GetTradingDB();
        const ICheckPermissions& permissions = database.GetPermissions();
        for (const auto& [id, company] : database.GetCompanies())
        {
            if (!company || (company->GetFlags() & 0x1) == 0 ||
                !permissions.HasCompanyPermission(company->GetCompanyId(), kCompanyKindTest, kTrackCompanyPermission))
                continue;
            const int index = m_companies.AddString(company->GetName());
            m_companies.SetItemData(index, company->GetCompanyId());
            if (company->GetCompanyId() == m_filter.company)
                selected = index;
        }
    }
    InsertAllEntry(m_companies, selected);
}

void COrderTrackingFiltersDlg::FillTraders()
{
    m_traders.ResetContent();
    const int company = m_companies.GetCurSel();
    const auto companyId = company < 0 ? 0 : static_cast<int32_t>(m_companies.GetItemData(company));
    int selected = -1;
    const auto* session = FindSession();
    if (session && companyId != 0)
    {
        for (const auto& [id, user] : session->GetTradingDB().GetUsers())
        {
            if (!user || user->GetCompanyId() != companyId ||
                (user->GetUserType() != kTraderUserType && user->GetUserType() != kTraderReadOnlyUserType))
                continue;
            const int index = m_traders.AddString(user->GetUserName());
            m_traders.SetItemData(index, user->GetUserId());
            if (user->GetUserId() == m_filter.trader)
                selected = index;
        }
    }
    InsertAllEntry(m_traders, selected);
}

void COrderTrackingFiltersDlg::ShowGroupName()
{
    std::wstring name = kAllInstrumentsText;
    const auto* session = FindSession();
    const CInstCollection* instruments = session ? session->GetInstCollection() : nullptr;
    if (instruments && !(m_filter.instrumentGroup == GUID{}))
        if (const auto* group = instruments->GetInstrumentGroups().FindGroup(m_filter.instrumentGroup);
            group && !group->GetName().empty())
            name = group->GetName();
    gui::SetWindowTextOf(GetDlgItem(kGroupNameId), name);
}

void COrderTrackingFiltersDlg::ApplyRadioState()
{
    const bool range = gui::IsDlgButtonChecked(this, kRangeRadioId) == 1;
    m_fromPicker.setEnabled(range);
    m_toPicker.setEnabled(range);
    m_periods.setEnabled(!range);
    if (range)
    {
        m_filter.periodKind = COrderTrackingFilter::kDateRange;
        ShowDates();
    }
    else
        OnPeriodChange();
}

void COrderTrackingFiltersDlg::OnPeriodChange()
{
    const int selected = m_periods.GetCurSel();
    m_filter.periodKind = static_cast<int32_t>(m_periods.GetItemData(selected < 0 ? 0 : selected));
    m_filter.ComputeDateRange();
    ShowDates();
}

void COrderTrackingFiltersDlg::ShowDates()
{
    // The to picker shows the last day included.
    ShowTrackingDate(m_fromPicker, m_filter.from);
    ShowTrackingDate(m_toPicker, m_filter.to - 1.0);
}

void COrderTrackingFiltersDlg::ChooseInstrumentGroup()
{
    CSelectInstGroupDlg chooser(this, m_kitSessions, m_trees, m_serverId, m_filter.instrumentGroup);
    if (chooser.DoModal() != gui::IDOK)
        return;
    m_filter.instrumentGroup = chooser.GetGroupKey();
    ShowGroupName();
}

bool COrderTrackingFiltersDlg::OnCommand(int id, int code)
{
    if ((id == kPeriodRadioId || id == kRangeRadioId) && code == gui::BN_CLICKED)
        ApplyRadioState();
    else if (id == kPeriodId && code == gui::CBN_SELCHANGE)
        OnPeriodChange();
    else if (id == kCompanyId && code == gui::CBN_SELCHANGE)
        FillTraders();
    else if (id == kChooseGroupId && code == gui::BN_CLICKED)
        ChooseInstrumentGroup();
    else
        return gui::CDialog::OnCommand(id, code);
    return true;
}

void COrderTrackingFiltersDlg::OnOK()
{
    uint32_t mask = 0;
    for (const CTrackingStateBox& box : kTrackingStateBoxes)
        if (gui::IsDlgButtonChecked(this, box.id) == 1)
            mask |= box.adds;
    m_filter.stateMask = mask;
    const int company = m_companies.GetCurSel();
    m_filter.company = company < 0 ? 0 : static_cast<int32_t>(m_companies.GetItemData(company));
    const int trader = m_traders.GetCurSel();
    m_filter.trader = trader < 0 ? 0 : static_cast<int32_t>(m_traders.GetItemData(trader));
    if (m_filter.periodKind == COrderTrackingFilter::kDateRange)
    {
        SYSTEMTIME first{};
        SYSTEMTIME last{};
        double from = m_filter.from;
        double to = m_filter.to - 1.0;
        if (m_fromPicker.GetTime(first))
            platform::SystemTimeToVariantTime(first, from);
        if (m_toPicker.GetTime(last))
            platform::SystemTimeToVariantTime(last, to);
        if (from > to)
            std::swap(from, to);
        m_filter.from = from;
        m_filter.to = to + 1.0;
    }
    EndDialog(gui::IDOK);
}
