#include "features/ticker/TickerFields.h"

#include <cmath>
#include <cstdio>

#include "packages/MarketEventTexts.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/deals/DealItem.h"

namespace TickerFields
{
namespace
{
struct CCaption
{
    int32_t id;
    const wchar_t* caption;
};
constexpr CCaption kCaptions[] = {
    {Message, L"Message"},         {Time, L"Time"},           {Instrument, L"Instrument"},
    {Price, L"Price"},             {Quantity, L"Quantity"},   {Side, L"Buy/Sell"},
    {State, L"State"},             {EventName, L"Event"},     {EventActions, L"Actions"},
    {EventText, L"Event Message"}, {Kind, L"Kind"},
};
}

std::wstring GetCaption(int32_t fieldId)
{
    for (const CCaption& entry : kCaptions)
        if (entry.id == fieldId)
            return entry.caption;
    return std::wstring();
}

std::wstring GetSideText(int32_t side)
{
    if (side == 1)
        return L"Buy";
    if (side == 2)
        return L"Sell";
    return std::wstring();
}

std::wstring FormatNumber(double value)
{
    if (!std::isfinite(value))
        return std::wstring();
    wchar_t buffer[64];
    std::swprintf(buffer, 64, L"%.8f", value);
    std::wstring text(buffer);
    while (!text.empty() && text.back() == L'0')
        text.pop_back();
    if (!text.empty() && text.back() == L'.')
        text.pop_back();
    return text == L"-0" ? L"0" : text;
}
}

namespace
{
CInterestFieldList MakeCatalogue(std::initializer_list<int32_t> ids)
{
    CInterestFieldList list;
    for (int32_t id : ids)
        list.Add(id, TickerFields::GetCaption(id));
    return list;
}

std::wstring InstrumentName(const CClientTradingDB* database, const CInstLocator& locator,
                            const std::wstring& fallback)
{
    std::wstring name;
    if (database && database->GetInstCollection().GetInstrumentName(locator, name) && !name.empty())
        return name;
    return fallback;
}
}

const CInterestFieldList& GetDealTickerFieldCatalogue()
{
    using namespace TickerFields;
    static const CInterestFieldList catalogue =
        MakeCatalogue({Message, Time, Instrument, Price, Quantity, Side, Kind});
    return catalogue;
}

CInterestFieldList GetTickerFieldCatalogue(int32_t)
{
    using namespace TickerFields;
    return MakeCatalogue({Message, Time, Instrument, Price, Quantity, Side, State, EventName, EventActions,
                          EventText, Kind});
}

const CInterestFieldList& GetMarketEventFieldCatalogue()
{
    using namespace TickerFields;
    static const CInterestFieldList catalogue = MakeCatalogue({Message, Time, EventName, EventActions, EventText, Kind});
    return catalogue;
}

CSingleMessage MakeDefaultTickerMessage(bool withTime)
{
    using namespace TickerFields;
    CSingleMessage message(Kind);
    auto line = [withTime](std::initializer_list<std::pair<int32_t, const wchar_t*>> tokens) {
        CSingleMessage::CSingleLine result;
        bool skipSeparator = false;
        for (const auto& [field, text] : tokens)
        {
            if (!text && field == Time && !withTime)
            {
                skipSeparator = true;
                continue;
            }
            if (skipSeparator)
            {
                skipSeparator = false;
                continue;
            }
            if (text)
                result.AddText(text);
            else
                result.AddField(field);
        }
        return result;
    };
    CSingleMessage::CSingleLineGroup deal;
    deal.GetLines().push_back(line({{Time, nullptr}, {0, L" "}, {Instrument, nullptr}, {0, L" dealt "},
                                    {Quantity, nullptr}, {0, L" at "}, {Price, nullptr}}));
    message.SetGroup(kDealKind, deal);
    CSingleMessage::CSingleLineGroup order;
    order.GetLines().push_back(line({{Time, nullptr}, {0, L" "}, {Side, nullptr}, {0, L" "}, {Instrument, nullptr},
                                     {0, L" "}, {Quantity, nullptr}, {0, L" at "}, {Price, nullptr}, {0, L": "},
                                     {State, nullptr}}));
    order.GetLines().push_back(line({{Time, nullptr}, {0, L" "}, {Instrument, nullptr}, {0, L": "}, {State, nullptr}}));
    message.SetGroup(kOrderKind, order);
    CSingleMessage::CSingleLineGroup event;
    event.GetLines().push_back(line({{Time, nullptr}, {0, L" "}, {EventName, nullptr}, {0, L": "},
                                     {EventActions, nullptr}, {0, L" "}, {EventText, nullptr}}));
    event.GetLines().push_back(line({{Time, nullptr}, {0, L" "}, {EventName, nullptr}, {0, L": "},
                                     {EventActions, nullptr}}));
    event.GetLines().push_back(line({{Time, nullptr}, {0, L" "}, {EventName, nullptr}}));
    message.SetGroup(kMarketEventKind, event);
    return message;
}

