#include "grid/interests/GroupCtrlInterest.h"

#include <algorithm>

#include <QCursor>

#include "app/shell/WorkbookArchive.h"
#include "app/shell/WorkbookServices.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/InterestReg.h"
#include "grid/objects/PriceMenuHandler.h"
#include "grid/objects/PriceCellStyleWriter.h"
#include "packages/AliasBundle.h"
#include "platform/framework/Archive.h"
#include "platform/gui/GXGridView.h"
#include "session/OrdoSession.h"
#include "session/ServerSessionAccount.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstGroupCollection.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

namespace
{
// The account reference keeps the id without its two top bits.
constexpr int32_t kGroupCtrlAccountBits = 0x3FFFFFFF;
// The alias bundle that renames the sides, and its fields for them.
constexpr int32_t kSideAliasBundle = -2;
constexpr int32_t kBidAliasField = 0;
constexpr int32_t kAskAliasField = 1;

CGroupCtrlInterest::IPropertiesEditor* g_groupCtrlEditor = nullptr;

// The sessions of the interest context.
class CGroupCtrlContextSessions : public CGroupCtrlInterest::ISessionView
{
public:
    explicit CGroupCtrlContextSessions(CInterestContext* context) : m_context(context) {}

    bool GetAccountName(int32_t accountId, std::wstring& name) const override
    {
        const auto* session = Find(accountId);
        if (!session)
            return false;
        name = session->GetAccount().GetName();
        return true;
    }
    InstrumentGroups::CInstrumentGroup* FindGroup(int32_t accountId, const GUID& guid) const override
    {
        const auto* session = Find(accountId);
        return session ? session->GetTradingDB().GetInstCollection().GetInstrumentGroups().FindGroup(guid) : nullptr;
    }
    const CAliasBundle* FindAliasBundle(int32_t accountId, int32_t bundleId) const override
    {
        const auto* session = Find(accountId);
        return session ? session->GetTradingDB().FindAliasBundle(bundleId) : nullptr;
    }

private:
    Zentry::ServerConnection::COrdoSession* Find(int32_t accountId) const
    {
        return m_context ? m_context->FindSession(accountId) : nullptr;
    }

    CInterestContext* m_context;
};

void WriteGuid(platform::Archive& archive, GUID& guid)
{
    if (archive.IsStoring())
    {
        archive << guid.Data1 << guid.Data2 << guid.Data3;
        archive.Write(guid.Data4, sizeof(guid.Data4));
        return;
    }
    archive >> guid.Data1 >> guid.Data2 >> guid.Data3;
    archive.ReadExact(guid.Data4, sizeof(guid.Data4));
}
}

CGroupCtrlInterest::IPropertiesEditor* CGroupCtrlInterest::SetPropertiesEditor(IPropertiesEditor* editor) noexcept
{
    IPropertiesEditor* before = g_groupCtrlEditor;
    g_groupCtrlEditor = editor;
    return before;
}

CGroupCtrlInterest::CGroupCtrlInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top, ROWCOL left)
    : CBaseInterest(kGroupCtrlInterestId, context, grid, top, left),
      m_contextView(std::make_shared<CGroupCtrlContextSessions>(context))
{
}

CGroupCtrlInterest::CGroupCtrlInterest(CInterestContext* context)
    : CBaseInterest(kGroupCtrlInterestId, context), m_contextView(std::make_shared<CGroupCtrlContextSessions>(context))
{
}

CGroupCtrlInterest::CGroupCtrlInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top,
                                       ROWCOL left, int32_t groupId, const GUID& groupGuid,
                                       const CServerDetailsInterestFieldList& fields, int32_t accountId)
    : CBaseInterest(kGroupCtrlInterestId, context, grid, top, left),
      m_Fields(fields),
      m_AccountId(accountId),
      m_GroupId(groupId),
      m_GroupGuid(groupGuid),
      m_contextView(std::make_shared<CGroupCtrlContextSessions>(context))
{
}

