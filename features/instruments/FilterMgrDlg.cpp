#include "features/instruments/FilterMgrDlg.h"

#include "foundation/Exception.h"
#include "grid/interests/FilterMan.h"
#include "platform/gui/QtText.h"
#include "platform/windowing/Prompter.h"
#include "ui/dialogs/FilterDlg.h"

namespace
{
constexpr uint32_t kDefaultStatuses[] = {1, 2, 4, 8, 16, 32};

int32_t AccountOf(const int32_t* account) { return account ? *account : 0; }
}

CFilterMgrDlg::CFilterMgrDlg(FilterMan& filters, const int32_t* account, int32_t selectedFilter,
                             const IKitSessionMap& sessions, QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_filters(filters), m_account(account), m_selected(selectedFilter),
      m_sessions(sessions)
{
}

void CFilterMgrDlg::AddDefaultFilterItems(ZqFilter& filter, bool connected)
{
    for (int32_t type : {CBaseFilterItem::kPriceStatus, CBaseFilterItem::kCompany, CBaseFilterItem::kUser,
                         CBaseFilterItem::kCredit, CBaseFilterItem::kAllOrNone})
    {
        if (!connected && (type == CBaseFilterItem::kCompany || type == CBaseFilterItem::kUser))
            continue;
        if (!filter.GetItem(type))
            filter.SetItem(type, ZqFilter::CreateItem(type));
    }
    if (auto* status = dynamic_cast<IPriceStatusFilterItem*>(filter.GetItem(size_t{0})))
        for (uint32_t bits : kDefaultStatuses)
            status->AddStatus(bits);
    for (size_t index : {size_t{1}, size_t{2}})
        if (auto* ids = dynamic_cast<IIDFilterItem*>(filter.GetItem(index)))
        {
            ids->AddId(CIDFilterItem::kOwnId);
            ids->AddId(CIDFilterItem::kOtherId);
        }
    for (size_t index : {size_t{3}, size_t{4}})
        if (auto* flags = dynamic_cast<ITwoFlagFilterItem*>(filter.GetItem(index)))
        {
            flags->Add(true);
            flags->Add(false);
        }
}

bool CFilterMgrDlg::OnInitDialog()
{
    SubclassDlgItem(kFilterList, m_list);
    gui::CDialog::OnInitDialog();
    FillList();
    return true;
}

void CFilterMgrDlg::FillList()
{
    m_list.ResetContent();
    const int32_t account = AccountOf(m_account);
    m_filters.ForEachFilter([&](int32_t id, ZqFilter& filter) {
        // A filter of account 0 or less belongs to every account.
        if (filter.GetAccountKey() != account && filter.GetAccountKey() > 0)
            return;
        const int index = m_list.AddString(filter.GetName());
        if (index >= 0)
            m_list.SetItemData(index, id);
    });
    int selected = -1;
    for (int index = 0; index < m_list.GetCount(); ++index)
        if (m_list.GetItemData(index) == m_selected)
            selected = index;
    m_list.SetCurSel(selected);
    ShowSelection();
}

void CFilterMgrDlg::ShowSelection()
{
    const ZqFilter* filter = m_selected > 0 ? m_filters.FindFilter(m_selected) : nullptr;
    gui::SetWindowTextOf(GetDlgItem(kFilterName), filter ? filter->GetName() : std::wstring());
    for (int id : {kEditButton, kRemoveButton})
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(m_selected > 0);
}

bool CFilterMgrDlg::OnCommand(int id, int code)
{
    switch (id)
    {
    case kFilterList:
        if (code != gui::LBN_SELCHANGE)
            return false;
        {
            const int index = m_list.GetCurSel();
            m_selected = index < 0 ? 0 : static_cast<int32_t>(m_list.GetItemData(index));
        }
        ShowSelection();
        return true;
    case kNewButton:
        if (code == gui::BN_CLICKED)
            OnNew();
        return code == gui::BN_CLICKED;
    case kEditButton:
        if (code == gui::BN_CLICKED)
            OnEdit();
        return code == gui::BN_CLICKED;
    case kRemoveButton:
        if (code == gui::BN_CLICKED)
            OnRemove();
        return code == gui::BN_CLICKED;
    default:
        return gui::CDialog::OnCommand(id, code);
    }
}

void CFilterMgrDlg::OnNew()
{
    // Said before the user builds a filter that could not be kept.
    if (!m_filters.HasIdLeft())
    {
        platform::MessageBox(GetExceptionMessage(XNoFilterIdLeft()), gui::FromQString(windowTitle()),
                             platform::MB_OK | platform::MB_ICONERROR, this);
        return;
    }
    const int32_t account = AccountOf(m_account);
    auto filter = std::make_unique<ZqFilter>(account);
    if (m_filters.GetMode())
        AddDefaultFilterItems(*filter, m_sessions.FindSession(account) != nullptr);
    CFilterDlg editor(*filter, m_filters.GetMode(), m_account, m_sessions, this);
    if (editor.DoModal() != gui::IDOK)
        return;
    m_selected = m_filters.AddFilter(std::move(filter));
    FillList();
}

void CFilterMgrDlg::OnEdit()
{
    const int index = m_list.GetCurSel();
    ZqFilter* filter = index < 0 ? nullptr : m_filters.FindFilter(static_cast<int32_t>(m_list.GetItemData(index)));
    if (!filter)
        return;
    ZqFilter copy(*filter);
    copy.SetAccountKey(filter->GetAccountKey());
    CFilterDlg editor(copy, m_filters.GetMode(), m_account, m_sessions, this);
    if (editor.DoModal() != gui::IDOK)
        return;
    *filter = copy;
    FillList();
}

void CFilterMgrDlg::OnRemove()
{
    const int index = m_list.GetCurSel();
    const int32_t id = index < 0 ? 0 : static_cast<int32_t>(m_list.GetItemData(index));
    const ZqFilter* filter = id > 0 ? m_filters.FindFilter(id) : nullptr;
    if (!filter)
        return;
    std::wstring text = kRemoveText;
    text.replace(text.find(L"%s"), 2, filter->GetName());
    if (platform::MessageBox(text, kRemoveCaption, platform::MB_ICONWARNING | platform::MB_YESNO, this) !=
        platform::IDYES)
        return;
    m_filters.RemoveFilter(id);
    m_selected = 0;
    FillList();
}

int32_t CFilterMgrDlg::Run(FilterMan& filters, int32_t accountId, int32_t currentFilterId,
                           const IKitSessionMap& sessions, QWidget* parent)
{
    CFilterMgrDlg dialog(filters, &accountId, currentFilterId, sessions, parent);
    if (dialog.DoModal() == gui::IDOK)
        return dialog.GetSelectedFilter();
    // Cancel keeps the filter the object had, unless it was removed.
    return filters.FindFilter(currentFilterId) ? currentFilterId : 0;
}
