#include "grid/interests/ServerDetailsInterest.h"

#include <memory>

#include <QPointer>
#include <QWidget>

#include "app/accounts/AddUpstreamAccountDlg.h"
#include "app/accounts/ChangePasswordDlg.h"
#include "app/accounts/VRXAccounts.h"
#include "app/shell/WorkbookArchive.h"
#include "app/shell/WorkbookServices.h"
#include "grid/interests/GridWriteGuard.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/InterestReg.h"
#include "platform/files/ResourcePackage.h"
#include "platform/text/OleDateTime.h"
#include "platform/locale/TimeFormat.h"
#include "platform/windowing/Prompter.h"
#include "session/ClientPasswordChange.h"
#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"
#include "ui/InterestFieldList.h"
#include "ui/controls/MenuMgr.h"
#include "ui/dialogs/ZQWaitDlg.h"
#include "session/ServerSessionAccount.h"

using Zentry::ServerConnection::COrdoSession;
using gridmodel::CGXStyle;

namespace
{
IServerDetailsPropertiesRunner* g_serverDetailsRunner = nullptr;

// Published fields offered under a taken id carry this offset.
constexpr int32_t kTakenIdOffset = kServerFieldIdOffset;
// The record of an upstream entry's account name, and of its status.
constexpr int32_t kUpstreamNameOffset = 500000;
constexpr int32_t kUpstreamStatusOffset = 600000;
}

IServerDetailsPropertiesRunner* SetServerDetailsPropertiesRunner(IServerDetailsPropertiesRunner* runner) noexcept
{
    IServerDetailsPropertiesRunner* previous = g_serverDetailsRunner;
    g_serverDetailsRunner = runner;
    return previous;
}

CServerDetailsInterest::CServerDetailsInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top,
                                               ROWCOL left)
    : CBaseInterest(kServerDetailsInterestId, context, grid, top, left, false)
{
}

CServerDetailsInterest::CServerDetailsInterest(CInterestContext* context)
    : CBaseInterest(kServerDetailsInterestId, context)
{
}

CServerDetailsInterest::CServerDetailsInterest(const CServerDetailsInterest& other)
    : CBaseInterest(other), m_fields(other.m_fields), m_accountId(other.m_accountId)
{
    if (other.m_registered)
        Register();
}

CServerDetailsInterest::~CServerDetailsInterest()
{
    Unregister();
}

// Catalogues.

bool CServerDetailsInterest::BuildServerCatalogue(CInterestFieldList& list)
{
    return AddServerDetailsStandardFields(list);
}

bool CServerDetailsInterest::AddServerInterestFields(CInterestFieldList& list,
                                                     const CClientTradingDB::CServerInterestFieldsMap& fields)
{
    std::vector<CKitIdName> definitions;
    definitions.reserve(fields.size());
    for (const auto& [id, record] : fields)
        if (record)
            definitions.push_back({id, record->GetName()});
    return ::AddServerInterestFields(list, definitions);
}

void CServerDetailsInterest::BuildFullCatalogue(CInterestFieldList& list) const
{
    BuildServerCatalogue(list);
    if (COrdoSession* session = FindSession())
        AddServerInterestFields(list, session->GetTradingDB().GetServerInterestFields());
}

// Session facts.

COrdoSession* CServerDetailsInterest::FindSession() const
{
    return GetContext() ? GetContext()->FindSession(m_accountId) : nullptr;
}

const CServerInterestFields* CServerDetailsInterest::FindRecord(int32_t fieldId) const
{
    COrdoSession* session = FindSession();
    if (!session)
        return nullptr;
    const auto& fields = session->GetTradingDB().GetServerInterestFields();
    const auto found = fields.find(fieldId);
    return found == fields.end() ? nullptr : found->second.get();
}

int32_t CServerDetailsInterest::FindUpstreamId(int32_t fieldId) const
{
    // A built-in field's cell never stands for an upstream entry, also when
    // the server publishes a field under the same id (that one is offered
    // under its id plus 2000000, which names no record).
    if (fieldId >= SpacerField && fieldId <= SecondsTimeField)
        return 0;
    const CServerInterestFields* record = FindRecord(fieldId);
    int32_t upstreamId = 0;
    if (!record || !record->GetFieldId(upstreamId))
        return 0;
    // Only the reserved ids of upstream entries count among the negative ones.
    return upstreamId > 0 || upstreamId == -10 || upstreamId == -11 ? upstreamId : 0;
}

