#pragma once
// The server details object: one row of cells about one account's server
// session (its address, account, connection state, the server's clock and
// date, and the fields the server publishes for the session, such as its
// upstream accounts and their states). Its clock cells tick on their own,
// every whole second while a seconds clock is shown, else every minute. On
// the cells of published upstream entries it offers to add an upstream
// account, to connect or disconnect one and to change its password. The
// session is looked up afresh by the account id whenever it is needed.
// Window thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "grid/interests/BaseInterest.h"
#include "grid/interests/RegisteredInterests.h"
#include "grid/interests/ServerDetailsInterestFieldList.h"
#include "grid/interests/SourcedInterest.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

class CInterestFieldList;
namespace Zentry::ServerConnection
{
class COrdoSession;
class COrdoCollection;
}

// The properties dialog of the object, opened by the layer that brings its
// nested field list editor: over the sessions, the catalogue and the
// object's current fields, with the account preselected when it is above 0.
// On OK it answers true with the chosen account and the chosen fields in
// their order.
class IServerDetailsPropertiesRunner
{
public:
    virtual ~IServerDetailsPropertiesRunner() = default;
    virtual bool Run(Zentry::ServerConnection::COrdoCollection* sessions, const CInterestFieldList& catalogue,
                     const CInterestFieldList& current, int32_t preselectedAccount, void* parent,
                     int32_t& accountId, CInterestFieldList& chosen) = 0;
};
// Installs the runner (not owned; null removes it); answers the one before.
IServerDetailsPropertiesRunner* SetServerDetailsPropertiesRunner(IServerDetailsPropertiesRunner* runner) noexcept;

class CServerDetailsInterest : public CBaseInterest, public IServerDetailsInterest, public IServerTimeRefresh
{
public:
    static constexpr const char* kClassTag = "CServerDetailsInterest";
    static constexpr uint32_t kVersion = 101;
    static constexpr uint32_t kOldestVersion = 100;

    // The built-in fields.
    enum EField : int32_t
    {
        SpacerField = 0,
        AddressField = 1,
        StatusField = 2,
        AccountField = 3,
        TimeField = 4,
        DateField = 5,
        SecondsTimeField = 6,
    };

    // Context menu commands on published upstream entries.
    static constexpr uint32_t kAddUpstreamAccountCommand = 33055;
    static constexpr uint32_t kToggleUpstreamCommand = 33056;
    static constexpr uint32_t kChangeUpstreamPasswordCommand = 33057;
    // The first server version (high word) that connects, disconnects and
    // changes passwords of upstream accounts.
    static constexpr uint32_t kUpstreamCommandsVersion = 0x08020007;
    // The grid's number format under which a date value shows as a date.
    static constexpr uint16_t kDateFormat = gridmodel::CGXGridCore::kDateFormat;
    // The time texts are formatted into a buffer of this many characters.
    static constexpr size_t kTimeBufferChars = 16;
    static constexpr uint32_t kNoPosition = 0xFFFFFFFF;

    static constexpr const wchar_t* kConnectedText = L"Connected";
    static constexpr const wchar_t* kReconnectingText = L"Reconnecting";
    static constexpr const wchar_t* kNotConnectedText = L"Not Connected";
    static constexpr const wchar_t* kUndefinedServerName = L"Error: Undefined server.";
    static constexpr const wchar_t* kUnknownText = L"Unknown";

