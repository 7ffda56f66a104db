#include "grid/workbook/CompanyInFocusInterest.h"

#include <QWidget>

#include "app/shell/WorkbookArchive.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/OrdoKitSessions.h"
#include "grid/interests/InterestReg.h"
#include "grid/workbook/EditCompanyInFocusInterestDlg.h"
#include "records/UserId.h"
#include "session/OrdoSession.h"
#include "settings/FavouriteCompanies.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "session/ServerSessionAccount.h"

using Zentry::ServerConnection::COrdoSession;
using gridmodel::CGXStyle;

CCompanyInFocusInterest::CCompanyInFocusInterest(CInterestContext* context)
    : CBaseInterest(kCompanyInFocusInterestId, context)
{
    m_fieldList.AddField(kCompanyInFocusField, 0);
}

CCompanyInFocusInterest::CCompanyInFocusInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top,
                                                 ROWCOL left)
    : CBaseInterest(kCompanyInFocusInterestId, context, grid, top, left, false)
{
    m_fieldList.AddField(kCompanyInFocusField, 0);
}

CCompanyInFocusInterest::CCompanyInFocusInterest(const CCompanyInFocusInterest& other)
    : CBaseInterest(other), m_fieldList(other.m_fieldList), m_nAccountId(other.m_nAccountId)
{
    if (other.m_bRegistered)
        Register();
}

CCompanyInFocusInterest::~CCompanyInFocusInterest()
{
    Unregister();
}

COrdoSession* CCompanyInFocusInterest::FindSession() const
{
    return GetContext() ? GetContext()->FindSession(m_nAccountId) : nullptr;
}

// Registration.

void CCompanyInFocusInterest::Register()
{
    if (m_bRegistered || !GetContext() || !GetContext()->InterestReg)
        return;
    GetContext()->InterestReg->Register(static_cast<ICompanyInFocusInterest&>(*this));
    m_bRegistered = true;
}

void CCompanyInFocusInterest::Unregister()
{
    if (!m_bRegistered)
        return;
    if (GetContext() && GetContext()->InterestReg)
        GetContext()->InterestReg->Unregister(static_cast<ICompanyInFocusInterest&>(*this));
    m_bRegistered = false;
}

void CCompanyInFocusInterest::OnPlaced()
{
    ApplyBaseStyle(true);
    CBaseInterest::OnPlaced();
    Register();
}

void CCompanyInFocusInterest::OnRemoved()
{
    CBaseInterest::OnRemoved();
    Unregister();
}

// Look and values.

void CCompanyInFocusInterest::ApplyBaseStyle(bool)
{
    if (!GetGrid())
        return;
    const COrdoSession* session = FindSession();
    const bool broker = session && session->IsBrokerUser();
    CGXStyle style;
    style.SetControl(broker ? kComboControl : kStaticControl).SetValue(std::wstring()).SetReadOnly(!broker);
    SetStyle(style, gridmodel::modifyOverride);
}

std::wstring CCompanyInFocusInterest::TraderInFocusText(const CClientTradingDB& database, const CUserId& trader,
                                                        bool eitherMissing)
{
    const std::wstring company = database.GetCompanyCode(trader.CompanyId());
    const std::wstring user = database.GetUserName(trader.UserId());
    const bool missing = eitherMissing ? company.empty() || user.empty() : company.empty() && user.empty();
    if (!missing)
        return company + L", " + user;
    return trader.CompanyId() == -2 ? CFavouriteCompanies::kMyPricesText : CFavouriteCompanies::kNoneText;
}

void CCompanyInFocusInterest::WriteValues(const CInterestRefresh*)
{
    COrdoSession* session = FindSession();
    if (!session)
    {
        RefreshFields();
        return;
    }
    for (uint32_t position = 0; position < GetColCount(); ++position)
    {
        int32_t fieldId = 0;
        int32_t side = 0;
        if (!m_fieldList.GetAt(position, fieldId, side) || fieldId != kCompanyInFocusField)
            continue;
        CGXStyle style;
        style.SetValue(TraderInFocusText(session->GetTradingDB(), session->GetTraderInFocus()));
        ApplyFieldStyle(0, position, style, gridmodel::modifyOverride);
    }
}

void CCompanyInFocusInterest::ResetCellControl()
{
    gridmodel::CGXGridCore* grid = GetGrid();
    if (!grid)
        return;
    ROWCOL row = 0;
    ROWCOL col = 0;
    const bool hadCurrent = grid->GetCurrentCell(row, col);
    if (hadCurrent)
        grid->TransferCurrentCell(true);
    CGXStyle style;
    style.SetControl(kStaticControl).SetValue(std::wstring()).SetReadOnly(false);
    SetStyle(style, gridmodel::modifyOverride);
    if (hadCurrent)
        grid->SetCurrentCell(row, col, kRestoreCellFlags);
}

// Names and commands.

void CCompanyInFocusInterest::GetName(std::wstring& name) const
{
    const COrdoSession* session = FindSession();
    name = session ? session->GetDescription() + L": " + session->GetAccount().GetName() : kUndefinedServerName;
}

bool CCompanyInFocusInterest::GetCellDescription(ROWCOL, ROWCOL, std::wstring& text) const
{
    const COrdoSession* session = FindSession();
    text = kDescriptionText + (session ? session->GetAccount().GetName() : std::wstring(kUnknownText));
    return true;
}

bool CCompanyInFocusInterest::HandleCellMessage(const CCellMessage& message, ROWCOL, ROWCOL, gridmodel::CGXGridCore*)
{
    if (message.design)
        return false;
    switch (message.commandId)
    {
    case kClearCommand:
    case kCopyCommand:
    case kCutCommand:
    case kPasteCommand: return true;
    default: return false;
    }
}

// Properties.

CGridDispObj* CCompanyInFocusInterest::EditProperties(void* parent)
{
    COrdoKitSessions sessions(GetContext() ? GetContext()->Sessions : nullptr);
    int32_t accountId = m_nAccountId;
    const IKitSessionMap::SessionMap listed = sessions.GetSessions();
    if (accountId <= 0 && listed.size() == 1)
        accountId = listed.begin()->first;
    else
    {
        CEditCompanyInFocusInterestDlg dialog(sessions, static_cast<QWidget*>(parent));
        dialog.SetAccountId(accountId > 0 ? accountId : 0);
        if (dialog.DoModal() != gui::IDOK)
            return nullptr;
        accountId = dialog.GetAccountId();
    }
    auto copy = std::make_unique<CCompanyInFocusInterest>(*this);
    // The registry lists objects by account: the copy is listed again under
    // its new account.
    const bool registered = copy->m_bRegistered;
    copy->Unregister();
    copy->m_nAccountId = accountId;
    if (registered)
        copy->Register();
    return copy.release();
}

// Archive.

bool CCompanyInFocusInterest::Serialize(IAccountRelocator& relocator, IFilterManager* filters,
                                        platform::Archive& archive, const CSerializationContext& context)
{
    const uint32_t version = SerializeVersionTag(archive, kClassTag, kOldestVersion, kVersion, 0, context);
    if (!CBaseInterest::Serialize(relocator, filters, archive, context))
        return false;
    return SerializeAccountReference(relocator, archive, context, version, kOldestVersion, m_nAccountId);
}
