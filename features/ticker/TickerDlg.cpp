#include "features/ticker/TickerDlg.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "features/instruments/InstrumentTree.h"
#include "features/ticker/TickerServices.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/OrdoKitSessions.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "settings/WorkspaceServices.h"

using Zentry::ServerConnection::COrdoSession;

namespace
{
QString ToQt(const std::wstring& text) { return QString::fromStdWString(text); }

// The check tree's look, and its checks propagating to branches and told.
constexpr uint32_t kTickerTreeStyles = gui::TVS_HASBUTTONS | gui::TVS_HASLINES | gui::TVS_LINESATROOT |
                                 gui::TVS_SHOWSELALWAYS | gui::TVS_CHECKBOXES;
constexpr uint32_t kTickerTreeStyleFlags =
    CKXTreeCtrl::kPropagateChecks | CKXTreeCtrl::kNotifyChecks | CKXTreeCtrl::kMultiSelect;
}

CTickerDlg::CTickerDlg(CInterestContext* context, COrdoSession* session, const std::vector<CInstLocator>& instruments,
                       IMwiMarshaller*, QWidget* owner)
    : QDialog(owner, Qt::Window), m_cache(GetTickerCache(context)),
      m_sessions(context ? context->Sessions : nullptr), m_session(session),
      m_sessionId(session ? session->GetConnectorId() : CSessionLocator()), m_instruments(instruments),
      m_message(MakeDefaultTickerMessage(false)),
      m_kitSessions(context && context->Sessions ? std::make_unique<COrdoKitSessions>(*context->Sessions) : nullptr),
      m_pane(m_store, CInstrumentFilterTree::kStoreChecked), m_access(this)
{
    setObjectName(QString::fromWCharArray(kPersistName));
    SetTitle();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* splitter = new QSplitter(this);
    // The filter pane: its tree, or the status text in its place.
    auto* filter = new QWidget(splitter);
    auto* filterLayout = new QVBoxLayout(filter);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    filterLayout->addWidget(&m_pane.GetTree(), 1);
    m_paneStatus = new QLabel(filter);
    m_paneStatus->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_paneStatus->setWordWrap(true);
    m_paneStatus->hide();
    filterLayout->addWidget(m_paneStatus, 1);
    m_pane.SetStatusText(m_paneStatus);
    splitter->addWidget(filter);
    m_list = new QTreeWidget(splitter);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Time"), QStringLiteral("Activity")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->header()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 130);
    splitter->addWidget(m_list);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({180, 520});
    layout->addWidget(splitter, 1);
    m_status = new QLabel(this);
    layout->addWidget(m_status);
    resize(720, 320);
    // The pane records a tick in its store first (it hears its tree before
    // anyone else); the list follows.
    QObject::connect(&m_pane.GetTree(), &gui::CTreeCtrl::Notify, this, [this](const gui::NMHDR* header) {
        if (header && header->code == CKXTreeCtrl::TVN_CHECKCHANGE)
            Reload();
    });
    FillPane();
    Reload();
    m_cache.AddListener(*this);
}

CTickerDlg::~CTickerDlg() { m_cache.RemoveListener(*this); }

void CTickerDlg::RestorePosition()
{
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
        workspace->RestoreWindowPosition(*this, std::wstring());
}

void CTickerDlg::SavePosition()
{
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
        workspace->SaveWindowPosition(*this, std::wstring());
}

void CTickerDlg::closeEvent(QCloseEvent* event)
{
    const CClosingScope going(*this);
    SavePosition();
    QDialog::closeEvent(event);
}

void CTickerDlg::SetTitle()
{
    std::wstring title = kTitle;
    if (COrdoSession* session = Session())
        title += L" - " + session->GetDescription();
    setWindowTitle(ToQt(title));
}

