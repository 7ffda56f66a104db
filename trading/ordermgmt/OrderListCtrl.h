#pragma once
// The order list of the order tracking and order history windows: the 24
// columns an order row can show (which are shown and in which order, their
// headings, built in or the server's aliases), the text of every cell of an
// order, the row order by every column, the column chooser menu and the
// stored column layout. It owns no rows: the windows supply them.
//
// Stored layout (little-endian): N (signed 32-bit), then N pairs of column
// id and width in pixels, in on-screen order.

#include "platform/gui/ListCtrl.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CAliasBundle;
class CGeneralSettings;
class CZQRecord;
namespace kx
{
class CBitBucket;
}
namespace platform
{
class IWindow;
class Menu;
}
namespace OrderTrackingTypes
{
class COrderStateRecord;
class COrderTrackingRecord;
}
namespace Zentry::ServerConnection
{
class COrdoSession;
}

class COrderListCtrl : public gui::CListCtrl
{
public:
    static constexpr int32_t kColumnCount = 24;
    // The id that stands for no column.
    static constexpr int32_t kNoColumn = 24;
    static constexpr uint32_t kAutoSizeCommand = 25;
    static constexpr uint32_t kRestoreDefaultsCommand = 26;
    enum EColumn : int32_t
    {
        ColumnOrderId = 0,
        ColumnEngineId,
        ColumnPriceId,
        ColumnInstrument,
        ColumnBrokerCompany,
        ColumnBrokerCompanyCode,
        ColumnTraderCompany,
        ColumnTraderCompanyCode,
        ColumnPriceOwner,
        ColumnLastModifier,
        ColumnSide,
        ColumnPriceState,
        ColumnPrice,
        ColumnQuantity,
        ColumnHiddenQuantity,
        ColumnHiddenPriceDelta,
        ColumnInsertTime,
        ColumnUpdateTime,
        ColumnExpiry,
        ColumnLastAction,
        ColumnAttributes,
        ColumnDifferences,
        ColumnActivationPrice,
        ColumnTradingAccount,
    };

    // The settings give the expiry texts; they must outlive the list.
    explicit COrderListCtrl(const CGeneralSettings& settings, QWidget* parent = nullptr);

    // The base handling, then double buffering.
    void PreSubclassWindow();

    // Positive, or one of the reserved user ids -10, -11 and -12.
    static bool IsValidUserId(int32_t userId) noexcept;
    // Positive, or one of the reserved company ids -10 and -11.
    static bool IsValidCompanyId(int32_t companyId) noexcept;
    static const wchar_t* GetBuiltInName(int32_t column) noexcept;
    static int GetDefaultWidth(int32_t column) noexcept;

    // The bundle's name when names were set, else the built-in one.
    std::wstring GetColumnName(int32_t column) const;
    // 24 names: the bundle's alias of each column's alias field (its
    // default text when the bundle has none), the built-in name for columns
    // without an alias field or without a bundle.
    void SetColumnNames(const CAliasBundle* bundle);
    // Every shown column's heading becomes its current name.
    void UpdateHeaderTexts();

    // Appends a column (a width below 1 is the column's default width).
    void AddColumn(int32_t column, int width);
    // Removes the column at the list index; false when there is none.
    bool RemoveColumnAt(int index);
    void RemoveAllColumns();
    const std::vector<int32_t>& GetShownColumns() const noexcept { return m_shown; }
    // The column id at the list index, kNoColumn out of range.
    int32_t GetColumnId(int index) const noexcept;

    // The chooser: one entry per column (command id + 1, checked when shown,
    // grayed when it is the only one shown), a separator, "Auto-Size
    // Columns" (25) and "Restore Defaults" (26).
    void BuildColumnMenu(platform::Menu& menu) const;
    // Shows the menu at the screen point and answers the choice: 24 for
    // none, 25 and 26 as chosen; a column's command toggles the column
    // (added at the end at its default width) and answers its id.
    int32_t TrackColumnMenu(platform::IWindow* owner, const platform::Menu& menu, int x, int y);

    // The layout in on-screen order with the current widths.
    void SaveColumns(kx::CBitBucket& bucket) const;
    // Nothing changes when N cannot be read; else the columns are replaced
    // by the stored ones that name a known column, in stored order.
    void LoadColumns(kx::CBitBucket& bucket);
    // The known columns of a stored layout with their widths, each once, in
    // stored order; false when N cannot be read. Reads at most the pairs the
    // bytes hold.
    static bool ReadColumnLayout(kx::CBitBucket& bucket, std::vector<std::pair<int32_t, int>>& columns);

    // The text of one cell of an order (the price fields, and the order
    // state code for "Last Action"); "Unknown" for the columns the
    // windows fill themselves (insert time, differences) and ids out of range.
    void GetCellText(const Zentry::ServerConnection::COrdoSession& session,
                     const OrderTrackingTypes::COrderStateRecord& order, int32_t column, std::wstring& text) const;
    // The attribute entries of a price, "name: value" joined by "; ".
    static std::wstring GetAttributeText(const Zentry::ServerConnection::COrdoSession& session,
                                         const CZQRecord& record);

    // The row order by one column, for a stable sort of order rows. Keeps
    // the attribute texts it built, by order id, for the one sort.
    class CRowLess
    {
    public:
        CRowLess(const Zentry::ServerConnection::COrdoSession& session, int32_t column, bool ascending);
        bool operator()(const OrderTrackingTypes::COrderTrackingRecord* first,
                        const OrderTrackingTypes::COrderTrackingRecord* second);

    private:
        bool Less(const OrderTrackingTypes::COrderTrackingRecord& first,
                  const OrderTrackingTypes::COrderTrackingRecord& second);
        const std::wstring& Attributes(const CZQRecord& record);

        const Zentry::ServerConnection::COrdoSession* m_session;
        int32_t m_column;
        bool m_ascending;
        std::map<int32_t, std::wstring> m_attributes;
    };

protected:
    // Grid lines are painted again whole after a scroll.
    void scrollContentsBy(int dx, int dy) override;

private:
    const CGeneralSettings& m_settings;
    std::vector<int32_t> m_shown;
    std::vector<std::wstring> m_names;
};
