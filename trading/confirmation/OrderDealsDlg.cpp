#include "trading/confirmation/OrderDealsDlg.h"

#include "platform/files/ResourcePackage.h"
#include "platform/windowing/Prompter.h"
#include "records/DealRecord.h"
#include "session/OrdoCollection.h"
#include "trading/confirmation/DealInvestigateDlg.h"

#include <QAbstractItemView>
#include <QHeaderView>

COrderDealsDlg::COrderDealsDlg(QWidget* parent, CMwiMarshaller* marshaller, const COrderDealList& deals,
                               const Zentry::ServerConnection::COrdoCollection& sessions, CSessionLocator sessionKey)
    : gui::CDialog(kTemplateId, parent), m_marshaller(marshaller), m_deals(deals), m_sessions(sessions),
      m_sessionKey(sessionKey)
{
}

bool COrderDealsDlg::OnInitDialog()
{
    SubclassDlgItem(kListId, m_list);
    gui::CDialog::OnInitDialog();
    m_list.setHeaderHidden(false);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | gui::LVS_EX_FULLROWSELECT);
    m_list.header()->setSectionsMovable(true);
    m_list.AddColumn(L"Deal ID", gui::LVCFMT_RIGHT, 50);
    m_list.AddColumn(L"Instrument", gui::LVCFMT_LEFT, 300);
    QObject::connect(&m_list, &gui::CListCtrl::Notify, this, [this](const gui::NMHDR* header) {
        if (header->code == gui::LVN_ITEMCHANGED)
            UpdateOpenButton();
    });
    QObject::connect(&m_list, &QAbstractItemView::doubleClicked, this, [this] { OpenSelectedDeal(); });
    UpdateOpenButton();
    if (!m_sessions.FindSession(m_sessionKey))
        return true;
    for (const auto& deal : m_deals)
    {
        if (!deal)
            continue;
        const int row = m_list.InsertItem(
            m_list.GetItemCount(), std::to_wstring(static_cast<int32_t>(deal->GetDealKey().GetDealId().Get())));
        m_list.SetItemText(row, 1, deal->GetInstrumentName());
    }
    return true;
}

void COrderDealsDlg::UpdateOpenButton() { EnableDlgItem(this, kOpenId, m_list.GetSelectedCount() > 0); }

bool COrderDealsDlg::OnCommand(int id, int code)
{
    if (id == kOpenId && code == gui::BN_CLICKED)
    {
        OpenSelectedDeal();
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}

void COrderDealsDlg::OpenSelectedDeal()
{
    const int row = m_list.GetNextItem(-1, gui::LVNI_SELECTED);
    if (row < 0 || static_cast<size_t>(row) >= m_deals.size() || !m_deals[static_cast<size_t>(row)])
        return;
    OpenOrderDeal(m_marshaller, this, m_sessions, m_sessionKey, *m_deals[static_cast<size_t>(row)]);
}

void ShowOrderDeals(QWidget* parent, CMwiMarshaller* marshaller,
                    const Zentry::ServerConnection::COrdoCollection& sessions, CSessionLocator sessionKey,
                    const COrderDealList& deals)
{
    COrderDealsDlg dialog(parent, marshaller, deals, sessions, sessionKey);
    dialog.DoModal();
}

void OpenOrderDeal(CMwiMarshaller* marshaller, QWidget* parent,
                   const Zentry::ServerConnection::COrdoCollection& sessions, CSessionLocator sessionKey,
                   const CDealRecord& deal)
{
    Zentry::ServerConnection::COrdoSession* session = sessions.FindSession(sessionKey);
    if (!session)
    {
        platform::MessageBox(L"Deal not available!", platform::GetApplicationTitle(),
                             platform::MB_OK | platform::MB_ICONERROR, parent);
        return;
    }
    OpenDealInvestigation(deal, *session, marshaller, parent);
}
