#include "trading/confirmation/PostDealInfoDlg.h"

#include "platform/gui/ModalLoops.h"
#include "platform/windowing/Prompter.h"
#include "pricefmt/AttribValueChangeList.h"
#include "records/DealRecord.h"
#include "trading/confirmation/PostDealInfoMgr.h"
#include "trading/priceentry/AttributesDefaults.h"

namespace
{
constexpr int32_t kPostDealBuyerSide = 1;
constexpr int32_t kPostDealSellerSide = 2;
}

CPostDealInfoDlg::CPostDealInfoDlg(const CDealRecord& deal, const CClientTradingDB& database,
                                   CSessionLocator sessionKey, int32_t saveDefaultsMode, CPostDealInfoMgr& manager,
                                   Zentry::ServerConnection::COrdoSession* session)
    : CPostDealInfoDlg(std::make_shared<CDealRecord>(deal), database, sessionKey, saveDefaultsMode, manager, session)
{
}

CPostDealInfoDlg::CPostDealInfoDlg(std::shared_ptr<CDealRecord> deal, const CClientTradingDB& database,
                                   CSessionLocator sessionKey, int32_t saveDefaultsMode, CPostDealInfoMgr& manager,
                                   Zentry::ServerConnection::COrdoSession* session)
    : CTopLevelDealConfirmNotificationDlg(kFlags, deal.get(), nullptr, database, saveDefaultsMode),
      sessionKey(sessionKey), previousValues(deal->GetAttributeValues()), m_deal(std::move(deal)),
      m_manager(manager)
{
    if (session)
    {
        PrcFmt::CAttribValsCollection values = m_deal->GetAttributeValues();
        if (CAttributesDefaults::Instance().Apply(*session, AggressorSide(), values, warningText, 0))
            m_deal->SetAttributeValues(values);
    }
}

CPostDealInfoDlg::~CPostDealInfoDlg() { Forget(); }

int32_t CPostDealInfoDlg::AggressorSide() const
{
    return m_deal->GetSide() == kPostDealBuyerSide ? kPostDealSellerSide : kPostDealBuyerSide;
}

bool CPostDealInfoDlg::OnInitDialog()
{
    CTopLevelDealConfirmNotificationDlg::OnInitDialog();
    SetWindowText(kCaption);
    DisableClose();
    EnableDlgItem(this, gui::IDCANCEL, false);
    ShowSaveAsDefaults(true);
    if (!warningText.empty())
    {
        platform::MessageBox(warningText, L"", platform::MB_OK | platform::MB_ICONWARNING, this);
        warningText.clear();
    }
    return true;
}

void CPostDealInfoDlg::OnOK()
{
    PrcFmt::CAttribValsCollection values = m_deal->GetAttributeValues();
    CAttribValueChangeList primary, first;
    std::wstring error;
    bool sent = ReadModifiedAttributes(primary, &first, error, previousValues);
    if (sent)
    {
        // Only the terms the deal asks for go: entry 1 for the aggressor's
        // request, entry 0 for the initiator's.
        const CAdditionalDealInfoList primaryInfo = ToAdditionalDealInfo(primary);
        const CAdditionalDealInfoList firstInfo = ToAdditionalDealInfo(first);
        const bool sendPrimary = m_deal->HasConfirmState(CPostDealInfoMgr::kAggressorInfo);
        const bool sendFirst = m_deal->HasConfirmState(CPostDealInfoMgr::kInitiatorInfo);
        sent = m_manager.SendInfo(*m_deal, sessionKey, sendPrimary ? &primaryInfo : nullptr,
                                  sendFirst ? &firstInfo : nullptr, error);
    }
    if (!sent)
    {
        platform::MessageBox(error, kSendFailedCaption, platform::MB_OK | platform::MB_ICONERROR, this);
        return;
    }
    if (values.GetEntryCount() > 1)
        primary.ApplyTo(values.GetEntry(1).values);
    if (values.GetEntryCount() > 0)
        first.ApplyTo(values.GetEntry(0).values);
    if (IsSaveAsDefaultsChecked())
        if (Zentry::ServerConnection::COrdoSession* session = m_manager.FindSession(sessionKey))
            CAttributesDefaults::Instance().Store(*session, AggressorSide(), values);
    EndDialog(gui::IDOK);
    DestroyWindow();
}

void CPostDealInfoDlg::Forget()
{
    if (m_forgotten)
        return;
    m_forgotten = true;
    m_manager.ForgetWindow(*this);
}

void CPostDealInfoDlg::OnDestroy() { Forget(); }

// Deleted once the events that closed it are over.
void CPostDealInfoDlg::PostNcDestroy() { gui::DeleteOutsideNestedLoops(*this); }
