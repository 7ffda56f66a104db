#include "trading/confirmation/DealInvestigateListCtrl.h"

#include "foundation/LocaleNumberBase.h"
#include "foundation/PrecisionDouble.h"
#include "packages/AliasBundle.h"
#include "packages/UserRecord.h"
#include "platform/gui/ModalLoops.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "records/AttribValsCollection.h"
#include "records/DealRecord.h"
#include "staticdata/actions/DealChecks.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/deals/DealItem.h"
#include "ui/lists/ListReport.h"

#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace
{
// Alias fields of the labels.
constexpr int32_t kPriceAlias = 13;
constexpr int32_t kBrokerCompanyAlias = 67;
constexpr int32_t kBrokerNameAlias = 68;
constexpr int32_t kTraderCompanyAlias = 69;
constexpr int32_t kTraderNameAlias = 70;
constexpr int32_t kAccountAlias = 71;
constexpr int32_t kSettlementAlias = 72;

// Deal flag bits the rows read (first word, then second word).
constexpr uint32_t kCounterpartyRed = 0x1;
constexpr uint32_t kReportingRed = 0x2;
constexpr uint32_t kUnderInvestigation = 0x4;
constexpr uint32_t kReportingSleeve = 0x10000;
constexpr uint32_t kCounterpartySleeve = 0x20000;
constexpr uint32_t kQrb = 0x40000;
constexpr uint32_t kManual = 0x80000;
constexpr uint32_t kVoice = 0x100000;
constexpr uint32_t kSynthetic = 0x200000;
constexpr uint32_t kNotPriceSetting = 0x10000000;
constexpr uint32_t kSettlementPrice = 0x20000000;
constexpr uint32_t kAuctioned = 0x40000000;
constexpr uint32_t kHvq = 0x1;
constexpr uint32_t kStartHvqSession = 0x2;
constexpr uint32_t kForcedDeal = 0x4;
constexpr uint32_t kOverrideCredit = 0x8;
constexpr uint32_t kReportingBrokerage = 0x10;
constexpr uint32_t kCounterpartyBrokerage = 0x20;
constexpr uint32_t kFromBrokenSpread = 0x40;
constexpr uint32_t kOtcGiveUp = 0x200;

// Attribute categories the rows show.
constexpr int32_t kLastRowCategory = 100;
constexpr int32_t kBuyer = 1;
constexpr int32_t kSeller = 2;
constexpr int32_t kBothSides = 3;

constexpr uint8_t kBrokerUser = 1;
constexpr uint8_t kAdministratorUser = 5;

const wchar_t* const kReporting = L"Reporting Party";
const wchar_t* const kCounterparty = L"Counterparty";

// The seven labels, from the alias bundle of the deal's instrument.
struct CDealLabels
{
    std::wstring price, brokerCompany, brokerName, traderCompany, traderName, account, settlement;
};

CDealLabels ReadLabels(const CClientTradingDB& database, const CDealRecord& deal)
{
    const CAliasBundle* bundle = FindDealAliasBundle(database, deal);
    CDealLabels labels;
    if (!bundle)
        return labels;
    labels.price = bundle->GetAlias(kPriceAlias);
    labels.brokerCompany = bundle->GetAlias(kBrokerCompanyAlias);
    labels.brokerName = bundle->GetAlias(kBrokerNameAlias);
    labels.traderCompany = bundle->GetAlias(kTraderCompanyAlias);
    labels.traderName = bundle->GetAlias(kTraderNameAlias);
    labels.account = bundle->GetAlias(kAccountAlias);
    labels.settlement = bundle->GetAlias(kSettlementAlias);
    return labels;
}

std::wstring WithoutLineBreaks(std::wstring text)
{
    std::replace(text.begin(), text.end(), L'\r', L' ');
    std::replace(text.begin(), text.end(), L'\n', L' ');
    return text;
}

std::wstring SideText(bool buyer) { return buyer ? L"Buyer" : L"Seller"; }

// The value texts of one deal.
class CDealTexts
{
public:
    CDealTexts(const CClientTradingDB& database, const CDealRecord& deal) : m_database(database), m_deal(deal) {}

    std::wstring TradeId() const
    {
        return std::to_wstring(static_cast<int32_t>(m_deal.GetDealKey().GetDealId().Get()));
    }
    std::wstring Price() const { return FormatDealPrice(m_database, m_deal); }
    std::wstring Settlement() const { return FormatSettlementPrice(m_deal); }
    std::wstring Quantity() const { return FormatExactNumber(GetUserNumberLocale(), m_deal.GetVolume()); }
    std::wstring Side() const { return SideText(m_deal.GetSide() == 1); }
    std::wstring CounterpartySide() const { return SideText(m_deal.GetSide() != 1); }
    std::wstring Date() const { return FormatDealTime(m_deal.GetDealTime()); }
    std::wstring ClearingStatus() const
    {
        return m_database.GetClearingStatusAlias(m_deal.GetClearingStatus(), m_deal.GetInstLocator().GetInstrumentId());
    }
    std::wstring ClearingId() const { return std::to_wstring(m_deal.GetClearingId().Get()); }
    std::wstring Relationship() const
    {
        const uint32_t id = m_deal.GetRelationshipId().Get();
        return id == 0 ? std::wstring() : std::to_wstring(id);
    }
    std::wstring SetFlag(uint32_t low, uint32_t high) const { return m_deal.HasFlags(low, high) ? L"Yes" : L""; }
    std::wstring Brokerage(uint32_t high) const { return m_deal.HasFlags(0, high) ? L"No" : L""; }
    std::wstring PriceSetting() const { return m_deal.HasFlags(kNotPriceSetting, 0) ? L"No" : L"Yes"; }
    int32_t ReportingGlyph() const
    {
        return (m_deal.GetSide() == 1 ? 1 : 2) + (m_deal.HasFlags(kReportingRed, 0) ? 2 : 0);
    }
    int32_t CounterpartyGlyph() const
    {
        return (m_deal.GetSide() == 1 ? 2 : 1) + (m_deal.HasFlags(kCounterpartyRed, 0) ? 2 : 0);
    }

private:
    const CClientTradingDB& m_database;
    const CDealRecord& m_deal;
};

// The rows of a party: (label, value); the first is the company row.
std::vector<std::pair<std::wstring, std::wstring>> PartyFields(const CDealLabels& labels, const CDealParty& party)
{
    return {{labels.traderCompany, party.CompanyName},
            {labels.traderName, party.TraderName},
            {labels.brokerCompany, party.BrokerName},
            {labels.brokerName, party.UserName},
            {labels.account, party.AccountName}};
}

void AddRow(CDealInvestigateListCtrl::CRows& rows, const std::wstring& name, const std::wstring& value)
{
    rows.push_back(CDealFieldRow{false, name, value, std::wstring(), 0});
}

void AddPairRow(CDealInvestigateListCtrl::CRows& rows, const std::wstring& name, const std::wstring& value,
                const std::wstring& newValue, int32_t glyph = 0)
{
    rows.push_back(CDealFieldRow{value != newValue, name, value, newValue, glyph});
}

// The one-value attribute rows of a deal, of one entry of its values or
// of all (entry -1); the value in the first or the second value column.
void AddAttributeRows(const CClientTradingDB& database, const CDealRecord& deal, int entryWanted, bool inNewValue,
                      CDealInvestigateListCtrl::CRows& rows)
{
    const PrcFmt::CAttribValsCollection& values = deal.GetAttributeValues();
    const PrcFmt::CDataTypeDefCollection formats = GetNamedPriceFormats(database, values);
    for (size_t entry = 0; entry < formats.GetFormatCount() && entry < values.GetEntryCount(); ++entry)
    {
        if (entryWanted >= 0 && entry != static_cast<size_t>(entryWanted))
            continue;
        const CDataTypeDefContainer& format = formats.GetFormat(entry);
        const PrcFmt::CAttribValueList& list = values.GetEntry(entry).values;
        for (size_t index = 0; index < format.GetDefinitionCount(); ++index)
        {
            const CDataTypeDef* definition = format.GetDefinition(index);
            if (!definition || definition->GetPhase() < 0 || definition->GetPhase() > kLastRowCategory ||
                definition->Label.empty())
                continue;
            std::wstring text;
            int32_t kind = 0;
            if (!definition->GetValueText(list, index, kBuyer, text, kind) &&
                !definition->GetValueText(list, index, kSeller, text, kind))
                continue;
            text.clear();
            definition->GetValueText(list, index, kBothSides, text, kind);
            text = WithoutLineBreaks(text);
            if (inNewValue)
                rows.push_back(CDealFieldRow{false, definition->Label, std::wstring(), text, 0});
            else
                AddRow(rows, definition->Label, text);
        }
    }
}

// The attribute rows of two deals, entry 0 then entry 1: compared when the
// entries have the same format, else each deal's own rows.
void AddComparedAttributeRows(const CClientTradingDB& database, const CDealRecord& first,
                              const CDealRecord& second, CDealInvestigateListCtrl::CRows& rows)
{
    const PrcFmt::CAttribValsCollection& a = first.GetAttributeValues();
    const PrcFmt::CAttribValsCollection& b = second.GetAttributeValues();
    const PrcFmt::CDataTypeDefCollection formats = GetNamedPriceFormats(database, a);
    for (size_t entry = 0; entry < 2; ++entry)
    {
        const bool inFirst = entry < a.GetEntryCount();
        const bool inSecond = entry < b.GetEntryCount();
        if (!inFirst && !inSecond)
            continue;
        if (!inFirst || !inSecond || a.GetEntry(entry).formatId != b.GetEntry(entry).formatId)
        {
            AddAttributeRows(database, first, static_cast<int>(entry), false, rows);
            AddAttributeRows(database, second, static_cast<int>(entry), true, rows);
            continue;
        }
        if (entry >= formats.GetFormatCount())
            continue;
        const CDataTypeDefContainer& format = formats.GetFormat(entry);
        for (size_t index = 0; index < format.GetDefinitionCount(); ++index)
        {
            const CDataTypeDef* definition = format.GetDefinition(index);
            if (!definition || definition->GetPhase() > kLastRowCategory)
                continue;
            std::wstring oldText, newText;
            int32_t kind = 0;
            const bool hasOld = definition->GetValueText(a.GetEntry(entry).values, index, kBothSides, oldText, kind);
            const bool hasNew = definition->GetValueText(b.GetEntry(entry).values, index, kBothSides, newText, kind);
            if (!hasOld && !hasNew)
                continue;
            AddPairRow(rows, definition->Label, hasOld ? WithoutLineBreaks(oldText) : L"N/A",
                       hasNew ? WithoutLineBreaks(newText) : L"N/A");
        }
    }
}

// Draws the report's lines on the printer's pages: a line that would run
// below the page starts the next page, where it is drawn at the top.
class CPagedPrinterSink : public IReportLineSink
{
public:
    CPagedPrinterSink(QPrinter& printer, QPainter& painter)
        : m_printer(printer), m_lines(painter),
          m_pageHeight(printer.pageLayout().paintRectPixels(printer.resolution()).height())
    {
    }
    int GetLineHeight() const override { return m_lines.GetLineHeight(); }
    int GetPageWidth() const override { return m_lines.GetPageWidth(); }
    void DrawLine(int x, int y, const std::wstring& text) override
    {
        if (y > m_pageTop && y - m_pageTop + GetLineHeight() > m_pageHeight)
        {
            m_printer.newPage();
            m_pageTop = y;
        }
        m_lines.DrawLine(x, y - m_pageTop, text);
    }

private:
    QPrinter& m_printer;
    CPainterLineSink m_lines;
    int m_pageHeight;
    int m_pageTop = 0;
};
}

