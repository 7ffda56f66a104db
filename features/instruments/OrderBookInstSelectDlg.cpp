#include "features/instruments/OrderBookInstSelectDlg.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cwctype>

#include "grid/interests/InterestContext.h"
#include "packages/CompanyRecord.h"
#include "packages/UserRecord.h"
#include "platform/text/Text.h"
#include "platform/windowing/Prompter.h"
#include "records/ZQRecord.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/SessionHandle.h"
#include "settings/GeneralSettings.h"
#include "settings/ToolsOptionsManager.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeBase.h"
#include "staticdata/instruments/InstrumentGroup.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

using Zentry::ServerConnection::COrdoSession;

namespace
{
constexpr uint8_t kBrokerType = 1;
constexpr uint8_t kAdministratorType = 5;
constexpr uint32_t kTradingCompanyFlag = 0x1;
constexpr uint32_t kLiveInstrumentFlag = 0x1;

bool IsBrokerDatabase(const CClientTradingDB& database)
{
    const uint8_t type = database.GetOwnUserRecord().GetUserType();
    return type == kBrokerType || type == kAdministratorType;
}

}

// ---------------------------------------------------------------------------
// The company combo.

bool COrderBookCompanyCombo::IncludeCompany(const CCompanyRecord& company, const CClientTradingDB& database) const
{
    return (company.GetFlags() & kTradingCompanyFlag) != 0 &&
           (IsBrokerDatabase(database) || company.GetCompanyId() == database.GetOwnCompanyId());
}

bool COrderBookCompanyCombo::IncludeOwnCompany(const CClientTradingDB&) const { return false; }

