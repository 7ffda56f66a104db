#include "features/watchlist/WatchListInstSelectionDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "features/instruments/InstSelectDlg.h"
#include "grid/workbook/WatchListSheet.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstrumentGroup.h"

CWatchListInstSelectionDialog::CWatchListInstSelectionDialog(Zentry::ServerConnection::COrdoCollection* sessions,
                                                             CWatchListSheet& sheet, QWidget* parent)
    : QDialog(parent), m_sheet(sheet)
{
    setWindowTitle(QString::fromStdWString(kTitle));
    auto* layout = new QVBoxLayout(this);
    auto* panes = new QHBoxLayout();
    auto* placeholder = new QLabel(this);
    placeholder->setMinimumSize(260, 260);
    panes->addWidget(placeholder, 1);
    auto* middle = new QVBoxLayout();
    m_add = new QPushButton(QStringLiteral("Add >"), this);
    m_remove = new QPushButton(QStringLiteral("< Remove"), this);
    middle->addStretch();
    middle->addWidget(m_add);
    middle->addWidget(m_remove);
    middle->addStretch();
    panes->addLayout(middle);
    m_list = new QListWidget(this);
    m_list->setMinimumWidth(200);
    panes->addWidget(m_list, 1);
    layout->addLayout(panes);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_add, &QPushButton::clicked, this, [this] { AddSelection(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { RemoveChosen(m_list->currentRow()); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 340);
    layout->activate();

    // The instruments under their groups, the set's account shown first.
    m_pane = std::make_unique<CInstSelectDlg>(sessions, false, -1);
    m_pane->SetListener(this);
    m_pane->CreateNested(this, placeholder);

    // The set's account and instruments to start with.
    const CWatchListInstSet& set = sheet.GetInstSet();
    m_account = static_cast<int32_t>(set.GetAccountKey());
    Zentry::ServerConnection::COrdoSession* session =
        sessions ? sessions->FindSession(CSessionLocator(static_cast<int32_t>(set.GetAccountKey()))) : nullptr;
    for (const CInstLocator& locator : set.GetInstruments())
    {
        std::wstring name;
        if (session && session->GetInstCollection())
            session->GetInstCollection()->GetInstrumentName(locator, name);
        Add(static_cast<int32_t>(set.GetAccountKey()), locator, name);
    }
    UpdateButtons();
}

CWatchListInstSelectionDialog::~CWatchListInstSelectionDialog() = default;

void CWatchListInstSelectionDialog::OnSelectionChanged(bool) { UpdateButtons(); }

void CWatchListInstSelectionDialog::Add(int32_t account, const CInstLocator& locator, const std::wstring& name)
{
    if (account != m_account)
    {
        m_chosen.clear();
        m_list->clear();
        m_account = account;
    }
    if (std::find(m_chosen.begin(), m_chosen.end(), locator) != m_chosen.end())
        return;
    m_chosen.push_back(locator);
    m_list->addItem(QString::fromStdWString(name.empty() ? std::to_wstring(locator.GetInstrumentId()) : name));
}

bool CWatchListInstSelectionDialog::AddSelection()
{
    const int32_t account = m_pane->GetSelectedSession();
    const CInstCollection* collection = m_pane->GetSelectedCollection();
    if (account <= 0)
        return false;
    auto nameOf = [collection](const CInstLocator& locator) {
        std::wstring name;
        if (collection)
            collection->GetInstrumentName(locator, name);
        return name;
    };
    if (m_pane->IsLeafSelected() && m_pane->GetSelectedLocator().IsValid())
        Add(account, m_pane->GetSelectedLocator(), nameOf(m_pane->GetSelectedLocator()));
    else if (const InstrumentGroups::CInstrumentGroup* group = m_pane->GetSelectedGroup())
    {
        if (group->GetMembers().empty())
            return false;
        for (int32_t member : group->GetMembers())
        {
            const CInstLocator locator(static_cast<uint32_t>(member), 0, 0, 0, 0);
            Add(account, locator, nameOf(locator));
        }
    }
    else
        return false;
    UpdateButtons();
    return true;
}

void CWatchListInstSelectionDialog::RemoveChosen(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_chosen.size())
        return;
    m_chosen.erase(m_chosen.begin() + index);
    delete m_list->takeItem(index);
    UpdateButtons();
}

void CWatchListInstSelectionDialog::UpdateButtons()
{
    m_add->setEnabled(m_pane && m_pane->GetSelectedSession() > 0);
    m_remove->setEnabled(!m_chosen.empty());
    m_ok->setEnabled(!m_chosen.empty());
}

void CWatchListInstSelectionDialog::accept()
{
    if (m_chosen.empty())
        return;
    m_sheet.GetInstSet().SetInstruments(static_cast<uint32_t>(m_account), m_chosen);
    QDialog::accept();
}
