#pragma once
// A deal shown as a list of named fields: one deal in two columns (name,
// value), or two versions of a deal in four (a change mark, name, old and
// new value). The rows, their order, which of them show and how each value
// reads are decided here from the deal records and the trading database of
// the deal's session; the deal review windows own one of these lists and
// can print it as a plain text report. Window thread only.

#include "ui/lists/KXListCtrl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAliasBundle;
class CClientTradingDB;
class CDealRecord;
class QPrinter;

// The flag word of the deal review windows: how the field list shows the
// deal, and what the window asks of the user.
enum EDealConfirmDlgFlags : uint32_t
{
    ShowSingleDeal = 0x1,
    CompareDeals = 0x2,
    AddDeal = 0x8,
    UpdateDeal = 0x10,
    DeleteDeal = 0x20,
    RestoreDeal = 0x40,
    HideDealId = 0x80,
    ConfirmationRequest = 0x100,
    SetFlagsOnly = 0x200,
    ShowCounterpartySide = 0x400,
    HideConfirmState = 0x800,
    InformationRequest = 0x1000,
    ActingForInitiator = 0x2000,
    CloneDeal = 0x4000,
};

// One row of the field list.
struct CDealFieldRow
{
    // Made from two value texts that differ.
    bool changed = false;
    std::wstring name;
    std::wstring value;
    std::wstring newValue;
    // Index into the buy/sell images; 0 but on the two company rows.
    int32_t glyph = 0;

    bool operator==(const CDealFieldRow&) const = default;
};

// The alias bundle that names a deal's fields: its instrument's when the
// instrument is known, else the server's system default bundle; null
// without either.
const CAliasBundle* FindDealAliasBundle(const CClientTradingDB& database, const CDealRecord& deal);
// The own user is a broker or a system administrator.
bool IsBrokerUserType(const CClientTradingDB& database);

class CDealInvestigateListCtrl : public CKXListCtrl
{
public:
    using CRows = std::vector<CDealFieldRow>;

    // The database must outlive the list.
    explicit CDealInvestigateListCtrl(const CClientTradingDB& database, QWidget* parent = nullptr);
    ~CDealInvestigateListCtrl() override;

    // Adds the rows of the deals to what the list holds.
    void Fill(const CDealRecord* first, const CDealRecord* second, uint32_t flags);
    // Appends the rows of the one-deal layout (ShowSingleDeal) or of the
    // two-deal layout (CompareDeals, which needs the second deal).
    void BuildRows(const CDealRecord* first, const CDealRecord* second, uint32_t flags, CRows& rows) const;
    // Shows the rows as items, then sizes the columns to contents and headings.
    void ShowRows(const CRows& rows, uint32_t flags);

    std::wstring GetConfirmStateText(const CDealRecord& deal) const;
    // The one-deal rows of the two deals differ in number or in a value.
    bool RowsDiffer(const CDealRecord& oldDeal, const CDealRecord& newDeal, uint32_t flags) const;
    // Whether the row of a deal flag (low bits of the first flag word, high
    // bits of the second) is shown.
    bool IsFlagRowShown(uint32_t flags, uint32_t low, uint32_t high, const CDealRecord& first,
                        const CDealRecord* second) const;

    // Prints the heading and the list as it stands, after the print dialog;
    // nothing when the dialog is cancelled. A report longer than a page goes
    // on to further pages.
    void PrintDealReport(const std::wstring& title, const std::wstring& subtitle);
    // The printer the report goes to; its settings last as long as the list.
    QPrinter& GetPrinter();

private:
    const CClientTradingDB& m_database;
    std::unique_ptr<QPrinter> m_printer;
};
