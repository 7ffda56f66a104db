#pragma once
// The columns of a market depth window. The window has two views, the
// prices view (a prices object, grid object type 105) and the aggregated
// view (an aggregated prices object, type 110); the manager keeps one column
// list per view and one table of column details (shown, width) that both
// share: an aggregated column of a price, digit-part or cumulative-quantity
// field keeps its details under the matching prices column, so resizing or
// hiding it in one view does so in the other. The manager builds the field
// lists the window makes its price objects from, names the columns, runs
// the column chooser, lays the columns onto the window's grid, persists the
// details by each column's key text and rebuilds its columns when the server
// changes instrument properties (price-format attribute columns come and go
// with the formats the session's instruments use).
//
// Window thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "grid/interests/BidAskFieldsList.h"
#include "platform/gridmodel/GXGridCore.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "records/InstLocator.h"
#include "session/ServerSubscriber.h"
#include "settings/PersistableObject.h"
#include "trading/orderbook/CheckListItem.h"
#include "trading/orderbook/ColumnTitleProvider.h"
#include "trading/orderbook/MarketDepthColumnKey.h"

class CAppearanceSettings;
class CBaseInterest;
class CClientTradingDB;
class CGridSheet;

namespace Zentry::ServerConnection
{
class COrdoCollection;
}

// The prices object as the manager uses it: its titles, and a new field
// list when the columns or the instrument change.
class IMarketDepthPricesObject : public IMarketDepthPriceObject
{
public:
    virtual void SetFieldList(const CBidAskFieldsList& fields) = 0;
};

// What the manager asks of its market depth window.
class IMarketDepthColumnWindow
{
public:
    enum EViewMode : int32_t
    {
        PricesView = 0,
        AggregatedView = 1,
        // Any other mode: no column list applies.
        OtherView = 2,
    };

    virtual ~IMarketDepthColumnWindow() = default;
    virtual EViewMode GetViewMode() const = 0;
    // The instrument the window's grid view shows.
    virtual CInstLocator GetInstLocator() const = 0;
    // The window's grid view, null while it has none.
    virtual gridmodel::CGXGridCore* GetGridView() = 0;
    // The sheet the grid view shows, null while it shows none.
    virtual CGridSheet* GetSheet() = 0;
    // The appearance settings whose buy and sell colours colour the price
    // columns.
    virtual const CAppearanceSettings& GetAppearanceSettings() const = 0;
    // The modal check-list dialog of the column chooser.
    virtual ICheckListChooser& GetColumnChooser() = 0;
};

class CMarketDepthColumnManager : public IPersistableObject, public Zentry::ServerConnection::COrdoSubscriber
{
public:
    using CColumnKey = CMarketDepthColumnKey;
    using CColumns = std::vector<CColumnKey>;

    class CColumnDetails : public IPersistableObject
    {
    public:
        static constexpr int32_t kDefaultWidth = 5000;

        CColumnDetails() = default;
        CColumnDetails(bool shown, int32_t width) : m_shown(shown), m_width(width) {}

        bool IsShown() const noexcept { return m_shown; }
        void SetShown(bool shown) noexcept { m_shown = shown; }
        // In thousandths of the grid font's average character width.
        int32_t GetWidth() const noexcept { return m_width; }
        void SetWidth(int32_t width) noexcept { m_width = width; }

        std::wstring GetPersistName() const override { return L"Column Details"; }
        // "ColumnWidth" (4 bytes; of another size it reads as 0) and
        // "ColumnShown" (1 byte; of another size it reads as not shown);
        // an absent value keeps what the details hold.
        void Load(const CPersistableDetails& details) override;
        void Save(CPersistableDetails& details) override;

        bool operator==(const CColumnDetails& other) const noexcept
        {
            return m_shown == other.m_shown && m_width == other.m_width;
        }

    private:
        bool m_shown = false;
        int32_t m_width = kDefaultWidth;
    };

    // A column in the chooser: ticked when shown; applying shows or hides it.
    class CColumnCheckItem : public CCheckListItem
    {
    public:
        CColumnCheckItem(bool checked, CColumnKey key, std::wstring text, CMarketDepthColumnManager& manager)
            : CCheckListItem(checked), m_key(std::move(key)), m_text(std::move(text)), m_manager(manager)
        {
        }
        std::wstring GetText() const override { return m_text; }
        void Apply() override;
        const CColumnKey& GetKey() const noexcept { return m_key; }

    private:
        CColumnKey m_key;
        std::wstring m_text;
        CMarketDepthColumnManager& m_manager;
    };

    // Subscribes to the session collection and builds the columns.
    CMarketDepthColumnManager(IMarketDepthColumnWindow& window, Zentry::ServerConnection::COrdoCollection& sessions);
    ~CMarketDepthColumnManager() override;
    CMarketDepthColumnManager(const CMarketDepthColumnManager&) = delete;
    CMarketDepthColumnManager& operator=(const CMarketDepthColumnManager&) = delete;

    std::wstring GetPersistName() const override { return L"MarketDepthColumnManager"; }
    // Every current column's details from the child named by its key text;
    // a column without one becomes hidden with the default width.
    void Load(const CPersistableDetails& details) override;
    // One child per column of the prices list, then of the aggregated list.
    void Save(CPersistableDetails& details) override;