CGroupCtrlInterest::CGroupCtrlInterest(const CGroupCtrlInterest& other)
    : CBaseInterest(other),
      IGroupCtrlInterest(other),
      m_Fields(other.m_Fields),
      m_AccountId(other.m_AccountId),
      m_GroupId(other.m_GroupId),
      m_GroupGuid(other.m_GroupGuid),
      m_KeepWithheldOnUpdate(other.m_KeepWithheldOnUpdate),
      m_sessionView(other.m_sessionView),
      m_contextView(other.m_contextView)
{
    if (other.m_IsRegistered)
        Register();
}

CGroupCtrlInterest::~CGroupCtrlInterest()
{
    if (m_IsRegistered)
        Unregister();
}

CInterestFieldList CGroupCtrlInterest::GetFieldCatalogue()
{
    CInterestFieldList catalogue;
    catalogue.Add(FieldSpacer, L"<Spacer>");
    catalogue.Add(FieldFirmWithholdBoth, L"Firm/Withhold(Both)");
    catalogue.Add(FieldFirmWithholdBid, L"Firm/Withhold(Bid)");
    catalogue.Add(FieldFirmWithholdAsk, L"Firm/Withhold(Ask)");
    catalogue.Add(FieldToggleFirmOnUpdate, L"Toggle Firm on Update");
    return catalogue;
}

const CGroupCtrlInterest::ISessionView& CGroupCtrlInterest::Sessions() const
{
    return m_sessionView ? *m_sessionView : *m_contextView;
}

std::unique_ptr<CGridDispObj> CGroupCtrlInterest::Clone() const { return std::make_unique<CGroupCtrlInterest>(*this); }

bool CGroupCtrlInterest::Serialize(IAccountRelocator& relocator, IFilterManager* filters, platform::Archive& archive,
                                   const CSerializationContext& context)
{
    const uint32_t version = SerializeVersionTag(archive, kClassTag, kVersion, kVersion, 0, context);
    if (!CBaseInterest::Serialize(relocator, filters, archive, context))
        return false;
    if (archive.IsStoring())
    {
        int32_t account = m_AccountId & kGroupCtrlAccountBits;
        if (!relocator.SerializeAccountId(archive, account, context))
            ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
        WriteGuid(archive, m_GroupGuid);
        return true;
    }
    m_LoadedVersion = version;
    if (version == 0)
    {
        uint32_t explicitVersion = 0;
        archive >> explicitVersion;
        if (explicitVersion != kVersion)
            ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
    }
    int32_t account = -1;
    const bool relocated = relocator.SerializeAccountId(archive, account, context);
    m_AccountId = account;
    WriteGuid(archive, m_GroupGuid);
    ResolveGroup();
    return relocated;
}

void CGroupCtrlInterest::ResolveGroup()
{
    InstrumentGroups::CInstrumentGroup* group = Sessions().FindGroup(m_AccountId, m_GroupGuid);
    if (!group)
        return;
    m_GroupId = group->GetGroupId();
    m_GroupGuid = group->GetGuid();
    // A loaded sheet leaves the group's flag as it is: only the toggle sets
    // it. The object shows the flag the group has.
    m_KeepWithheldOnUpdate = group->GetMarker();
}

void CGroupCtrlInterest::PushKeepWithheldFlag()
{
    if (InstrumentGroups::CInstrumentGroup* group = Sessions().FindGroup(m_AccountId, m_GroupGuid))
        group->SetMarker(m_KeepWithheldOnUpdate);
}

