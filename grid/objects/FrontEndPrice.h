#pragma once
// The window-side working copy of one price (order) record, bound to the
// trading-server session it belongs to. Windows that add, amend or delete a
// price work through it: it answers whether the action may be done now,
// builds the price action from a clone of the working copy, sends it in a
// multi-action package through the session and turns the outcome into
// success or a text for the user.
//
// Beside it: the price checks that windows and menus share (who may amend,
// delete, firm or trade a price), and the text of a price's validity.
// Window thread only.

#include "actions/MultiActionResults.h"
#include "records/ZQRecord.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class CGeneralSettings;

namespace CoreActionTypes
{
class CBaseAction;
class CMultiActionRecord;
}
namespace Zentry::ServerConnection
{
class COrdoSession;
class ISessionTradingDB;
}

// What a price action does.
enum EPriceActionKind : int32_t
{
    PriceActionInsert = 0,
    PriceActionUpdate = 1,
    PriceActionDelete = 2,
    // An insert prefilled from an existing order; an insert everywhere here.
    PriceActionInsertFrom = 3,
};

// Instrument state actions, tested through the trading database.
enum EInstrumentStateAction : uint32_t
{
    StateAllowOrderEntry = 0x1,
    StateAllowTrading = 0x2,
    StateShowOtherCompanysOrders = 0x4,
    StateAllowClearing = 0x8,
    StateAllowManualDeal = 0x10,
    StateAuctionOnOpen = 0x20,
    StateAllowVolumeReduction = 0x40,
    StateDisallowOrderWithdrawal = 0x80,
    StateAllowOptionExercise = 0x100,
};

// Rights bits of a price that the checks read.
enum EPriceRights : uint32_t
{
    PriceRightUpdateDelete = 0x2,
    PriceRightStateChange = 0x4,
    PriceRightTradable = 0x8,
    PriceRightHistory = 0x10,
    PriceRightVolumeUpdate = 0x800,
};

// The checks; none changes anything. The logged-on user may act on a price
// when a broker user (company type 1 or 5), or a trader user (2 or 6) and
// the price is no reference price.
bool UserMayActOnPrice(const CZQRecord& record, const Zentry::ServerConnection::ISessionTradingDB& database);
bool CanAmendPriceIgnoringState(const CZQRecord& record, const Zentry::ServerConnection::ISessionTradingDB& database);
bool CanAmendPriceVolumeIgnoringState(const CZQRecord& record,
                                      const Zentry::ServerConnection::ISessionTradingDB& database);
bool CanDeletePriceIgnoringState(const CZQRecord& record, const Zentry::ServerConnection::ISessionTradingDB& database);
bool CanChangePriceState(const CZQRecord& record, const Zentry::ServerConnection::ISessionTradingDB& database);
// The ignoring-state checks, and then: the price is withheld, or the
// instrument state does not disallow order withdrawal, or the user is a
// broker user. Volume amendments know no withheld exception.
bool CanAmendPrice(const CZQRecord& record, const Zentry::ServerConnection::ISessionTradingDB& database);
bool CanDeletePrice(const CZQRecord& record, const Zentry::ServerConnection::ISessionTradingDB& database);
bool CanAmendPriceVolume(const CZQRecord& record, const Zentry::ServerConnection::ISessionTradingDB& database);
// Firm, quantity and price valid, tradable by its rights, not pending
// deletion and approved with the owner.
bool IsPriceTradable(const CZQRecord& record);
bool IsInstrumentActionAllowed(const Zentry::ServerConnection::ISessionTradingDB& database, const CZQRecord& record);
bool IsKind5EnginePrice(const Zentry::ServerConnection::ISessionTradingDB& database, const CPriceLocator& price);
// Good-till-date prices by their expiry time, others by their order type.
bool ComparePriceValidity(const CZQRecord& a, const CZQRecord& b);
// With GoodTillDateIsAbsolute on, always; else for good-for-day and
// good-till-date prices that expire a day or more after the server's time.
bool IsExpiryShownAbsolute(const CZQRecord& record, const Zentry::ServerConnection::ISessionTradingDB& database,
                           const CGeneralSettings& settings);