const CAliasBundle* FindDealAliasBundle(const CClientTradingDB& database, const CDealRecord& deal)
{
    const uint32_t instrument = deal.GetInstLocator().GetInstrumentId();
    if (database.GetInstCollection().FindInstrument(instrument))
        return &database.GetAliasBundleForInstrument(instrument);
    return database.FindAliasBundle(CAliasBundle::kSystemDefaultId);
}

bool IsBrokerUserType(const CClientTradingDB& database)
{
    const uint8_t type = database.GetOwnUserRecord().GetUserType();
    return type == kBrokerUser || type == kAdministratorUser;
}

CDealInvestigateListCtrl::CDealInvestigateListCtrl(const CClientTradingDB& database, QWidget* parent)
    : CKXListCtrl(parent), m_database(database)
{
}

CDealInvestigateListCtrl::~CDealInvestigateListCtrl() = default;

void CDealInvestigateListCtrl::Fill(const CDealRecord* first, const CDealRecord* second, uint32_t flags)
{
    CRows rows;
    BuildRows(first, second, flags, rows);
    ShowRows(rows, flags);
}

bool CDealInvestigateListCtrl::IsFlagRowShown(uint32_t flags, uint32_t low, uint32_t high, const CDealRecord& first,
                                              const CDealRecord* second) const
{
    if (!IsBrokerUserType(m_database) && low == 0 && (high == kReportingBrokerage || high == kCounterpartyBrokerage))
        return false;
    if (!(flags & SetFlagsOnly))
        return true;
    return first.HasFlags(low, high) || (second && second->HasFlags(low, high));
}