std::unique_ptr<CTickerLine> CTickerLine::FromDeal(const std::shared_ptr<const CDealRecord>& deal,
                                                   const CClientTradingDB* database)
{
    using namespace TickerFields;
    auto line = std::make_unique<CTickerLine>();
    line->m_deal = deal;
    line->m_locator = deal->GetInstLocator();
    line->m_texts[Kind] = kDealKind;
    line->m_texts[Time] = FormatDealTime(deal->GetDealTime());
    line->m_texts[Instrument] = InstrumentName(database, deal->GetInstLocator(), deal->GetInstrumentName());
    line->m_texts[Price] = database ? FormatDealPrice(*database, *deal) : FormatNumber(deal->GetPrice().GetValue());
    line->m_texts[Quantity] = FormatNumber(deal->GetVolume().GetValue());
    line->m_texts[Side] = GetSideText(deal->GetSide());
    return line;
}

std::unique_ptr<CTickerLine> CTickerLine::FromOrderState(
    const std::shared_ptr<const OrderTrackingTypes::COrderStateRecord>& state, const CClientTradingDB* database)
{
    using namespace TickerFields;
    auto line = std::make_unique<CTickerLine>();
    const CZQRecord& record = state->GetRecord();
    line->m_locator = record.GetInstLocator();
    line->m_texts[Kind] = kOrderKind;
    line->m_texts[Time] = FormatDealTime(record.GetDateTime());
    line->m_texts[Instrument] = InstrumentName(database, record.GetInstLocator(), std::wstring());
    line->m_texts[Price] = FormatNumber(record.GetPriceValue().ToDouble());
    line->m_texts[Quantity] = FormatNumber(record.GetQuantity().ToDouble());
    line->m_texts[Side] = GetSideText(record.GetSide());
    if (const wchar_t* name = state->GetStateName())
        line->m_texts[State] = name;
    return line;
}

std::unique_ptr<CTickerLine> CTickerLine::FromMarketEvent(const CMarketEventPtr& event)
{
    using namespace TickerFields;
    auto line = std::make_unique<CTickerLine>();
    line->m_texts[Kind] = kMarketEventKind;
    try
    {
        line->m_texts[Time] = FormatDisplayTime(*event);
    }
    catch (const std::exception&)
    {
        // A time that does not convert shows no time.
    }
    line->m_texts[EventName] = event->GetName();
    DescribeActions(*event, line->m_texts[EventActions], line->m_texts[EventText]);
    return line;
}

void CTickerLine::GetFieldText(int32_t fieldId, std::wstring& text) const
{
    if (fieldId > TickerFields::Message && fieldId <= TickerFields::Kind)
        text = m_texts[fieldId];
    else
        text.clear();
}

std::wstring CTickerLine::Render(const CSingleMessage& message) const
{
    std::wstring text;
    message.Render(text, *this);
    return text;
}
