#include "trading/deals/DealItem.h"

#include "foundation/LocaleNumberBase.h"
#include "foundation/PrecisionDouble.h"
#include "foundation/ValueText.h"
#include "packages/PriceFormatRecord.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "records/AttribValsCollection.h"
#include "records/DynamicExceptions.h"
#include "staticdata/actions/DealChecks.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "ui/hover/BuySellImageList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
namespace F = FieldNames;

// The user types that see the brokerage columns: brokers and system
// administrators.
constexpr uint8_t kBrokerType = 1;
constexpr uint8_t kAdministratorType = 5;
// Phases of the attributes a deal row shows.
constexpr int32_t kLastShownPhase = 100;
constexpr int32_t kInstrumentPhase = 1000;
constexpr int32_t kSeparateSides = 3;
constexpr int32_t kBuyerSide = 1;
constexpr int32_t kSellerSide = 2;

const std::wstring& Yes()
{
    static const std::wstring text = L"Yes";
    return text;
}

const std::wstring& No()
{
    static const std::wstring text = L"No";
    return text;
}
}

std::wstring FormatExactNumber(CLocaleNumberBase& locale, const Quintrel_Numeric::CPrecisionDouble& value)
{
    std::wstring text;
    const int decimals = value.GetDecimalPlaces();
    locale.Format(value.GetValue(), decimals, decimals, text, true);
    return text;
}

std::wstring FormatDealTime(const CSystemTime& time)
{
    std::wstring text;
    FormatDateTimeWithLocale(time, text);
    return text;
}

std::wstring FormatDealPrice(const CClientTradingDB& database, const CDealRecord& deal)
{
    const Quintrel_Numeric::CPrecisionDouble price = deal.GetPrice();
    const auto scale = static_cast<int64_t>(Quintrel_Numeric::PowerOfTen(std::min<unsigned>(price.GetDecimalPlaces(), 15)));
    std::wstring text;
    database.FormatPrice(deal.GetInstLocator(),
                         CPriceDisplay::CPrice(std::llround(price.GetValue() * static_cast<double>(scale)), scale), text,
                         1);
    return text;
}

std::wstring FormatSettlementPrice(const CDealRecord& deal)
{
    // The exact price of the stored double and its decimals, back as a double.
    const Quintrel_Numeric::CPrecisionDouble price = deal.GetSettlementPrice();
    const double scale = std::pow(10.0, std::min<int>(price.GetDecimalPlaces(), 15));
    const double exact = static_cast<double>(std::llround(price.GetValue() * scale)) / scale;
    std::wstring text;
    GetUserNumberLocale().Format(exact, 0, 7, text, true);
    return text;
}

PrcFmt::CDataTypeDefCollection GetNamedPriceFormats(const CClientTradingDB& database,
                                              const PrcFmt::CAttribValsCollection& values)
{
    const auto container = [&database](size_t entry, const PrcFmt::CAttribValsCollection& from) {
        CDataTypeDefContainer format;
        if (entry < from.GetEntryCount())
        {
            const int32_t id = from.GetEntry(entry).formatId;
            if (const CPriceFormatRecord* record = database.FindPriceFormat(id))
                format = record->GetDefinition();
            else
                format.SetFormatId(id);
        }
        return format;
    };
    return PrcFmt::CDataTypeDefCollection(container(0, values), container(1, values));
}

CDealItem::CDealItem(CSortedListCtrl& list, const CClientTradingDB& database, CDealPtr deal)
    : CSortedListCtrl::CItem(list), m_database(&database), m_deal(std::move(deal))
{
    SetPartyCells();
    SetClearingStatusCell();
    SetConfirmStateCell();
}

CDealItem::~CDealItem() = default;

double CDealItem::GetSettlementPriceValue() const noexcept
{
    return m_deal->HasSettlementPrice() ? m_deal->GetSettlementPrice().GetValue()
                                        : -std::numeric_limits<double>::max();
}

void CDealItem::SetPartyCells()
{
    const CDealRecord& deal = *m_deal;
    const bool initiatorBought = deal.GetSide() == 1;
    const wchar_t* aggressorAction = initiatorBought ? L"Sold" : L"Bought";
    const wchar_t* initiatorAction = initiatorBought ? L"Bought" : L"Sold";
    int32_t aggressorImage = initiatorBought ? CBuySellImageList::SellBlack : CBuySellImageList::BuyBlack;
    int32_t initiatorImage = initiatorBought ? CBuySellImageList::BuyBlack : CBuySellImageList::SellBlack;
    // The first flag word's two lowest bits mark a party's glyph red.
    if (deal.HasFlags(0x1, 0))
        aggressorImage += CBuySellImageList::kRedOffset;
    if (deal.HasFlags(0x2, 0))
        initiatorImage += CBuySellImageList::kRedOffset;
    SetDefaultText(deal.GetAggressor().CompanyName);
    SetDefaultImage(aggressorImage);
    SetDefaultImageText(aggressorAction);
    SetCell(F::InitiatorCompany, deal.GetInitiator().CompanyName, initiatorImage, initiatorAction, L"Initiator Action");
}