void CGroupCtrlInterest::WriteValues(const CInterestRefresh*)
{
    const ROWCOL count = GetColCount();
    for (ROWCOL i = 0; i < count; ++i)
    {
        gridmodel::CGXStyle style;
        int32_t fieldId = 0;
        int32_t side = 0;
        if (m_Fields.GetAt(i, fieldId, side))
        {
            switch (fieldId)
            {
            case FieldFirmWithholdBid:
            case FieldFirmWithholdAsk:
            case FieldFirmWithholdBoth:
                WriteGroupCtrlPicture(style);
                break;
            case FieldToggleFirmOnUpdate:
                WriteGroupCtrlButton(m_KeepWithheldOnUpdate, style);
                break;
            default:
                WriteTextValue(style, std::wstring());
                break;
            }
        }
        ApplyFieldStyle(0, i, style, gridmodel::modifyOverride);
    }
}

bool CGroupCtrlInterest::GetCellField(ROWCOL row, ROWCOL col, int32_t& fieldId) const
{
    int32_t side = 0;
    return m_Fields.GetAt(AreFieldsAlongRows() ? row : col, fieldId, side);
}

bool CGroupCtrlInterest::HitTestButtons(int x, int y, int width, int height, const gridmodel::CGXStyle& cellStyle,
                                        bool& firm)
{
    // Two squares side by side, placed in the cell as the grid places its
    // pictures: side min(width / 2, height), by the cell's alignment.
    const QRect buttons = gui::CellPictureRect(QRect(0, 0, width, height), QSize(2, 1), cellStyle);
    if (!buttons.contains(x, y))
        return false;
    firm = x < buttons.left() + buttons.height();
    return true;
}

bool CGroupCtrlInterest::HitTestButtons(gridmodel::CGXGridCore* view, ROWCOL row, ROWCOL col)
{
    auto* window = dynamic_cast<gui::CGXGridView*>(view);
    if (!window)
        return false;
    const ROWCOL cellRow = GetTop() + row;
    const ROWCOL cellCol = GetLeft() + col;
    // The rectangle the cell's picture is drawn in (the grid line left
    // out), so that the buttons hit are the buttons drawn.
    const QRect cell = window->CalcRectFromRowCol(cellRow, cellCol);
    if (cell.isEmpty())
        return false;
    const QPoint cursor = window->viewport()->mapFromGlobal(QCursor::pos()) - cell.topLeft();
    const gridmodel::CGXStyle style = window->LookupStyleRowCol(cellRow, cellCol);
    bool firm = false;
    if (!HitTestButtons(cursor.x(), cursor.y(), cell.width(), cell.height(), style, firm))
        return false;
    m_FirmRequested = firm;
    return true;
}

bool CGroupCtrlInterest::HandleCellMessage(const CCellMessage& message, ROWCOL row, ROWCOL col,
                                           gridmodel::CGXGridCore* view)
{
    // Design mode keeps the cells still.
    if (message.design || message.commandId != kCellClick)
        return false;
    int32_t fieldId = 0;
    if (!GetCellField(row, col, fieldId))
        return false;
    switch (fieldId)
    {
    case FieldToggleFirmOnUpdate:
        m_KeepWithheldOnUpdate = !m_KeepWithheldOnUpdate;
        PushKeepWithheldFlag();
        WriteValues(nullptr);
        return true;
    case FieldFirmWithholdBid:
    case FieldFirmWithholdAsk:
    case FieldFirmWithholdBoth:
    {
        m_Side = fieldId;
        if (!HitTestButtons(view, row, col))
            return false;
        std::unique_ptr<IPriceMenuHandler> handler =
            MakePriceMenuHandler(GetContext(), m_AccountId, false, IsDynamicallyLinked());
        if (!handler)
            return false;
        CPriceCellCommand command;
        command.window = view;
        command.commandId = kGroupPricesCommand;
        command.commandData = message.commandData;
        command.first = 1;
        command.second = 0;
        command.row = row;
        command.col = col;
        command.side = m_Side;
        command.object = this;
        command.parent = dynamic_cast<QWidget*>(view);
        return handler->OnCommand(command);
    }
    default:
        return false;
    }
}