bool COrderBookCompanyCombo::OffersAllCompanies(const Zentry::ServerConnection::COrdoCollection& sessions) const
{
    if (!CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().GetShowAllCompaniesFilter())
        return false;
    for (const auto& [id, session] : sessions.GetSessions())
        if (!session || !IsBrokerDatabase(session->GetTradingDB()))
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// The pane.

COrderBookInstSelectDlg::COrderBookInstSelectDlg(CInterestContext* context)
    : CInstSelectDlg(context ? context->Sessions : nullptr, false, -1, kPaneTemplateId), m_context(context),
      m_searchArray(nsOrderBookInstSelect::MakeInstSearchArray())
{
    SetListener(this);
}

COrderBookInstSelectDlg::~COrderBookInstSelectDlg() { SetListener(static_cast<IInstSelectionPane::IListener*>(nullptr)); }

bool COrderBookInstSelectDlg::OnInitDialog()
{
    SubclassDlgItem(kCompanyId, m_companies.GetComboBox());
    SubclassDlgItem(kUserId, m_users);
    SubclassDlgItem(kPriceStateId, m_states);
    SubclassDlgItem(kSearchId, m_search);
    CInstSelectDlg::OnInitDialog();
    m_search.installEventFilter(this);
    GetTree().installEventFilter(this);
    // Mouse events reach a tree's viewport, not the tree itself.
    GetTree().viewport()->installEventFilter(this);
    return true;
}

void COrderBookInstSelectDlg::LayoutControls(int width, int height)
{
    QWidget* label = GetDlgItem(kLabelId);
    QWidget* find = GetDlgItem(kFindId);
    const int line = m_search.sizeHint().height();
    const int comboHeight = m_states.sizeHint().height();
    int x = 0;
    if (label)
    {
        label->setGeometry(0, 0, label->sizeHint().width(), line);
        x = label->width() + 4;
    }
    const int findWidth = find ? std::max(find->sizeHint().width(), 40) : 0;
    m_search.setGeometry(x, 0, std::max(width - x - findWidth - 4, 10), line);
    if (find)
        find->setGeometry(width - findWidth, 0, findWidth, line);
    const int combos = 3 * (comboHeight + 2);
    const int treeTop = line + 4;
    GetTree().setGeometry(0, treeTop, width, std::max(height - treeTop - combos, 10));
    int y = height - combos + 2;
    for (QWidget* combo : {static_cast<QWidget*>(&m_companies.GetComboBox()), static_cast<QWidget*>(&m_users),
                           static_cast<QWidget*>(&m_states)})
    {
        combo->setGeometry(0, y, width, comboHeight);
        y += comboHeight + 2;
    }
}

COrdoSession* COrderBookInstSelectDlg::FindAccountSession(int32_t accountId) const
{
    return m_context ? m_context->FindSession(accountId) : nullptr;
}

void COrderBookInstSelectDlg::SetFilters(int32_t companyId, int32_t userId, int32_t priceState)
{
    if (m_context && m_context->Sessions)
        m_companies.Fill(*m_context->Sessions, companyId);
    m_companyId = m_companies.GetSelectedId();
    FillUsers(userId);
    m_states.ResetContent();
    m_states.SetItemData(m_states.AddString(kAllPricesText), 0);
    for (const int32_t state : m_priceStates)
        m_states.SetItemData(m_states.AddString(GetPriceStateName(static_cast<uint32_t>(state))), state);
    m_states.SetCurSel(-1);
    for (int i = 0; i < m_states.GetCount(); ++i)
        if (m_states.GetItemData(i) == priceState)
            m_states.SetCurSel(i);
}

void COrderBookInstSelectDlg::FillUsers(int32_t wantedId)
{
    if (!m_context || !m_context->Sessions)
        return;
    m_users.Fill(*m_context->Sessions, m_companies.GetSelectedCompany(FindAccountSession(GetSelectedSession())),
                 wantedId);
}

void COrderBookInstSelectDlg::GetFilters(int32_t& companyId, int32_t& userId) const
{
    companyId = m_companyId;
    userId = m_users.GetSelectedId();
}

int32_t COrderBookInstSelectDlg::GetPriceState() const
{
    const int selected = m_states.GetCurSel();
    return selected < 0 ? -1 : static_cast<int32_t>(m_states.GetItemData(selected));
}

bool COrderBookInstSelectDlg::OnCommand(int id, int code)
{
    if (code == gui::CBN_SELCHANGE && id == kCompanyId)
    {
        m_companyId = m_companies.GetSelectedId();
        FillUsers(0);
        NotifyOwner();
        return true;
    }
    if (code == gui::CBN_SELCHANGE && (id == kUserId || id == kPriceStateId))
    {
        NotifyOwner();
        return true;
    }
    if (id == kFindId)
    {
        Find();
        return true;
    }
    return CInstSelectDlg::OnCommand(id, code);
}

void COrderBookInstSelectDlg::NotifyOwner()
{
    if (m_owner)
        m_owner->OnPaneChanged();
}

void COrderBookInstSelectDlg::OnSelectionChanged(bool)
{
    m_selectionChanged = true;
    NotifyOwner();
}

CInstLocator COrderBookInstSelectDlg::GetSelectedInstrumentLocator() const
{
    return IsLeafSelected() || GetSelectedLocator().GetInstrumentId() != 0 ? GetSelectedLocator() : CInstLocator();
}

bool COrderBookInstSelectDlg::SelectAccount(int32_t accountId)
{
    COrdoSession* session = FindAccountSession(accountId);
    return session && CInstSelectDlg::SelectGroup(accountId, -1);
}

bool COrderBookInstSelectDlg::SelectGroup(int32_t accountId, const GUID& group)
{
    COrdoSession* session = FindAccountSession(accountId);
    const InstrumentGroups::CInstrumentGroup* found =
        session ? session->GetTradingDB().GetInstCollection().GetInstrumentGroups().FindGroup(group) : nullptr;
    return found && CInstSelectDlg::SelectGroup(accountId, found->GetGroupId());
}

bool COrderBookInstSelectDlg::SelectInstrument(int32_t accountId, const CInstLocator& instrument)
{
    return CInstSelectDlg::SelectInstrument(accountId, instrument);
}

void COrderBookInstSelectDlg::AddSession(COrdoSession& session)
{
    // Through the pane's own overload: a session that connects later gets
    // its search data as the first sessions did.
    AddSession(session, -1, FillOptions());
}

bool COrderBookInstSelectDlg::AddSession(COrdoSession& session, int32_t startGroupId, uint32_t options)
{
    BuildSearchData(session);
    return CInstSelectDlg::AddSession(session, startGroupId, options);
}

bool COrderBookInstSelectDlg::RemoveSession(int32_t accountId)
{
    m_names.erase(accountId);
    m_searchArray.RemoveGroupsOf(CSessionLocator(accountId));
    m_candidates.reset();
    return CInstSelectDlg::RemoveSession(accountId);
}

void COrderBookInstSelectDlg::RebuildTree()
{
    if (!m_context || !m_context->Sessions)
        return;
    for (const auto& [id, session] : m_context->Sessions->GetSessions())
        if (session)
            RefreshSession(id);
}

void COrderBookInstSelectDlg::BuildSearchData(COrdoSession& session)
{
    const int32_t sessionId = session.GetConnectorId().Get();
    m_names.erase(sessionId);
    m_searchArray.RemoveGroupsOf(CSessionLocator(sessionId));
    m_candidates.reset();
    auto& names = m_names[sessionId];
    for (const auto& [id, instrument] : session.GetTradingDB().GetInstCollection().GetInstruments().GetById())
    {
        if (!instrument || (instrument->GetFlags() & kLiveInstrumentFlag) == 0)
            continue;
        const std::wstring& display = instrument->GetCode();
        const std::wstring& name = instrument->GetName();
        names.insert(display);
        names.insert(name);
        try
        {
            m_searchArray.AddDataGroup({{CSessionLocator(sessionId), display}, {CSessionLocator(sessionId), name}},
                                       instrument->GetLocator());
        }
        catch (const std::exception&)
        {
            // A refused group leaves the instrument out of Find.
        }
    }
}

// ---------------------------------------------------------------------------
// Search and auto-completion.

void COrderBookInstSelectDlg::TypeIntoSearch(wchar_t character)
{
    m_search.setFocus();
    OnSearchKey(0, character);
}

void COrderBookInstSelectDlg::OnSearchKey(int key, wchar_t character)
{
    std::wstring text = m_search.GetText();
    int start = 0;
    int end = 0;
    m_search.GetSel(start, end);
    start = std::clamp(start, 0, static_cast<int>(text.size()));
    end = std::clamp(end, start, static_cast<int>(text.size()));
    // The completion shown last is cut out.
    text.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
    int caret = start;
    const bool backspace = key == Qt::Key_Backspace;
    if (backspace && start == end && caret > 0)
        text.erase(static_cast<size_t>(--caret), 1);
    if (key == 0 && character != 0)
        text.insert(static_cast<size_t>(caret++), 1, character);
    if (!backspace && (!m_candidates || !platform::EqualIgnoringCase(m_candidates->prefix, text)))
    {
        m_candidates = std::make_unique<CCandidates>();
        m_candidates->prefix = text;
        std::set<std::wstring> seen;
        const std::wstring lowered = platform::ToLower(text);
        for (const auto& [session, names] : m_names)
            for (const std::wstring& name : names)
            {
                if (name.size() < text.size() || platform::ToLower(name.substr(0, text.size())) != lowered)
                    continue;
                if (seen.insert(platform::ToLower(name)).second)
                    m_candidates->names.push_back(name);
            }
        std::stable_sort(m_candidates->names.begin(), m_candidates->names.end(),
                         [](const std::wstring& a, const std::wstring& b) { return platform::ToLower(a) < platform::ToLower(b); });
    }
    std::wstring taken;
    if (m_candidates && !m_candidates->names.empty() && !backspace)
    {
        if (key == Qt::Key_Up && m_candidates->cursor > 0)
            --m_candidates->cursor;
        else if (key == Qt::Key_Down && m_candidates->cursor + 1 < m_candidates->names.size())
            ++m_candidates->cursor;
        else if (key != Qt::Key_Up && key != Qt::Key_Down)
            m_candidates->cursor = 0;
        taken = m_candidates->names[m_candidates->cursor];
    }
    if (!taken.empty())
    {
        const std::wstring typed = text;
        m_search.SetText(taken);
        m_search.SetSel(static_cast<int>(std::min(typed.size(), taken.size())), static_cast<int>(taken.size()));
    }
    else
    {
        m_search.SetText(text);
        m_search.SetSel(caret, caret);
    }
}

void COrderBookInstSelectDlg::Find()
{
    const std::wstring text = m_search.GetText();
    bool found = false;
    if (m_context && m_context->Sessions)
        for (const auto& [id, session] : m_context->Sessions->GetSessions())
        {
            std::vector<CInstLocator> results;
            if (m_searchArray.Search({CSessionLocator(id), text}, {nsOrderBookInstSelect::kFirstNameColumn,
                                                                  nsOrderBookInstSelect::kSecondNameColumn},
                                     results) > 0)
            {
                CInstSelectDlg::SelectGroup(id, -1);
                CInstSelectDlg::SelectInstrument(id, results.front());
                found = true;
                break;
            }
        }
    if (!found)
        if (platform::IPrompter* prompter = platform::GetPrompter())
            prompter->Prompt({kNotFoundText + text, kNotFoundCaption, platform::MB_OK, this});
    m_search.setFocus();
    m_search.SetSel(0, -1);
}

void COrderBookInstSelectDlg::OpenSelection()
{
    if (m_selectionChanged)
    {
        m_selectionChanged = false;
        NotifyOwner();
    }
    if (!IsLeafSelected())
        return;
    // Every user gets the entry; what he may send is the server's to decide.
    const auto account = GetSelectedSession();
    const Zentry::ServerConnection::COrdoSessionHandle built(FindAccountSession(account));
    if (!built)
        return;
    CInstLocator locator = GetSelectedLocator();
    if (locator.GetInstrumentId() == 0)
        return;
    // An instrument whose locator names no single instrument (a sequence
    // resolved by period) is chosen by the user first; a cancel opens nothing.
    if (!m_groupLocator)
        m_groupLocator = std::make_unique<CGroupInterestInstLocator>(m_context ? m_context->Sessions : nullptr, -1,
                                                                     this, std::nullopt, std::nullopt, std::nullopt);
    m_groupLocator->SetSelection(account, locator);
    if (!m_groupLocator->SelectLocator(locator) || locator.GetInstrumentId() == 0)
        return;
    // The choice may have run a loop in which the account went: the entry
    // opens on the session the locator was resolved for, or not at all.
    if (COrdoSession* session = FindAccountSession(account); session && built.Holds(session))
        session->DoPriceAction(locator, 0, 0, this, nullptr);
}

bool COrderBookInstSelectDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
    {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == &m_search)
        {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            {
                Find();
                return true;
            }
            if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_Backspace)
            {
                OnSearchKey(key->key(), 0);
                return true;
            }
            const QString text = key->text();
            if ((key->modifiers() & Qt::ControlModifier) == 0 && text.size() == 1 && text[0].isPrint())
            {
                OnSearchKey(0, static_cast<wchar_t>(text[0].unicode()));
                return true;
            }
        }
        else if (watched == &GetTree() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
        {
            OpenSelection();
            return true;
        }
    }
    else if (event->type() == QEvent::MouseButtonDblClick && watched == GetTree().viewport())
    {
        // A group keeps the tree's own double click (it opens or closes).
        if (IsLeafSelected())
        {
            OpenSelection();
            return true;
        }
    }
    else if (event->type() == QEvent::FocusIn && watched == &m_search)
        QMetaObject::invokeMethod(this, [this] { m_search.SetSel(0, -1); }, Qt::QueuedConnection);
    return CInstSelectDlg::eventFilter(watched, event);
}

void InstallOrderBookPane()
{
    SetOrderBookPaneMaker([](CInterestContext* context, QWidget* parent) -> std::unique_ptr<IOrderBookPane> {
        auto pane = std::make_unique<COrderBookInstSelectDlg>(context);
        if (!static_cast<gui::CDialog&>(*pane).Create(parent))
            return nullptr;
        return pane;
    });
}