bool CServerDetailsInterest::IsUpstreamConnected(int32_t upstreamId) const
{
    const CServerInterestFields* record = FindRecord(upstreamId);
    return record && record->GetValueText() == kConnectedText;
}

int32_t CServerDetailsInterest::GetUpstreamStatus(int32_t upstreamId) const
{
    const CServerInterestFields* record = FindRecord(upstreamId + kUpstreamStatusOffset);
    return record ? Accounts::UpstreamStateOf(record->GetValueText()) : Accounts::UpstreamOther;
}

std::wstring CServerDetailsInterest::GetUpstreamAccountName(int32_t upstreamId) const
{
    const CServerInterestFields* record = FindRecord(upstreamId + kUpstreamNameOffset);
    return record ? record->GetValueText() : std::wstring();
}

bool CServerDetailsInterest::GetFieldIdAt(uint32_t position, int32_t& fieldId) const
{
    int32_t side = 0;
    return m_fields.GetAt(position, fieldId, side);
}

// Registration.

void CServerDetailsInterest::Register()
{
    if (m_registered || !GetContext() || !GetContext()->InterestReg)
        return;
    GetContext()->InterestReg->Register(static_cast<IServerDetailsInterest&>(*this));
    m_registered = true;
}

void CServerDetailsInterest::Unregister()
{
    if (!m_registered)
        return;
    if (GetContext() && GetContext()->InterestReg)
        GetContext()->InterestReg->Unregister(static_cast<IServerDetailsInterest&>(*this));
    m_registered = false;
}

void CServerDetailsInterest::OnPlaced()
{
    CBaseInterest::OnPlaced();
    Register();
}

void CServerDetailsInterest::OnRemoved()
{
    CBaseInterest::OnRemoved();
    Unregister();
    CancelOwnCallbacks();
}

// Values.

void CServerDetailsInterest::WriteValues(const CInterestRefresh*)
{
    COrdoSession* session = FindSession();
    if (!session)
    {
        RefreshFields();
        return;
    }
    for (uint32_t position = 0; position < GetColCount(); ++position)
    {
        CGXStyle style;
        WriteServerFieldValue(*session, position, style);
        ApplyFieldStyle(0, position, style, gridmodel::modifyOverride);
    }
    ScheduleClock(*session);
}

void CServerDetailsInterest::WriteServerFieldValue(COrdoSession& session, uint32_t position, CGXStyle& style) const
{
    int32_t fieldId = 0;
    if (!GetFieldIdAt(position, fieldId))
        return;
    switch (fieldId)
    {
    case SpacerField: style.SetValue(std::wstring()); return;
    case AccountField: style.SetValue(session.GetAccount().GetName()); return;
    case AddressField: style.SetValue(session.GetDescription()); return;
    case StatusField: style.SetValue(session.IsConnected() ? kConnectedText : kReconnectingText); return;
    case TimeField:
    case DateField:
    case SecondsTimeField: WriteClockValue(session, style, fieldId); return;
    default: break;
    }
    // Published fields show only while connected; a cell keeps its last
    // text otherwise, and when its record has gone.
    if (!session.IsConnected())
        return;
    if (fieldId > kTakenIdOffset)
        fieldId -= kTakenIdOffset;
    const auto& fields = session.GetTradingDB().GetServerInterestFields();
    if (const auto found = fields.find(fieldId); found != fields.end() && found->second)
        style.SetValue(found->second->GetValueText());
}

void CServerDetailsInterest::WriteClockValue(COrdoSession& session, CGXStyle& style, int32_t fieldId) const
{
    if (!session.IsConnected())
        return;
    const CSystemTime local = CSystemTime::UtcToLocal(session.GetServerTime());
    if (fieldId == DateField)
    {
        double date = 0;
        if (platform::SystemTimeToVariantTime(local, date))
            style.SetValue(date).SetFormat(kDateFormat);
        return;
    }
    // A text that does not fit the buffer (with its terminator) leaves the
    // cell empty.
    const auto text = platform::FormatUserTimeOfDay(local, fieldId == SecondsTimeField, kTimeBufferChars - 1);
    style.SetValue(text.value_or(std::wstring()));
}

// The clock.

uint32_t CServerDetailsInterest::GetClockDelay(const COrdoSession* session, bool secondsShown)
{
    if (!session)
        return secondsShown ? 1000 : 60000;
    const CSystemTime now = session->GetServerTime();
    const uint32_t milliseconds = now.wMilliseconds % 1000;
    const uint32_t seconds = now.wSecond % 60;
    return secondsShown ? 1000 - milliseconds : 60000 - 1000 * seconds;
}