    // Placed on a grid; fields along the columns.
    CServerDetailsInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top, ROWCOL left);
    // For loading.
    explicit CServerDetailsInterest(CInterestContext* context);
    // A copy of a registered object is registered at once.
    CServerDetailsInterest(const CServerDetailsInterest& other);
    ~CServerDetailsInterest() override;

    // The built-in fields, in their catalogue order.
    static bool BuildServerCatalogue(CInterestFieldList& list);
    // One entry per published field, by ascending id: its own id, or the id
    // plus 2000000 when the list holds that id already.
    static bool AddServerInterestFields(CInterestFieldList& list,
                                        const CClientTradingDB::CServerInterestFieldsMap& fields);
    // The built-in fields and, with a session, the published ones.
    void BuildFullCatalogue(CInterestFieldList& list) const;

    // CGridDispObj.
    uint32_t GetTypeId() const override { return kServerDetailsInterestId; }
    std::unique_ptr<CGridDispObj> Clone() const override { return std::make_unique<CServerDetailsInterest>(*this); }
    // Tag "CServerDetailsInterest" and version 101 (100 and 101 read), the
    // base interest's record, then the account through the relocator; a
    // stream without tags carries an explicit version 100 before the account.
    bool Serialize(IAccountRelocator& relocator, IFilterManager* filters, platform::Archive& archive,
                   const CSerializationContext& context) override;
    void AddContextMenuItems(CMenuMgr& manager, bool design, ROWCOL row, ROWCOL col) override;
    // "<server address>: <account name>", or "Error: Undefined server."
    // without a session.
    void GetName(std::wstring& name) const override;
    uint32_t GetFrameColour() const override { return 0x0000FF; }
    CGridDispObj* EditProperties(void* parent) override;
    bool HandleCellMessage(const CCellMessage& message, ROWCOL row, ROWCOL col, gridmodel::CGXGridCore* view) override;
    void OnPlaced() override;
    void OnRemoved() override;
    bool GetCellDescription(ROWCOL row, ROWCOL col, std::wstring& text) const override;

    // CBaseInterest.
    CInterestFieldListSpecificsInterface& GetFieldList() override { return m_fields; }
    const CInterestFieldListSpecificsInterface& GetFieldSpecifics() const override { return m_fields; }
    void WriteValues(const CInterestRefresh* refresh) override;

    // IServerDetailsInterest.
    CBaseInterest& GetInterest() override { return *this; }
    int32_t GetAccountId() const override { return m_accountId; }

    // The clock tick: the clock cells are written and the next tick is
    // scheduled (kNoPosition for a clock field the object does not show).
    void OnServerTimeRefresh(uint32_t timePosition, uint32_t secondsTimePosition, uint32_t datePosition) override
    {
        RefreshServerTime(timePosition, secondsTimePosition, datePosition);
    }
    void RefreshServerTime(uint32_t timePosition, uint32_t secondsTimePosition, uint32_t datePosition);
    // Milliseconds to the next whole second (seconds shown) or minute of
    // the session's server clock; 1000 or 60000 without a session.
    static uint32_t GetClockDelay(const Zentry::ServerConnection::COrdoSession* session, bool secondsShown);

    void SetAccountId(int32_t accountId) noexcept { m_accountId = accountId; }
    bool IsRegistered() const noexcept { return m_registered; }
    CServerDetailsInterestFieldList& Fields() noexcept { return m_fields; }
    const CServerDetailsInterestFieldList& Fields() const noexcept { return m_fields; }

    // The upstream entry a field id stands for: the plain id of its
    // published record; 0 without a record or for an id that is no entry.
    int32_t FindUpstreamId(int32_t fieldId) const;
    // The entry's own record reads "Connected".
    bool IsUpstreamConnected(int32_t upstreamId) const;
    // The account status of the entry: 0 "Connected", 1 "Disconnected", 2
    // any other text or none.
    int32_t GetUpstreamStatus(int32_t upstreamId) const;
    std::wstring GetUpstreamAccountName(int32_t upstreamId) const;

private:
    Zentry::ServerConnection::COrdoSession* FindSession() const;
    void Register();
    void Unregister();
    // The field id at a position; false when the position holds none.
    bool GetFieldIdAt(uint32_t position, int32_t& fieldId) const;
    void WriteServerFieldValue(Zentry::ServerConnection::COrdoSession& session, uint32_t position,
                               gridmodel::CGXStyle& style) const;
    void WriteClockValue(Zentry::ServerConnection::COrdoSession& session, gridmodel::CGXStyle& style,
                         int32_t fieldId) const;
    void ScheduleClock(Zentry::ServerConnection::COrdoSession& session);
    void ScheduleTick(uint32_t timePosition, uint32_t secondsTimePosition, uint32_t datePosition);
    void WriteClockCells(uint32_t timePosition, uint32_t secondsTimePosition, uint32_t datePosition);
    void ToggleUpstreamConnection(Zentry::ServerConnection::COrdoSession& session, int32_t upstreamId,
                                  gridmodel::CGXGridCore* view) const;
    const CServerInterestFields* FindRecord(int32_t fieldId) const;

    CServerDetailsInterestFieldList m_fields;
    int32_t m_accountId = 0;
    bool m_registered = false;
};