void CGroupCtrlInterest::OnPlaced()
{
    CBaseInterest::OnPlaced();
    // A group the session did not know when the sheet was read may be
    // known now.
    if (m_GroupId == 0)
        ResolveGroup();
    Register();
}

void CGroupCtrlInterest::OnRemoved()
{
    CBaseInterest::OnRemoved();
    Unregister();
}

void CGroupCtrlInterest::Register()
{
    CInterestContext* context = GetContext();
    if (m_IsRegistered || !context || !context->InterestReg)
        return;
    context->InterestReg->Register(static_cast<IGroupCtrlInterest&>(*this));
    m_IsRegistered = true;
}

void CGroupCtrlInterest::Unregister()
{
    CInterestContext* context = GetContext();
    if (!m_IsRegistered || !context || !context->InterestReg)
        return;
    context->InterestReg->Unregister(static_cast<IGroupCtrlInterest&>(*this));
    m_IsRegistered = false;
}

bool CGroupCtrlInterest::GetCellTipText(ROWCOL row, ROWCOL col, std::wstring& text) const
{
    std::wstring bid = L"Bid";
    std::wstring ask = L"Ask";
    if (const CAliasBundle* aliases = Sessions().FindAliasBundle(m_AccountId, kSideAliasBundle))
    {
        bid = aliases->GetAlias(kBidAliasField);
        ask = aliases->GetAlias(kAskAliasField);
    }
    int32_t fieldId = 0;
    if (!GetCellField(row, col, fieldId))
        return true;
    switch (fieldId)
    {
    case FieldFirmWithholdBid:
        text = L"Firm / Withhold group " + bid + L" prices";
        break;
    case FieldFirmWithholdAsk:
        text = L"Firm / Withhold group " + ask + L" prices";
        break;
    case FieldFirmWithholdBoth:
        text = L"Firm / Withhold group prices";
        break;
    case FieldToggleFirmOnUpdate:
        text = m_KeepWithheldOnUpdate ? L"Keep withheld on update" : L"Firm on update";
        break;
    default:
        break;
    }
    return true;
}

bool CGroupCtrlInterest::GetCellDescription(ROWCOL row, ROWCOL col, std::wstring& text) const
{
    std::wstring account = kUnknown;
    std::wstring group = kUnknown;
    std::wstring field = kUnknown;
    if (Sessions().GetAccountName(m_AccountId, account))
    {
        const InstrumentGroups::CInstrumentGroup* found = Sessions().FindGroup(m_AccountId, m_GroupGuid);
        group = found ? found->GetName() : kUnknown;
    }
    int32_t fieldId = 0;
    if (GetCellField(row, col, fieldId))
        GetFieldCatalogue().Find(fieldId, field);
    text = L"Group Control Object\nAccount: " + account + L"\nGroup: " + group + L"\nField: " + field + L"\n";
    return true;
}

CGridDispObj* CGroupCtrlInterest::EditProperties(void* parent)
{
    const CInterestFieldList catalogue = GetFieldCatalogue();
    CServerDetailsInterestFieldList fields(m_Fields);
    // Without the properties dialog the object says it cannot be edited.
    if (!g_groupCtrlEditor)
        return CBaseInterest::EditProperties(parent);
    IPropertiesEditor::CChoice choice;
    CInterestContext* context = GetContext();
    if (!g_groupCtrlEditor->Edit(context ? context->Sessions : nullptr, catalogue, fields, *this, parent, GetGrid(),
                                 choice))
        return nullptr;
    const int32_t groupId = choice.hasGroup ? choice.groupId : m_GroupId;
    const GUID groupGuid = choice.hasGroup ? choice.groupGuid : m_GroupGuid;
    auto* edited = new CGroupCtrlInterest(context, GetGrid(), GetTop(), GetLeft(), groupId, groupGuid, fields,
                                          choice.accountId);
    edited->m_sessionView = m_sessionView;
    return edited;
}
