#include "features/ordermgmt/MassOrderEntrySelectionDlg.h"

#include "grid/interests/InterestContext.h"
#include "packages/EngineInstanceRecord.h"
#include "packages/ServerInfoRecord.h"
#include "platform/gui/QtText.h"
#include "platform/windowing/Prompter.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <cwchar>

using Zentry::ServerConnection::COrdoSession;

CMassOrderEntrySelectionDlg::CMassOrderEntrySelectionDlg(CInterestContext& context, QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_context(context), m_chooser(context.Sessions, false, -1)
{
}

std::optional<uint32_t> CMassOrderEntrySelectionDlg::ReadRowCount(const std::wstring& text)
{
    size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-'))
        negative = text[at++] == L'-';
    if (at == text.size())
        return std::nullopt;
    uint64_t value = 0;
    for (; at < text.size(); ++at)
    {
        if (text[at] < L'0' || text[at] > L'9')
            return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(text[at] - L'0');
        if (value > UINT32_MAX)
            return std::nullopt;
    }
    const auto number = static_cast<uint32_t>(value);
    return negative ? static_cast<uint32_t>(0u - number) : number;
}

bool CMassOrderEntrySelectionDlg::IsServerVersionUsable(uint32_t version) noexcept
{
    return ((version >> 16) & 0xFF) >= kMinServerMinor;
}

bool CMassOrderEntrySelectionDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    m_chooser.SetListener(static_cast<CAbstractInstSelectionDlg::IListener*>(this));
    m_chooser.CreateNested(this, GetDlgItem(kChooserPlace));
    if (m_context.Sessions)
    {
        for (const auto& [id, session] : m_context.Sessions->GetSessions())
            if (session && !IsServerVersionUsable(session->GetTradingDB().GetServerInfo().GetServerVersion()))
                m_chooser.RemoveSession(id);
        m_follower = std::make_unique<CInstSelectionFollower>(
            *m_context.Sessions, [this](int32_t id) { m_chooser.RefreshSession(id); },
            [](const COrdoSession& session) {
                return IsServerVersionUsable(session.GetTradingDB().GetServerInfo().GetServerVersion());
            });
    }
    SubclassDlgItem(kRowsSpin, m_spin);
    m_spin.SetBuddy(GetDlgItem(kRowsEdit));
    m_spin.SetRange32(static_cast<int>(kMinRows), static_cast<int>(kMaxRows));
    SubclassDlgItem(kSelectionList, m_list);
    gui::LVCOLUMN instrument;
    instrument.mask = gui::LVCF_TEXT | gui::LVCF_WIDTH;
    instrument.text = L"Instrument";
    instrument.cx = 200;
    m_list.InsertColumn(0, instrument);
    gui::LVCOLUMN rows = instrument;
    rows.text = L"Rows";
    rows.cx = 50;
    m_list.InsertColumn(1, rows);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | gui::LVS_EX_FULLROWSELECT);
    m_list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    QObject::connect(&m_list, &gui::CListCtrl::Notify, this, [this](const gui::NMHDR*) { EnableButtons(); });
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kRowsEdit)))
        edit->setText(QStringLiteral("1"));
    OnSelectionChanged(false, false);
    Refill();
    m_chooser.GetTree().setFocus();
    return false;
}

bool CMassOrderEntrySelectionDlg::OnCommand(int id, int code)
{
    if (code == gui::BN_CLICKED && id == kAddButton)
    {
        OnAdd();
        return true;
    }
    if (code == gui::BN_CLICKED && id == kRemoveButton)
    {
        OnRemove();
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}

void CMassOrderEntrySelectionDlg::OnOK()
{
    if (!m_selections.empty())
        gui::CDialog::OnOK();
}

bool CMassOrderEntrySelectionDlg::CanAdd() const
{
    if (!m_chooser.IsSelectionValid())
        return false;
    COrdoSession* session = m_context.FindSession(m_chooser.GetSelectedSession());
    if (!session)
        return false;
    const CClientTradingDB& database = session->GetTradingDB();
    const CEngineId engine = database.GetInstCollection().GetEngineId(m_chooser.GetSelectedLocator());
    const CEngineInstanceRecord* instance = database.FindEngineInstance(engine);
    return instance && instance->GetEngineType() != kPriceFeedEngine;
}

void CMassOrderEntrySelectionDlg::OnSelectionChanged(bool valid, bool activated)
{
    m_addEnabled = valid && CanAdd();
    if (QWidget* add = GetDlgItem(kAddButton))
        add->setEnabled(m_addEnabled);
    if (m_addEnabled && activated)
        OnAdd();
}

void CMassOrderEntrySelectionDlg::OnAdd()
{
    if (!m_addEnabled && !CanAdd())
        return;
    std::wstring text;
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kRowsEdit)))
        text = gui::FromQString(edit->text());
    const std::optional<uint32_t> rows = ReadRowCount(text);
    if (!rows || *rows < kMinRows || *rows > kMaxRows)
    {
        wchar_t message[96];
        std::swprintf(message, 96, L"Please choose a number of rows between %d and %d", static_cast<int>(kMinRows),
                      static_cast<int>(kMaxRows));
        platform::MessageBox(message, kRowCountTitle, platform::MB_OK | platform::MB_ICONERROR, this);
        return;
    }
    MassOrderEntrySelection selection;
    selection.accountId = m_chooser.GetSelectedSession();
    selection.locator = m_chooser.GetSelectedLocator();
    selection.rows = static_cast<int32_t>(*rows);
    selection.firstPeriod = m_chooser.GetStartValue();
    selection.secondPeriod = m_chooser.GetEndValue();
    m_chooser.AdvancePeriods();
    AddSelection(selection);
}

void CMassOrderEntrySelectionDlg::AddSelection(const MassOrderEntrySelection& selection)
{
    m_selections.push_back(selection);
    Refill();
}

void CMassOrderEntrySelectionDlg::OnRemove()
{
    // Each list item carries the index of its selection: selections whose
    // accounts are not listed keep the positions apart.
    std::vector<size_t> gone;
    for (int item = m_list.GetNextItem(-1, gui::LVNI_SELECTED); item >= 0;
         item = m_list.GetNextItem(item, gui::LVNI_SELECTED))
        gone.push_back(static_cast<size_t>(m_list.GetItemData(item)));
    std::sort(gone.rbegin(), gone.rend());
    for (const size_t index : gone)
        if (index < m_selections.size())
            m_selections.erase(m_selections.begin() + static_cast<ptrdiff_t>(index));
    Refill();
}

void CMassOrderEntrySelectionDlg::Refill()
{
    m_list.DeleteAllItems();
    int item = 0;
    for (size_t index = 0; index < m_selections.size(); ++index)
    {
        const MassOrderEntrySelection& selection = m_selections[index];
        COrdoSession* session = m_context.FindSession(selection.accountId);
        if (!session)
            continue;
        std::wstring name;
        session->GetTradingDB().GetInstCollection().GetLocatorName(selection.locator, name);
        const int row = m_list.InsertItem(item++, name);
        m_list.SetItemText(row, 1, std::to_wstring(selection.rows));
        m_list.SetItemData(row, static_cast<intptr_t>(index));
    }
    EnableButtons();
}

void CMassOrderEntrySelectionDlg::EnableButtons()
{
    if (QWidget* remove = GetDlgItem(kRemoveButton))
        remove->setEnabled(m_list.GetSelectedCount() > 0);
    if (QWidget* ok = GetDlgItem(gui::IDOK))
        ok->setEnabled(!m_selections.empty());
}