void CServerDetailsInterest::ScheduleClock(COrdoSession&)
{
    uint32_t positions[3] = {kNoPosition, kNoPosition, kNoPosition};
    for (uint32_t position = 0; position < GetColCount(); ++position)
    {
        int32_t fieldId = 0;
        if (!GetFieldIdAt(position, fieldId))
            continue;
        if (fieldId == TimeField)
            positions[0] = position;
        else if (fieldId == SecondsTimeField)
            positions[1] = position;
        else if (fieldId == DateField)
            positions[2] = position;
    }
    if (positions[0] == kNoPosition && positions[1] == kNoPosition && positions[2] == kNoPosition)
        return;
    CancelOwnCallbacks();
    ScheduleTick(positions[0], positions[1], positions[2]);
}

void CServerDetailsInterest::ScheduleTick(uint32_t timePosition, uint32_t secondsTimePosition, uint32_t datePosition)
{
    const uint32_t delay = GetClockDelay(FindSession(), secondsTimePosition != kNoPosition);
    ScheduleOwnCallback(
        std::make_unique<CServerTimeCallbackAction>(*this, timePosition, secondsTimePosition, datePosition), delay);
}

void CServerDetailsInterest::RefreshServerTime(uint32_t timePosition, uint32_t secondsTimePosition,
                                               uint32_t datePosition)
{
    WriteClockCells(timePosition, secondsTimePosition, datePosition);
    ScheduleTick(timePosition, secondsTimePosition, datePosition);
}

void CServerDetailsInterest::WriteClockCells(uint32_t timePosition, uint32_t secondsTimePosition,
                                             uint32_t datePosition)
{
    COrdoSession* session = FindSession();
    if (!session)
        return;
    CGridWriteGuard guard(GetGrid(), false);
    const std::pair<uint32_t, int32_t> cells[] = {
        {timePosition, TimeField}, {secondsTimePosition, SecondsTimeField}, {datePosition, DateField}};
    for (const auto& [position, fieldId] : cells)
    {
        if (position == kNoPosition)
            continue;
        CGXStyle style;
        WriteClockValue(*session, style, fieldId);
        ApplyFieldStyle(0, position, style, gridmodel::modifyOverride);
    }
}

// Names and descriptions.

void CServerDetailsInterest::GetName(std::wstring& name) const
{
    COrdoSession* session = FindSession();
    name = session ? session->GetDescription() + L": " + session->GetAccount().GetName() : kUndefinedServerName;
}

bool CServerDetailsInterest::GetCellDescription(ROWCOL row, ROWCOL col, std::wstring& text) const
{
    std::wstring account = kUnknownText;
    if (COrdoSession* session = FindSession())
        account = session->GetAccount().GetName();
    std::wstring field = kUnknownText;
    int32_t fieldId = 0;
    if (GetFieldIdAt(AreFieldsAlongRows() ? row : col, fieldId))
    {
        CInterestFieldList catalogue;
        BuildFullCatalogue(catalogue);
        if (!catalogue.Find(fieldId, field))
            field = kUnknownText;
    }
    text = L"Server Details Object\nAccount: " + account + L"\nField: " + field;
    return true;
}

// Menus and commands.

void CServerDetailsInterest::AddContextMenuItems(CMenuMgr& manager, bool design, ROWCOL, ROWCOL col)
{
    int32_t fieldId = 0;
    if (design || !GetFieldIdAt(col, fieldId))
        return;
    COrdoSession* session = FindSession();
    if (!session || !session->IsConnected())
        return;
    const int32_t upstreamId = FindUpstreamId(fieldId);
    if (upstreamId == 0 || !session->IsTraderUser())
        return;
    auto add = [&manager](uint32_t command, const std::wstring& text) {
        AddObjectMenuItem(manager, command, MenuItemEnabled, text);
    };
    const int32_t status = GetUpstreamStatus(upstreamId);
    if (IsUpstreamConnected(upstreamId) && status != Accounts::UpstreamOther &&
        session->GetSessionTradingDB().GetServerVersionWord() >= kUpstreamCommandsVersion)
    {
        const std::wstring name = GetUpstreamAccountName(upstreamId);
        add(kToggleUpstreamCommand,
            std::wstring(status == Accounts::UpstreamConnected ? L"Disconnect from " : L"Connect to ") + L"account: " +
                name);
        add(kChangeUpstreamPasswordCommand, L"Change " + name + L" Password");
    }
    add(kAddUpstreamAccountCommand, L"Add Upstream Account");
    AddObjectMenuSeparator(manager);
}

