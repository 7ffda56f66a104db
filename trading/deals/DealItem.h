#pragma once
// The row of a deal list: one deal's texts, images and sort texts in the
// deal columns, from the trading database of the deal's session. At
// construction the row holds only its label (the aggressor's company with
// the aggressor's buy or sell glyph), "Initiator Company", "Clearing
// Status" and "Confirm State"; every other cell is filled once, when the row
// is first drawn or prepared (a row that is never drawn costs no more). An
// attribute column shown or sorted before then is filled on its own.
// Window thread only.

#include "records/DealRecord.h"
#include "records/StrongId.h"
#include "ui/lists/SortedListCtrl.h"

#include <cstdint>
#include <memory>
#include <string>

class CClientTradingDB;
class CLocaleNumberBase;

namespace PrcFmt
{
class CDataTypeDefCollection;
}

// Texts of a deal's values, as the deal lists and the deal field list show
// them. The number with exactly its own decimals, grouped.
std::wstring FormatExactNumber(CLocaleNumberBase& locale, const Quintrel_Numeric::CPrecisionDouble& value);
std::wstring FormatDealTime(const CSystemTime& time);
// The price as the instrument shows prices.
std::wstring FormatDealPrice(const CClientTradingDB& database, const CDealRecord& deal);
// The settlement price as a number of the user's locale with 0 to 7
// decimals.
std::wstring FormatSettlementPrice(const CDealRecord& deal);
// The formats the values name, from the database's price formats (an
// unknown id leaves its entry empty).
PrcFmt::CDataTypeDefCollection GetNamedPriceFormats(const CClientTradingDB& database,
                                                    const PrcFmt::CAttribValsCollection& values);

namespace DealAccountId
{
struct CTag;
}
using CDealAccountId = CStrongId<DealAccountId::CTag, int32_t>;

class CDealItem : public CSortedListCtrl::CItem
{
public:
    using CDealPtr = std::shared_ptr<const CDealRecord>;

    // The database must outlive the row.
    CDealItem(CSortedListCtrl& list, const CClientTradingDB& database, CDealPtr deal);
    ~CDealItem() override;

    const CDealRecord& GetDeal() const noexcept { return *m_deal; }
    const CDealPtr& GetSharedDeal() const noexcept { return m_deal; }
    bool IsFormatted() const noexcept { return m_formatted; }

    // Every cell not set at construction.
    void FormatCells(const CClientTradingDB& database, const CDealRecord& deal);

    // The first drawing formats the row and has the list show its cells;
    // the colours are the list's.
    long OnCustomDraw(CKXListCtrl& list, gui::NMLVCUSTOMDRAW& draw) override;
    // Formats the row when it is not yet; true when it did so now.
    bool Prepare() override;
    // A price-format attribute column before the row is formatted.
    bool FillCell(const CFieldName& column) override;

    // The values the deal list's sort keys compare.
    CDealId GetDealId() const noexcept { return m_deal->GetDealKey().GetDealId(); }
    CDealAccountId GetInitiatorAccountId() const noexcept { return CDealAccountId(m_deal->GetInitiator().AccountId); }
    CDealAccountId GetAggressorAccountId() const noexcept { return CDealAccountId(m_deal->GetAggressor().AccountId); }
    const std::wstring& GetInitiatorAccount() const noexcept { return m_deal->GetInitiator().AccountName; }
    const std::wstring& GetAggressorAccount() const noexcept { return m_deal->GetAggressor().AccountName; }
    bool IsInitiatorSleeve() const noexcept { return HasFirstFlag(CDealFlags::InitSleeve); }
    bool IsAggressorSleeve() const noexcept { return HasFirstFlag(CDealFlags::AggSleeve); }
    bool IsQrb() const noexcept { return HasFirstFlag(CDealFlags::QRB); }
    bool IsVoice() const noexcept { return HasFirstFlag(CDealFlags::VoiceDeal); }
    bool IsSynthetic() const noexcept { return HasFirstFlag(CDealFlags::Synthetic); }
    bool IsManual() const noexcept { return HasFirstFlag(CDealFlags::ManualDeal); }
    bool IsAuctioned() const noexcept { return HasFirstFlag(CDealFlags::AuctionedDeal); }
    bool IsOtcGiveUp() const noexcept { return m_deal->HasFlags(CDealFlags::IsOtcGiveUp); }
    // The settlement price, or the most negative double without one (such
    // deals sort first ascending).
    double GetSettlementPriceValue() const noexcept;

    // The column of an attribute: its name, with " (B)" or " (S)" for a
    // definition of separate values per side.
    static std::wstring MakeAttributeColumnName(const std::wstring& name, int32_t counterparty, int32_t side);

protected:
    void SetPartyCells();
    void SetClearingStatusCell();
    void SetConfirmStateCell();
    void SetAttributeCells();

private:
    bool HasFirstFlag(uint32_t bit) const noexcept { return m_deal->HasFlags(bit, 0); }

    const CClientTradingDB* m_database;
    CDealPtr m_deal;
    bool m_formatted = false;
};