void CTickerDlg::FillPane()
{
    COrdoKitSessions* sessions = m_kitSessions.get();
    const IKitSession* kit = Session() && sessions ? sessions->FindSession(m_sessionId.Get()) : nullptr;
    if (!kit)
    {
        m_pane.ShowTreeOrStatus();
        return;
    }
    m_pane.SetPermissionLookup([sessions](int32_t account) { return sessions->FindPermissions(account); });
    InstrumentTree::CreateImageList(m_images);
    m_pane.GetTree().ModifyStyle(0, kTickerTreeStyles);
    m_pane.Init(&m_images, kTickerTreeStyleFlags, 0);
    const int32_t id = m_sessionId.Get();
    // The window's instruments ticked; without any, the whole session.
    if (!m_instruments.empty())
        m_store[id] = m_instruments;
    m_pane.Populate(id, *kit, -1);
    m_pane.ApplyCheckState();
    m_pane.SetCurrentSession(id);
}

bool CTickerDlg::Accepts(const CTickerLine& line) const
{
    // Market events name no instrument; the ticks filter order states.
    if (line.GetInstLocator() == CInstLocator())
        return true;
    const auto ticked = Session() ? m_store.find(m_sessionId.Get()) : m_store.end();
    if (ticked == m_store.end())
        return m_instruments.empty() ||
               std::find(m_instruments.begin(), m_instruments.end(), line.GetInstLocator()) != m_instruments.end();
    return std::find(ticked->second.begin(), ticked->second.end(), line.GetInstLocator()) != ticked->second.end();
}

void CTickerDlg::AddLine(const CTickerLine& line, bool atTop)
{
    if (!Accepts(line))
        return;
    std::wstring time;
    line.GetFieldText(TickerFields::Time, time);
    auto* item = new QTreeWidgetItem({ToQt(time), ToQt(line.Render(m_message))});
    if (atTop)
        m_list->insertTopLevelItem(0, item);
    else
        m_list->addTopLevelItem(item);
}

void CTickerDlg::Reload()
{
    m_list->clear();
    COrdoSession* session = Session();
    if (!session)
    {
        m_status->setText(ToQt(kNoSessionText));
        return;
    }
    const CClientTradingDB* database = &session->GetTradingDB();
    const std::vector<CTickerCache::CItem>& history = m_cache.GetHistory(m_sessionId);
    // Newest first.
    for (auto item = history.rbegin(); item != history.rend(); ++item)
    {
        if (item->orderState)
            AddLine(*CTickerLine::FromOrderState(item->orderState, database), false);
        else if (item->marketEvent)
            AddLine(*CTickerLine::FromMarketEvent(item->marketEvent), false);
    }
    m_status->setText(QString());
}

bool CTickerDlg::IsOwnSession(CSessionLocator session) const
{
    return Session() && session == m_sessionId;
}

void CTickerDlg::OnTickerOrderState(CSessionLocator session, const CTickerCache::COrderStatePtr& state)
{
    if (IsOwnSession(session) && state)
        AddLine(*CTickerLine::FromOrderState(state, &Session()->GetTradingDB()), true);
}

void CTickerDlg::OnTickerMarketEvent(CSessionLocator session, const CMarketEventPtr& event)
{
    if (IsOwnSession(session) && event)
        AddLine(*CTickerLine::FromMarketEvent(event), true);
}

void CTickerDlg::OnTickerHistoryLoaded(CSessionLocator session)
{
    // The history joins below what came meanwhile: the list is filled anew.
    if (IsOwnSession(session))
        Reload();
}

void CTickerDlg::OnTickerSessionRemoved(CSessionLocator session)
{
    if (session != m_sessionId || m_sessionId == CSessionLocator())
        return;
    // The tree's nodes read the session's instruments: they go first.
    m_session.Reset();
    m_pane.Clear();
    m_pane.ShowTreeOrStatus();
    m_store.clear();
    Reload();
}

void CTickerDlg::OnTickerSessionStarted(CSessionLocator session)
{
    if (Session() || session != m_sessionId || m_sessionId == CSessionLocator() || !m_sessions)
        return;
    COrdoSession* started = m_sessions->FindSession(session);
    if (!started)
        return;
    m_session = Zentry::ServerConnection::COrdoSessionHandle(started);
    SetTitle();
    FillPane();
    Reload();
}

std::vector<std::wstring> CTickerDlg::GetLines() const
{
    std::vector<std::wstring> lines;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row)
        lines.push_back(m_list->topLevelItem(row)->text(1).toStdWString());
    return lines;
}