bool CServerDetailsInterest::HandleCellMessage(const CCellMessage& message, ROWCOL, ROWCOL col,
                                               gridmodel::CGXGridCore* view)
{
    if (message.design)
        return CBaseInterest::HandleCellMessage(message, 0, col, view);
    const uint32_t command = message.commandId;
    if (command != kAddUpstreamAccountCommand && command != kToggleUpstreamCommand &&
        command != kChangeUpstreamPasswordCommand)
        return false;
    COrdoSession* session = FindSession();
    if (!session)
        return false;
    int32_t fieldId = 0;
    const int32_t upstreamId = GetFieldIdAt(col, fieldId) ? FindUpstreamId(fieldId) : 0;
    Accounts::CSessionUpstreamAccounts upstream(*session);
    switch (command)
    {
    case kAddUpstreamAccountCommand: {
        Accounts::CAddUpstreamAccountModel model(upstream, upstreamId);
        CAddUpstreamAccountDlg dialog(nullptr, model);
        dialog.DoModal();
        return true;
    }
    case kToggleUpstreamCommand: ToggleUpstreamConnection(*session, upstreamId, view); return true;
    default: {
        const std::unique_ptr<CClientPasswordChange> change = upstream.MakePasswordChange(upstreamId);
        if (!change)
            return false;
        CChangePasswordDlg dialog(nullptr, *change, std::wstring(), false);
        return dialog.DoModal() == gui::IDOK;
    }
    }
}

void CServerDetailsInterest::ToggleUpstreamConnection(COrdoSession& session, int32_t upstreamId,
                                                      gridmodel::CGXGridCore* view) const
{
    if (!IsUpstreamConnected(upstreamId))
        return;
    const bool disconnect = GetUpstreamStatus(upstreamId) == Accounts::UpstreamConnected;
    const std::wstring text = std::wstring(disconnect ? L"Disconnecting from " : L"Connecting to ") + L"account: " +
                              GetUpstreamAccountName(upstreamId);
    QWidget* owner = dynamic_cast<QWidget*>(view);
    // The wait shows while the session waits for the server's answer.
    QPointer<CZQWaitDlg> wait = new CZQWaitDlg(text, platform::GetApplicationTitle(), CZQWaitDlg::kServerActionsIcon);
    if (wait->Create(owner))
    {
        wait->show();
        wait->repaint();
    }
    std::wstring error;
    if (disconnect)
        session.DisconnectUpstreamAccount(upstreamId, error);
    else
        session.ConnectUpstreamAccount(upstreamId, error);
    if (wait)
    {
        wait->DestroyWindow();
        delete wait.data();
    }
    if (!error.empty())
        platform::MessageBox(error, platform::GetApplicationTitle(), platform::MB_OK, owner);
}

// Properties.

CGridDispObj* CServerDetailsInterest::EditProperties(void* parent)
{
    CInterestFieldList catalogue;
    BuildFullCatalogue(catalogue);
    std::vector<int32_t> ids;
    m_fields.GetPositionsOfSide(-1, ids);
    CInterestFieldList current;
    if (!ids.empty())
        current.BuildFromIds(catalogue, ids);
    if (!g_serverDetailsRunner)
        return CBaseInterest::EditProperties(parent);
    int32_t accountId = 0;
    CInterestFieldList chosen;
    if (!g_serverDetailsRunner->Run(GetContext() ? GetContext()->Sessions : nullptr, catalogue, current,
                                    m_accountId > 0 ? m_accountId : 0, parent, accountId, chosen))
        return nullptr;
    auto copy = std::make_unique<CServerDetailsInterest>(*this);
    copy->m_fields = CServerDetailsInterestFieldList(chosen);
    const bool registered = copy->m_registered;
    copy->Unregister();
    copy->m_accountId = accountId;
    if (registered)
        copy->Register();
    return copy.release();
}

// Archive.

bool CServerDetailsInterest::Serialize(IAccountRelocator& relocator, IFilterManager* filters,
                                       platform::Archive& archive, const CSerializationContext& context)
{
    const uint32_t version = SerializeVersionTag(archive, kClassTag, kOldestVersion, kVersion, 0, context);
    if (!CBaseInterest::Serialize(relocator, filters, archive, context))
        return false;
    return SerializeAccountReference(relocator, archive, context, version, kOldestVersion, m_accountId);
}