void CDealItem::SetClearingStatusCell()
{
    const int32_t status = m_deal->GetClearingStatus();
    SetCell(F::ClearingStatus,
            status == 0 ? std::wstring(L"N/A")
                        : m_database->GetClearingStatusAlias(status, m_deal->GetInstLocator().GetInstrumentId()));
}

void CDealItem::SetConfirmStateCell()
{
    const CDealRecord& deal = *m_deal;
    const wchar_t* text = L"Pending";
    if (deal.GetConfirmState() == 0)
        text = L"";
    else if (deal.HasConfirmState(ConfirmedByBoth))
        text = L"Confirmed";
    else if (IsConfirmationExpired(deal, *m_database))
        text = L"Timed Out";
    else if (deal.HasConfirmState(InitiatorRejected | AggressorRejected))
        text = L"Rejected";
    SetCell(F::ConfirmState, text);
}

void CDealItem::FormatCells(const CClientTradingDB& database, const CDealRecord& deal)
{
    const auto setWhenNamed = [this](const CFieldName& column, const std::wstring& text) {
        if (!text.empty())
            SetCell(column, text);
    };
    const auto setYesWhen = [this](const CFieldName& column, bool set) {
        if (set)
            SetCell(column, Yes());
    };
    const CDealParty& aggressor = deal.GetAggressor();
    const CDealParty& initiator = deal.GetInitiator();

    SetCell(F::DealID, std::to_wstring(deal.GetDealKey().GetDealId().Get()));
    SetCell(F::Instrument, deal.GetInstrumentName());
    setWhenNamed(F::AggressorBroker, aggressor.BrokerName);
    setWhenNamed(F::AggressorTrader, aggressor.TraderName);
    setWhenNamed(F::ExecutedBy, aggressor.UserName);
    if (!aggressor.AccountName.empty())
    {
        SetCell(F::AggressorAccount, aggressor.AccountName);
        SetCell(F::AggressorAccountID, std::to_wstring(aggressor.AccountId));
    }
    setWhenNamed(F::InitiatorBroker, initiator.BrokerName);
    setWhenNamed(F::InitiatorTrader, initiator.TraderName);
    setWhenNamed(F::InputBy, initiator.UserName);
    if (!initiator.AccountName.empty())
    {
        SetCell(F::InitiatorAccount, initiator.AccountName);
        SetCell(F::InitiatorAccountID, std::to_wstring(initiator.AccountId));
    }
    SetCell(F::Time, FormatDealTime(deal.GetDealTime()));
    SetCell(F::Price, FormatDealPrice(database, deal));
    const std::wstring quantity = FormatExactNumber(GetUserNumberLocale(), deal.GetVolume());
    SetCell(F::Quantity, quantity);
    SetCell(F::Amount, quantity + L" " + deal.GetUnit());
    SetCell(F::Unit, deal.GetUnit());
    SetCell(F::PaidGiven, deal.GetSide() == 1 ? L"Given " : L"Paid ");
    const bool cleared = deal.GetClearingStatus() != 0;
    SetCell(F::ClearingID, cleared ? std::to_wstring(deal.GetClearingId().Get()) : std::wstring(L"N/A"));
    SetCell(F::ClearingHouse, cleared ? deal.GetClearingHouse() : std::wstring(L"N/A"));
    SetCell(F::LastUpdateTime, FormatDealTime(deal.GetLastUpdateTime()));
    SetCell(F::UnderInvestigation, deal.HasFlags(CDealFlags::UnderInvestigation) ? Yes() : std::wstring());
    setYesWhen(F::InitiatorSleeve, IsInitiatorSleeve());
    setYesWhen(F::AggressorSleeve, IsAggressorSleeve());
    setYesWhen(F::QRB, IsQrb());
    setYesWhen(F::Voice, IsVoice());
    setYesWhen(F::Synthetic, IsSynthetic());
    setYesWhen(F::Manual, IsManual());
    setYesWhen(F::Auctioned, IsAuctioned());
    setYesWhen(F::HVQ, deal.HasFlags(CDealFlags::HVQ));
    SetCell(F::PriceSetting, deal.HasFlags(CDealFlags::NotPriceSetting) ? No() : Yes());
    const uint8_t userType = database.GetOwnUserRecord().GetUserType();
    if (userType == kBrokerType || userType == kAdministratorType)
    {
        if (deal.HasFlags(CDealFlags::InitiatorBrokerage))
            SetCell(F::InitiatorBrokerage, No());
        if (deal.HasFlags(CDealFlags::AggressorBrokerage))
            SetCell(F::AggressorBrokerage, No());
    }
    setYesWhen(F::ForcedDeal, deal.HasFlags(CDealFlags::ForcedDeal));
    setYesWhen(F::OverrideCredit, deal.HasFlags(CDealFlags::OverrideCredit));
    setYesWhen(F::FromBrokenSpread, deal.HasFlags(CDealFlags::FromBrokenSpread));
    setYesWhen(F::OTCGiveUp, IsOtcGiveUp());
    const auto setIdWhenSet = [this](const CFieldName& column, uint32_t id) {
        if (id != 0)
            SetCell(column, std::to_wstring(static_cast<int32_t>(id)));
    };
    setIdWhenSet(F::RelationshipID, deal.GetRelationshipId().Get());
    try
    {
        setIdWhenSet(F::GroupID, deal.GetGroupId().Get());
    }
    catch (const DynamicStructures::XMemberNotPresent&)
    {
        // A record of a server without deal groups has no group id.
    }
    setIdWhenSet(F::ForeignRelationshipId, deal.GetForeignRelationshipId().Get());
    if (deal.HasSettlementPrice())
        SetCell(F::SettlementPrice, FormatExactNumber(GetUserCurrencyLocale(), deal.GetSettlementPrice()));
    SetCell(F::Value, FormatExactNumber(GetUserCurrencyLocale(), deal.GetConsideration()));
    SetAttributeCells();
}