    // An instrument-properties change rebuilds the columns and lays them out.
    bool OnInternalNotification(Zentry::ServerConnection::COrdoSession& session,
                                const CZentryInternalNotification& notification) override;

    // Both lists anew (attribute columns from the session's price formats),
    // with default details for columns that have none yet.
    void RebuildColumns();
    const CColumns& GetCurrentColumns() const noexcept;
    const CColumns& GetPricesColumns() const noexcept { return m_pricesColumns; }
    const CColumns& GetAggregatedColumns() const noexcept { return m_aggregatedColumns; }

    // The key whose details a column uses: a sided aggregated price,
    // digit-part or cumulative-quantity column uses the prices column's.
    static CColumnKey GetDetailsKey(const CColumnKey& key);
    // Hidden with the default width when none are stored.
    CColumnDetails GetColumnDetails(const CColumnKey& key) const;
    bool HasColumnDetails(const CColumnKey& key) const;
    void SetColumnDetails(const CColumnKey& key, const CColumnDetails& details);
    // By position in the current list; outside the two views the getter
    // answers the defaults and the setter does nothing.
    CColumnDetails GetColumnDetailsAt(size_t index) const;
    void SetColumnDetailsAt(size_t index, const CColumnDetails& details);

    // The window's current price object of each view; a pointer of the view
    // not shown is never followed.
    void SetPricesInterest(IMarketDepthPricesObject* interest) noexcept { m_pricesInterest = interest; }
    void SetAggregatedInterest(IMarketDepthPriceObject* interest) noexcept { m_aggregatedInterest = interest; }

    CBidAskFieldsList GetPricesFieldList() const;
    CBidAskFieldsList GetAggregatedFieldList() const;
    // In the prices view: hands the prices object a field list for the
    // window's instrument.
    void UpdatePricesInterestFields();
    // The primary price format of the instrument in the first session;
    // false without a session.
    bool GetPrimaryPriceFormat(const CInstLocator& locator, CDataTypeDefContainer& format) const;
    // Shows the current columns that the source field list has (attribute
    // columns by their name in the instrument's primary format) and hides
    // the others; widths stay.
    void ApplyFieldListVisibility(const CBidAskFieldsList& fields, const CInstLocator& locator);
    void ApplyAggregatedFieldListVisibility(const CBidAskFieldsList& fields, const CInstLocator& locator);

    // One text per current column over the current view's price object
    // (none without one): the header row's and the chooser's.
    std::vector<std::wstring> GetShortTitles() const;
    std::vector<std::wstring> GetLongTitles() const;
    // Throws std::out_of_range for an index beyond the current list.
    std::wstring GetLongTitleAt(size_t index) const;

    // The chooser of the current columns; true when the user confirmed it.
    bool DoColumnSelectionDlg();
    // The chooser's order: columns without interest first by field, then
    // each group of columns that differ only in side as one unit, placed by
    // the text of its first side and listed by side. A total order, so the
    // same items always come in the same order.
    static void SortCheckItems(std::vector<CColumnCheckItem*>& items);

    // Laying the current columns onto the window's grid: grid column i shows
    // list column i, column 0 (the row headers) the row-numbers column.
    // Widths are in thousandths of the grid font's average character width:
    // pixels = width / (1000 / average), each quotient truncated.

    // One pixel width per current column: 0 for a hidden column, else at
    // least 10; none without a grid view.
    std::vector<int32_t> ComputeColumnWidths() const;
    // Column count, hidden columns and widths.
    void ApplyColumnLayout(gridmodel::CGXGridCore& view);
    // The short titles, centred and wrapped, in the header cells of columns
    // 1 onwards.
    void ApplyColumnTitles(gridmodel::CGXGridCore& view);
    // Buy and sell colours behind the price columns, a light grey behind the
    // others, every second row from row 2 white.
    void ApplyColumnColours(gridmodel::CGXGridCore& view);
    // Left-aligns the cells of the price object that are centred or
    // right-aligned.
    static void ResetCellAlignment(gridmodel::CGXGridCore& view, CBaseInterest& priceObject);
    // Takes grid column col's width and visibility into its details after
    // the grid stored a width for it (0 when hidden); nothing while the
    // column has the grid's default width.
    void RecordColumnWidth(gridmodel::ROWCOL col);

private:
    using CDetailsTable = std::map<CColumnKey, CColumnDetails>;

    void OnInstrumentPropertiesChanged();
    bool CollectAttributeColumns(std::vector<CColumnKey>& buySide, std::vector<CColumnKey>& sellSide) const;
    void ApplyDefaultDetails();
    CBidAskFieldsList BuildFieldList(const CColumns& columns) const;
    void ApplyVisibility(const CBidAskFieldsList& fields, const CInstLocator& locator, bool aggregated);
    std::vector<std::wstring> GetTitles(CColumnTitleProvider::EForm form) const;
    const IMarketDepthPriceObject* GetCurrentPriceObject() const;
    const CClientTradingDB* GetFirstTradingDB() const;

    CColumns m_pricesColumns;
    CColumns m_aggregatedColumns;
    CDetailsTable m_details;
    IMarketDepthColumnWindow& m_window;
    IMarketDepthPricesObject* m_pricesInterest = nullptr;
    IMarketDepthPriceObject* m_aggregatedInterest = nullptr;
    Zentry::ServerConnection::COrdoCollection& m_sessions;
};