std::wstring CDealInvestigateListCtrl::GetConfirmStateText(const CDealRecord& deal) const
{
    if (deal.GetConfirmState() == 0)
        return L"Not Required";
    if (deal.HasConfirmState(ConfirmedByBoth))
        return L"Confirmed";
    if (IsConfirmationExpired(deal, m_database))
        return L"Timed Out";
    std::wstring text;
    if (deal.HasConfirmState(InitiatorActionPending))
        text = L"Initiator Action Pending, ";
    else if (deal.HasConfirmState(InitiatorRejected))
        text = L"Initiator Rejected, ";
    else if (!deal.HasConfirmState(AggressorActionPendingSecond))
        text = L"Initiator Confirmed, ";
    if (deal.HasConfirmState(AggressorActionPending | AggressorActionPendingSecond))
        text += L"Aggressor Action Pending";
    else if (deal.HasConfirmState(AggressorRejected))
        text += L"Aggressor Rejected";
    else
        text += L"Aggressor Confirmed";
    return text;
}

void CDealInvestigateListCtrl::BuildRows(const CDealRecord* first, const CDealRecord* second, uint32_t flags,
                                         CRows& rows) const
{
    if (!first)
        return;
    const CDealLabels labels = ReadLabels(m_database, *first);
    const std::wstring reporting = kReporting;
    const std::wstring counterparty = kCounterparty;
    const CDealTexts one(m_database, *first);
    const auto shown = [&](uint32_t low, uint32_t high) {
        return IsFlagRowShown(flags, low, high, *first, (flags & CompareDeals) ? second : nullptr);
    };

    if (flags & CompareDeals)
    {
        if (!second)
            return;
        const CDealTexts two(m_database, *second);
        const auto pair = [&](const std::wstring& name, auto text) {
            AddPairRow(rows, name, (one.*text)(), (two.*text)());
        };
        const auto flagPair = [&](const std::wstring& name, uint32_t low, uint32_t high) {
            if (shown(low, high))
                AddPairRow(rows, name, one.SetFlag(low, high), two.SetFlag(low, high));
        };
        const auto brokeragePair = [&](const std::wstring& name, uint32_t high) {
            if (shown(0, high))
                AddPairRow(rows, name, one.Brokerage(high), two.Brokerage(high));
        };
        const auto partyPairs = [&](const std::wstring& party, const CDealParty& a, const CDealParty& b,
                                    int32_t glyph) {
            const auto oldFields = PartyFields(labels, a);
            const auto newFields = PartyFields(labels, b);
            for (size_t i = 0; i < oldFields.size(); ++i)
                AddPairRow(rows, party + L" " + oldFields[i].first, oldFields[i].second, newFields[i].second,
                           i == 0 ? glyph : 0);
        };

        if (!(flags & HideDealId))
            pair(L"Deal ID", &CDealTexts::TradeId);
        AddPairRow(rows, L"Instrument", first->GetInstrumentName(), second->GetInstrumentName());
        pair(labels.price, &CDealTexts::Price);
        if (first->HasFlags(kSettlementPrice, 0))
            AddPairRow(rows, labels.settlement, one.Settlement(),
                       second->HasFlags(kSettlementPrice, 0) ? two.Settlement() : std::wstring());
        pair(L"Quantity", &CDealTexts::Quantity);
        AddPairRow(rows, L"Unit", first->GetUnit(), second->GetUnit());
        pair(reporting + L" Buy/Sell", &CDealTexts::Side);
        AddComparedAttributeRows(m_database, *first, *second, rows);
        partyPairs(reporting, first->GetInitiator(), second->GetInitiator(), one.ReportingGlyph());
        AddPairRow(rows, reporting + L" Sleeve", one.SetFlag(kReportingSleeve, 0), two.SetFlag(kReportingSleeve, 0));
        brokeragePair(reporting + L" Brokerage", kReportingBrokerage);
        if (flags & ShowCounterpartySide)
            pair(counterparty + L" Buy/Sell", &CDealTexts::CounterpartySide);
        partyPairs(counterparty, first->GetAggressor(), second->GetAggressor(), one.CounterpartyGlyph());
        AddPairRow(rows, counterparty + L" Sleeve", one.SetFlag(kCounterpartySleeve, 0),
                   two.SetFlag(kCounterpartySleeve, 0));
        brokeragePair(counterparty + L" Brokerage", kCounterpartyBrokerage);
        pair(L"Deal Date", &CDealTexts::Date);
        flagPair(L"QRB", kQrb, 0);
        flagPair(L"Voice", kVoice, 0);
        if (first->GetClearingStatus() != 0 || second->GetClearingStatus() != 0)
        {
            pair(L"Clearing Status", &CDealTexts::ClearingStatus);
            pair(L"Clearing ID", &CDealTexts::ClearingId);
            AddPairRow(rows, L"Clearing House", first->GetClearingHouse(), second->GetClearingHouse());
        }
        flagPair(L"Synthetic", kSynthetic, 0);
        if (shown(kManual, 0))
        {
            flagPair(L"Manual", kManual, 0);
            flagPair(L"Start HVQ session", 0, kStartHvqSession);
        }
        flagPair(L"Actioned Deal", kAuctioned, 0);
        flagPair(L"Under Investigation", kUnderInvestigation, 0);
        if (!one.Relationship().empty() || !two.Relationship().empty())
            pair(L"Relationship ID", &CDealTexts::Relationship);
        flagPair(L"HVQ", 0, kHvq);
        flagPair(L"Forced Deal", 0, kForcedDeal);
        flagPair(L"Override Credit", 0, kOverrideCredit);
        flagPair(L"From Broken Spread", 0, kFromBrokenSpread);
        if (!(flags & (AddDeal | UpdateDeal)))
            pair(L"Price-Setting", &CDealTexts::PriceSetting);
        flagPair(L"OTC Give Up", 0, kOtcGiveUp);
        return;
    }

    if (!(flags & ShowSingleDeal))
        return;
    const CDealRecord& deal = *first;
    const auto flagRow = [&](const std::wstring& name, uint32_t low, uint32_t high) {
        if (shown(low, high))
            AddRow(rows, name, one.SetFlag(low, high));
    };
    const auto partyRows = [&](const std::wstring& party, const CDealParty& who, int32_t glyph) {
        const auto fields = PartyFields(labels, who);
        // The company row is made as a pair with an empty second value.
        AddPairRow(rows, party + L" " + fields[0].first, fields[0].second, std::wstring(), glyph);
        for (size_t i = 1; i < fields.size(); ++i)
            AddRow(rows, party + L" " + fields[i].first, fields[i].second);
    };

    if (!(flags & HideDealId))
        AddRow(rows, L"Deal ID", one.TradeId());
    AddRow(rows, L"Instrument", deal.GetInstrumentName());
    AddRow(rows, labels.price, one.Price());
    if (deal.HasFlags(kSettlementPrice, 0))
        AddRow(rows, labels.settlement, one.Settlement());
    AddRow(rows, L"Quantity", one.Quantity() + L" " + deal.GetUnit());
    AddRow(rows, reporting + L" Buy/Sell", one.Side());
    AddAttributeRows(m_database, deal, -1, false, rows);
    partyRows(reporting, deal.GetInitiator(), one.ReportingGlyph());
    AddRow(rows, reporting + L" Sleeve", one.SetFlag(kReportingSleeve, 0));
    if (shown(0, kReportingBrokerage))
        AddRow(rows, reporting + L" Brokerage", one.Brokerage(kReportingBrokerage));
    if (flags & ShowCounterpartySide)
        AddRow(rows, counterparty + L" Buy/Sell", one.CounterpartySide());
    partyRows(counterparty, deal.GetAggressor(), one.CounterpartyGlyph());
    AddRow(rows, counterparty + L" Sleeve", one.SetFlag(kCounterpartySleeve, 0));
    if (shown(0, kCounterpartyBrokerage))
        AddRow(rows, counterparty + L" Brokerage", one.Brokerage(kCounterpartyBrokerage));
    AddRow(rows, L"Deal Date", one.Date());
    if (deal.HasFlags(kManual, 0))
        flagRow(L"QRB", kQrb, 0);
    flagRow(L"Voice", kVoice, 0);
    if (deal.GetClearingStatus() != 0)
    {
        AddRow(rows, L"Clearing Status", one.ClearingStatus());
        AddRow(rows, L"Clearing ID", one.ClearingId());
        AddRow(rows, L"Clearing House", deal.GetClearingHouse());
    }
    flagRow(L"Synthetic", kSynthetic, 0);
    if (shown(kManual, 0))
    {
        AddRow(rows, L"Manual", one.SetFlag(kManual, 0));
        flagRow(L"Start HVQ session", 0, kStartHvqSession);
    }
    flagRow(L"Auctioned Deal", kAuctioned, 0);
    flagRow(L"Under Investigation", kUnderInvestigation, 0);
    if (!(flags & HideConfirmState))
        AddRow(rows, L"Deal Confirm State", GetConfirmStateText(deal));
    if (!one.Relationship().empty())
        AddRow(rows, L"Relationship ID", one.Relationship());
    flagRow(L"HVQ", 0, kHvq);
    flagRow(L"Forced Deal", 0, kForcedDeal);
    flagRow(L"Override Credit", 0, kOverrideCredit);
    flagRow(L"From Broken Spread", 0, kFromBrokenSpread);
    if (!(flags & (AddDeal | UpdateDeal)))
        AddRow(rows, L"Price-Setting", one.PriceSetting());
    flagRow(L"OTC Give Up", 0, kOtcGiveUp);
}

