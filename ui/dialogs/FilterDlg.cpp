#include "ui/dialogs/FilterDlg.h"

#include <algorithm>
#include <cwctype>

#include <QListWidget>

#include "platform/windowing/Prompter.h"
#include "platform/gui/QtText.h"

namespace
{
constexpr int kCriterionRole = Qt::UserRole + 1;

enum ECriterion : size_t
{
    kPriceStatus = 0,
    kCompany = 1,
    kUser = 2,
    kTradingAgreement = 3,
    kAllOrNone = 4,
};

bool LessNoCase(const std::wstring& a, const std::wstring& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](wchar_t x, wchar_t y) { return std::towlower(x) < std::towlower(y); });
}
}

std::vector<CFilterValue> GetFilterCriterionValues(size_t criterion, const IKitSession* session)
{
    switch (criterion)
    {
    case kPriceStatus:
        return {{L"Firm", 1}, {L"Indicative", 2}, {L"Reference", 4}, {L"Withheld", 8}, {L"Stop Order", 16},
                {L"Take Profit", 32}};
    case kCompany:
    {
        std::vector<CFilterValue> values{{L"My Company", -1}, {L"Other Companies", -2}};
        if (session)
        {
            // Alphabetically, ignoring case; names that differ only in case
            // are different companies and each gets its line.
            std::vector<CKitIdName> companies = session->GetCompanies();
            std::stable_sort(companies.begin(), companies.end(),
                             [](const CKitIdName& a, const CKitIdName& b) { return LessNoCase(a.name, b.name); });
            for (const CKitIdName& company : companies)
                values.push_back({company.name, company.id});
        }
        return values;
    }
    case kUser:
    {
        std::vector<CFilterValue> values{{L"Me", -1}, {L"Other Users", -2}};
        if (session)
            for (const CKitIdName& user : session->GetUsers())
                values.push_back({user.name, user.id});
        return values;
    }
    case kTradingAgreement: return {{L"Good", 1}, {L"Bad", 0}};
    case kAllOrNone: return {{L"All or None", 1}, {L"Non-All or None", 0}};
    default: return {};
    }
}

bool FilterItemContains(IBaseFilterItem& item, size_t criterion, int32_t value)
{
    switch (criterion)
    {
    case kPriceStatus:
        if (auto* status = dynamic_cast<IPriceStatusFilterItem*>(&item))
            return status->HasStatus(static_cast<uint32_t>(value));
        return false;
    case kCompany:
    case kUser:
        if (auto* ids = dynamic_cast<IIDFilterItem*>(&item))
            return ids->Contains(value);
        return false;
    default:
        if (auto* flags = dynamic_cast<ITwoFlagFilterItem*>(&item))
            return flags->Contains(value != 0);
        return false;
    }
}

void ApplyFilterValue(IBaseFilterItem& item, size_t criterion, int32_t value, int check)
{
    if (check != 0 && check != 1)
        return;
    const bool contains = FilterItemContains(item, criterion, value);
    if ((check == 1) == contains)
        return;
    switch (criterion)
    {
    case kPriceStatus:
        if (auto* status = dynamic_cast<IPriceStatusFilterItem*>(&item))
            check == 1 ? status->AddStatus(static_cast<uint32_t>(value)) : status->RemoveStatus(static_cast<uint32_t>(value));
        break;
    case kCompany:
    case kUser:
        if (auto* ids = dynamic_cast<IIDFilterItem*>(&item))
            check == 1 ? ids->AddId(value) : ids->RemoveId(value);
        break;
    default:
        if (auto* flags = dynamic_cast<ITwoFlagFilterItem*>(&item))
            check == 1 ? flags->Add(value != 0) : flags->Remove(value != 0);
        break;
    }
}

CFilterDlg::CFilterDlg(IZqFilter& filter, bool full, const int32_t* accountId, const IKitSessionMap& sessions,
                       QWidget* parent)
    : gui::CDialog(kTemplateId, parent),
      m_target(filter),
      m_working(filter.Clone()),
      m_full(full),
      m_accountId(accountId),
      m_sessions(sessions)
{
}

QListWidget* CFilterDlg::GetCriteriaList() const { return qobject_cast<QListWidget*>(GetDlgItem(kCriteriaId)); }

void CFilterDlg::DoDataExchange(gui::CDataExchange& dx) { gui::DDX_Text(dx, kNameId, m_name); }

bool CFilterDlg::OnInitDialog()
{
    SubclassDlgItem(kValuesId, m_values);
    m_name = m_working->GetName();
    if (QListWidget* criteria = GetCriteriaList())
    {
        const std::vector<size_t> shown = m_full ? std::vector<size_t>{0, 1, 2, 3, 4} : std::vector<size_t>{1, 2};
        for (size_t index : shown)
            if (IBaseFilterItem* item = m_working->GetItem(index))
            {
                auto* line = new QListWidgetItem(gui::ToQString(item->GetName()), criteria);
                line->setData(kCriterionRole, static_cast<int>(index));
            }
        const QSignalBlocker quiet(criteria);
        criteria->setCurrentRow(0);
    }
    FillValues();
    gui::CDialog::OnInitDialog();
    return true;
}

int CFilterDlg::SelectedCriterion() const
{
    QListWidget* criteria = GetCriteriaList();
    const QListWidgetItem* line = criteria ? criteria->currentItem() : nullptr;
    return line ? line->data(kCriterionRole).toInt() : -1;
}

void CFilterDlg::FillValues()
{
    m_values.ResetContent();
    const int criterion = SelectedCriterion();
    IBaseFilterItem* item = criterion >= 0 ? m_working->GetItem(static_cast<size_t>(criterion)) : nullptr;
    if (!item)
        return;
    const IKitSession* session = m_accountId ? m_sessions.FindSession(*m_accountId) : nullptr;
    for (const CFilterValue& value : GetFilterCriterionValues(static_cast<size_t>(criterion), session))
        m_values.AddItem(value.text, value.value,
                         FilterItemContains(*item, static_cast<size_t>(criterion), value.value) ? 1 : 0);
}

void CFilterDlg::WriteValuesBack()
{
    const int criterion = SelectedCriterion();
    IBaseFilterItem* item = criterion >= 0 ? m_working->GetItem(static_cast<size_t>(criterion)) : nullptr;
    if (!item)
        return;
    for (int line = 0; line < m_values.GetCount(); ++line)
        ApplyFilterValue(*item, static_cast<size_t>(criterion), static_cast<int32_t>(m_values.GetItemData(line)),
                         m_values.GetCheck(line));
}

bool CFilterDlg::OnCommand(int id, int code)
{
    if (id == kCriteriaId && code == gui::LBN_SELCHANGE)
    {
        FillValues();
        return true;
    }
    if (id == kValuesId && code == gui::CLBN_CHKCHANGE)
    {
        WriteValuesBack();
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}

void CFilterDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    const size_t first = m_name.find_first_not_of(L" \t");
    m_name = first == std::wstring::npos ? std::wstring() : m_name.substr(first, m_name.find_last_not_of(L" \t") - first + 1);
    if (m_name.empty())
    {
        platform::MessageBox(L"You must specify a name for the filter.", L"Error", platform::MB_ICONERROR, this);
        return;
    }
    m_working->SetName(m_name);
    m_target.Assign(*m_working);
    EndDialog(gui::IDOK);
}