// The order type's label from the instrument's aliases; for good-till-date
// prices with the expiry, the kept validity or the time left in brackets.
void GetPriceValidityText(std::wstring& text, const CZQRecord& record,
                          const Zentry::ServerConnection::ISessionTradingDB& database,
                          const CGeneralSettings& settings, bool showRemaining);

class CFrontEndPrice
{
public:
    static constexpr const wchar_t* kUpdateRefused = L"Order updates are not currently allowed on this instrument";
    static constexpr const wchar_t* kDeleteRefused = L"Order deletion is not currently allowed on this instrument";
    static constexpr const wchar_t* kExecutionFailed = L"The server failed to execute this command.";
    static constexpr const wchar_t* kServerError = L"Server Error";
    static constexpr const wchar_t* kUnreachable = L"Unable to contact the server.\nPlease try again later.";
    // The reason code of a deletion the user asked for.
    static constexpr int32_t kCancelledCode = 57007;

    // The working record is a clone of the source.
    CFrontEndPrice(const CZQRecord& source, Zentry::ServerConnection::COrdoSession& session);
    // A new record of the instrument and side (1 or 2); any other side makes
    // a default record with the instrument's locator.
    CFrontEndPrice(const CInstLocator& instrument, int32_t side, Zentry::ServerConnection::COrdoSession& session);
    virtual ~CFrontEndPrice();
    CFrontEndPrice(const CFrontEndPrice&) = delete;
    CFrontEndPrice& operator=(const CFrontEndPrice&) = delete;

    CZQRecord& GetRecord() noexcept { return *m_record; }
    const CZQRecord& GetRecord() const noexcept { return *m_record; }
    Zentry::ServerConnection::COrdoSession& GetSession() const noexcept { return m_session; }
    // The instrument's status text when the object was made.
    const std::wstring& GetStatusText() const noexcept { return m_statusText; }

    // Whether the action may be done now; a refused update or deletion that
    // only the instrument's state forbids says so in an error box.
    bool IsActionAllowed(int32_t kind) const;
    // Sends the action of the kind; message holds the failure, or the price
    // results' texts. A package the server executed but whose results say
    // an order was dropped (fill or kill, fill and kill, market) fails. Once
    // the session is retired (its account went while a question or dialog
    // was up) nothing is sent: "The account has disconnected.".
    bool Submit(int32_t kind, std::wstring& message);
    // A bid and an ask in one package; the working record is left as the ask.
    bool SubmitTwoWay(const CZQRecord::CPrice& bid, const CZQRecord::CPrice& ask, std::wstring& message);

protected:
    // Runs the package through the session. Tests replace it to answer as a
    // server would.
    virtual bool Execute(boost::intrusive_ptr<CoreActionTypes::CMultiActionRecord> package, std::wstring& text,
                         boost::intrusive_ptr<CMultiActionResults>& results, int32_t& status);

private:
    void Initialise();
    bool SendInsert();
    bool SendUpdate();
    bool SendDelete();
    bool SendTwoWay(const CZQRecord::CPrice& bid, const CZQRecord::CPrice& ask);
    bool SendAction(std::unique_ptr<CoreActionTypes::CBaseAction> action);
    bool ExecutePackage(boost::intrusive_ptr<CoreActionTypes::CMultiActionRecord> package);
    // The action's good-for-session name becomes the status text when the
    // record is good for the session.
    template <typename Action> void ApplyGoodForSession(Action& action) const;

    std::unique_ptr<CZQRecord> m_record;
    std::wstring m_message;
    Zentry::ServerConnection::COrdoSession& m_session;
    std::wstring m_statusText;
};