void CDealInvestigateListCtrl::ShowRows(const CRows& rows, uint32_t flags)
{
    const auto column = [this](const std::wstring& heading, int format, int width) {
        const int found = FindColumn(heading);
        return found >= 0 ? found : AddColumn(heading, format, width);
    };
    if (flags & CompareDeals)
    {
        const int mark = column(L" ", gui::LVCFMT_RIGHT, 20);
        const int name = column(L"Name", gui::LVCFMT_LEFT, 80);
        const int oldValue = column(L"Old Value", gui::LVCFMT_LEFT, 80);
        const int newValue = column(L"New Value", gui::LVCFMT_LEFT, 80);
        for (const CDealFieldRow& row : rows)
        {
            const int item = InsertItem(GetItemCount(), row.changed ? L"*" : L"");
            if (item < 0)
                continue;
            SetItemText(item, mark, row.changed ? L"*" : L"");
            SetItemText(item, name, row.name);
            SetItemText(item, oldValue, row.value);
            SetItemText(item, newValue, row.newValue);
        }
    }
    else
    {
        const int name = column(L"Name", gui::LVCFMT_LEFT, 80);
        const int value = column(L"Value", gui::LVCFMT_LEFT, 100);
        for (const CDealFieldRow& row : rows)
        {
            if (row.value.empty())
                continue;
            const int item =
                InsertItem(gui::LVIF_TEXT | gui::LVIF_IMAGE, GetItemCount(), row.name, 0, 0, row.glyph, 0);
            if (item < 0)
                continue;
            SetItemText(item, name, row.name);
            SetItemText(item, value, row.value);
        }
    }
    AutoSizeColumnsToHeader();
}

