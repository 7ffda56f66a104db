#pragma once
// The deals of one order, for the user to open one of them in the deal
// investigation window; and the two ways the order history opens an order's
// deals (at once for a single deal). Window thread only.

#include "platform/gui/Dialog.h"
#include "session/SessionLocator.h"
#include "ui/lists/KXListCtrl.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDealRecord;
class CMwiMarshaller;

namespace Zentry::ServerConnection
{
class COrdoCollection;
}

// An order's deals, in the order history's own order.
using COrderDealList = std::vector<std::shared_ptr<const CDealRecord>>;

class COrderDealsDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 174;
    static constexpr int kListId = 1396;
    static constexpr int kOpenId = 1238;

    // The deals and the sessions must outlive the dialog.
    COrderDealsDlg(QWidget* parent, CMwiMarshaller* marshaller, const COrderDealList& deals,
                   const Zentry::ServerConnection::COrdoCollection& sessions, CSessionLocator sessionKey);

    CKXListCtrl& GetList() noexcept { return m_list; }
    // Opens the first selected row's deal; nothing without a selection.
    void OpenSelectedDeal();

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void UpdateOpenButton();

    CMwiMarshaller* m_marshaller;
    const COrderDealList& m_deals;
    const Zentry::ServerConnection::COrdoCollection& m_sessions;
    CSessionLocator m_sessionKey;
    CKXListCtrl m_list;
};

// Runs the dialog modally over the parent.
void ShowOrderDeals(QWidget* parent, CMwiMarshaller* marshaller,
                    const Zentry::ServerConnection::COrdoCollection& sessions, CSessionLocator sessionKey,
                    const COrderDealList& deals);
// Opens the deal in a new investigation window; "Deal not available!" when
// the order's session has gone.
void OpenOrderDeal(CMwiMarshaller* marshaller, QWidget* parent,
                   const Zentry::ServerConnection::COrdoCollection& sessions, CSessionLocator sessionKey,
                   const CDealRecord& deal);
