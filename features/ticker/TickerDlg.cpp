#include "features/ticker/TickerDlg.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "features/ticker/TickerServices.h"
#include "session/OrdoSession.h"

using Zentry::ServerConnection::COrdoSession;

namespace
{
QString ToQt(const std::wstring& text) { return QString::fromStdWString(text); }
}

CTickerDlg::CTickerDlg(CInterestContext* context, COrdoSession* session, const std::vector<CInstLocator>& instruments,
                       IMwiMarshaller*, QWidget* owner)
    : QDialog(owner, Qt::Window), m_cache(GetTickerCache(context)), m_session(session), m_instruments(instruments),
      m_message(MakeDefaultTickerMessage(false))
{
    setObjectName(kPersistName);
    std::wstring title = kTitle;
    if (m_session)
        title += L" - " + m_session->GetDescription();
    setWindowTitle(ToQt(title));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_list = new QTreeWidget(this);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Time"), QStringLiteral("Activity")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->header()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 130);
    layout->addWidget(m_list);
    m_status = new QLabel(this);
    layout->addWidget(m_status);
    resize(520, 300);
    Reload();
    m_cache.AddListener(*this);
}

CTickerDlg::~CTickerDlg() { m_cache.RemoveListener(*this); }

bool CTickerDlg::Accepts(const CTickerLine& line) const
{
    // Market events name no instrument; the instruments filter order states.
    if (m_instruments.empty() || line.GetInstLocator() == CInstLocator())
        return true;
    return std::find(m_instruments.begin(), m_instruments.end(), line.GetInstLocator()) != m_instruments.end();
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
    if (!m_session)
    {
        m_status->setText(ToQt(kNoSessionText));
        return;
    }
    const CClientTradingDB* database = &m_session->GetTradingDB();
    const std::vector<CTickerCache::CItem>& history = m_cache.GetHistory(m_session->GetConnectorId());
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

void CTickerDlg::OnTickerOrderState(CSessionLocator session, const CTickerCache::COrderStatePtr& state)
{
    if (m_session && session == m_session->GetConnectorId() && state)
        AddLine(*CTickerLine::FromOrderState(state, &m_session->GetTradingDB()), true);
}

void CTickerDlg::OnTickerMarketEvent(CSessionLocator session, const CMarketEventPtr& event)
{
    if (m_session && session == m_session->GetConnectorId() && event)
        AddLine(*CTickerLine::FromMarketEvent(event), true);
}

std::vector<std::wstring> CTickerDlg::GetLines() const
{
    std::vector<std::wstring> lines;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row)
        lines.push_back(m_list->topLevelItem(row)->text(1).toStdWString());
    return lines;
}