std::wstring CDealItem::MakeAttributeColumnName(const std::wstring& name, int32_t counterparty, int32_t side)
{
    if (counterparty != kSeparateSides)
        return name;
    return name + (side == kBuyerSide ? L" (B)" : L" (S)");
}

void CDealItem::SetAttributeCells()
{
    const PrcFmt::CAttribValsCollection& values = m_deal->GetAttributeValues();
    const PrcFmt::CDataTypeDefCollection& own =
        m_database->GetInstrumentProperties().GetOwnTree().GetPriceFormats(m_deal->GetInstLocator());
    PrcFmt::CDataTypeDefCollection named;
    const bool fits = own.IsCompatible(values);
    if (!fits)
        named = GetNamedPriceFormats(*m_database, values);
    const PrcFmt::CDataTypeDefCollection& formats = fits ? own : named;
    for (const int32_t side : {kBuyerSide, kSellerSide})
        for (size_t entry = 0; entry < formats.GetFormatCount() && entry < values.GetEntryCount(); ++entry)
        {
            const CDataTypeDefContainer& format = formats.GetFormat(entry);
            const PrcFmt::CAttribValueList& list = values.GetEntry(entry).values;
            for (size_t index = 0; index < format.GetDefinitionCount(); ++index)
            {
                const CDataTypeDef* definition = format.GetDefinition(index);
                if (!definition || definition->GetPhase() < 0 || definition->GetPhase() > kLastShownPhase ||
                    definition->Label.empty())
                    continue;
                std::wstring text;
                int32_t kind = 0;
                if (!definition->GetValueText(list, index, side, text, kind) || text.empty())
                    continue;
                SetCell(CFieldName(MakeAttributeColumnName(definition->Label, definition->GetCounterparty(), side)),
                        text);
            }
        }
}

bool CDealItem::FillCell(const CFieldName& column)
{
    if (m_formatted || FindCell(column))
        return false;
    const PrcFmt::CAttribValsCollection& values = m_deal->GetAttributeValues();
    if (values.GetEntryCount() < 2)
        return false;
    const CPriceFormatRecord* format = m_database->FindPriceFormat(values.GetPrimaryFormatId());
    if (!format)
        return false;
    std::wstring name = column.GetName();
    int32_t side = kSeparateSides;
    const auto endsWith = [&name](const wchar_t* suffix) {
        const std::wstring tail(suffix);
        return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (endsWith(L" (B)"))
        side = kBuyerSide;
    else if (endsWith(L" (S)"))
        side = kSellerSide;
    if (side != kSeparateSides)
        name.resize(name.size() - 4);
    size_t index = 0;
    const CDataTypeDef* definition = format->GetDefinition().FindDefinition(name, index);
    if (!definition || definition->GetPhase() == kInstrumentPhase)
        return false;
    std::wstring text;
    int32_t kind = 0;
    if (!definition->GetValueText(values.GetPrimaryValues(), index, side, text, kind))
        return false;
    SetCell(column, text);
    return true;
}

bool CDealItem::Prepare()
{
    if (m_formatted)
        return false;
    FormatCells(*m_database, *m_deal);
    m_formatted = true;
    return true;
}

long CDealItem::OnCustomDraw(CKXListCtrl&, gui::NMLVCUSTOMDRAW&)
{
    if (Prepare())
        GetOwner().RedisplayItem(*this);
    return gui::CDRF_DODEFAULT;
}
