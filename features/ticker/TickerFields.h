#pragma once
// The fields of the ticker grid objects and the texts of one ticker line.
// Each line of a ticker is an item that answers its fields' texts by id
// (CSingleMessageData): a deal, an order state of the user's orders or a
// fired market event. The "Message" field shows the line rendered through
// the object's message template. Window thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "grid/interests/SingleMessage.h"
#include "packages/MarketEvent.h"
#include "packages/OrderStateRecord.h"
#include "records/DealRecord.h"
#include "ui/InterestFieldList.h"

class CClientTradingDB;

namespace TickerFields
{
enum EField : int32_t
{
    Message = 0,
    Time = 1,
    Instrument = 2,
    Price = 3,
    Quantity = 4,
    Side = 5,
    State = 6,
    EventName = 7,
    EventActions = 8,
    EventText = 9,
    Kind = 10,
};

// The caption of a field id; empty for an unknown id.
std::wstring GetCaption(int32_t fieldId);
// "Buy" or "Sell" for sides 1 and 2, else empty.
std::wstring GetSideText(int32_t side);
// A number with at most the decimals it needs.
std::wstring FormatNumber(double value);
// The kind texts the selector field gives each kind of line.
inline constexpr const wchar_t* kDealKind = L"Deal";
inline constexpr const wchar_t* kOrderKind = L"Order";
inline constexpr const wchar_t* kMarketEventKind = L"Market Event";
}

// The deal ticker's fields.
const CInterestFieldList& GetDealTickerFieldCatalogue();
// The ticker's fields for an account (the same for every account; the
// account is kept for the catalogue's callers).
CInterestFieldList GetTickerFieldCatalogue(int32_t accountKey);
// The market event ticker's fields.
const CInterestFieldList& GetMarketEventFieldCatalogue();

// The templates a new object and the ticker window start with: one line per
// kind of item, selected by the Kind field; each line begins with the
// item's time unless the time is shown apart.
CSingleMessage MakeDefaultTickerMessage(bool withTime = true);

// A ticker line: its kind, its time (for ordering) and its field texts.
class CTickerLine : public CSingleMessageData
{
public:
    // Instrument names come from the database when one is given.
    static std::unique_ptr<CTickerLine> FromDeal(const std::shared_ptr<const CDealRecord>& deal,
                                                 const CClientTradingDB* database);
    static std::unique_ptr<CTickerLine> FromOrderState(
        const std::shared_ptr<const OrderTrackingTypes::COrderStateRecord>& state, const CClientTradingDB* database);
    static std::unique_ptr<CTickerLine> FromMarketEvent(const CMarketEventPtr& event);

    void GetFieldText(int32_t fieldId, std::wstring& text) const override;
    const CInstLocator& GetInstLocator() const noexcept { return m_locator; }
    // The deal of a deal line, else null.
    const std::shared_ptr<const CDealRecord>& GetDeal() const noexcept { return m_deal; }
    // Renders the whole line through the message.
    std::wstring Render(const CSingleMessage& message) const;

private:
    std::wstring m_texts[TickerFields::Kind + 1];
    CInstLocator m_locator;
    std::shared_ptr<const CDealRecord> m_deal;
};