bool CDealInvestigateListCtrl::RowsDiffer(const CDealRecord& oldDeal, const CDealRecord& newDeal, uint32_t flags) const
{
    const uint32_t single = (flags & ~static_cast<uint32_t>(CompareDeals)) | ShowSingleDeal;
    CRows before, after;
    BuildRows(&oldDeal, nullptr, single, before);
    BuildRows(&newDeal, nullptr, single, after);
    if (before.size() != after.size())
        return true;
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i].value != after[i].value)
            return true;
    return false;
}

QPrinter& CDealInvestigateListCtrl::GetPrinter()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void CDealInvestigateListCtrl::PrintDealReport(const std::wstring& title, const std::wstring& subtitle)
{
    QPrinter& printer = GetPrinter();
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    if (gui::ExecModal(dialog) != QDialog::Accepted)
        return;
    printer.setDocName(QStringLiteral("Deal Editor Report"));

    QFont font = this->font();
    font.setFamily(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setWeight(QFont::Normal);
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    painter.setFont(font);
    CPagedPrinterSink sink(printer, painter);
    const int lineHeight = sink.GetLineHeight();
    int y = 0;
    sink.DrawLine(0, y, title);
    if (!subtitle.empty())
    {
        y += 2 * lineHeight;
        sink.DrawLine(0, y, subtitle);
    }
    y += 2 * lineHeight;
    PrintListReport(sink, *this, y);
    painter.end();
}
