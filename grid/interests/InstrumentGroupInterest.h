#pragma once
// The instrument group object (type 106): on a grid sheet, one line of cells
// per instrument of one instrument group of an account's server, the fields
// of its field list along the other axis. The group filter chooses and
// orders the instruments; a fixed number of lines shows at a time and the
// object's own scroll bar moves through the rest; a totals line may follow.
// Lines come from a display row cache over the session's price registry;
// a redraw pass repaints only the lines whose instruments changed. The
// object rolls its period instruments at the server's day end, keeps the
// instruments it shows subscribed, and keeps a user's changes (filter,
// depth, display state) in per-user settings apart from the workbook.
// Window thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/SystemTime.h"
#include "grid/interests/BaseScrollInterest.h"
#include "grid/interests/BidAskFieldsList.h"
#include "grid/interests/RegisteredInterests.h"
#include "grid/interests/RowChangeTracker.h"
#include "grid/interests/TypeAheadText.h"
#include "grid/objects/DisplayRowCache.h"
#include "platform/text/Guid.h"
#include "prices/registry/SubscribedInstLoc.h"
#include "records/InstLocator.h"
#include "session/PriceSummaryProvider.h"
#include "settings/PersistableObject.h"
#include "staticdata/actions/RollingEngine.h"

class CClientTradingDB;
class CFilterRef;
class CFramePersister;
class CInterestFieldList;
class CPersistableDataManager;
class CSequence;
class CSequenceItem;
class CGroupFilter;
class CInterestRefresh;
class CLinePropertiesMemo;
class CPersistableDetails;
class CZQRecord;
class CZQRecordReg;
class QWidget;
class ZqFilter;
namespace platform
{
class IWindowThreadLoop;
}
namespace InstrumentGroups
{
class CInstrumentGroup;
}
namespace Zentry::ServerConnection
{
class COrdoCollection;
class COrdoSession;
}

// The totals line of a group object, made by the instrument selection layer
// (which installs its maker at start-up). It sums the quantity fields of the
// instruments it was given and paints them into one item of its owner.
class IGroupTotalsRow
{
public:
    virtual ~IGroupTotalsRow() = default;
    // A redraw hint of the owner's pass (a new trading day clears the
    // running totals).
    virtual void OnRedrawHint(const CInterestRefresh* refresh) = 0;
    virtual void AddInstrument(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator) = 0;
    virtual void RemoveInstrument(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator) = 0;
    virtual void Paint(CBaseInterest& owner, uint32_t item) = 0;
};
// The maker of totals lines: from the account's price registry, the trading
// database, the object's price filter (may be null) and the key its rows
// test prices with. Without a maker no totals line is built and the line
// stays blank.
using CGroupTotalsRowMaker =
    std::function<std::unique_ptr<IGroupTotalsRow>(CZQRecordReg&, CClientTradingDB&, const ZqFilter*, int32_t)>;
void SetGroupTotalsRowMaker(CGroupTotalsRowMaker maker);

// A timed callback that runs a stored function once.
class CCallFunctionAction : public CBaseCallbackAction
{
public:
    explicit CCallFunctionAction(std::function<void()> function) : m_function(std::move(function)) {}
    // An empty function raises std::bad_function_call.
    void Execute() override { m_function(); }

private:
    std::function<void()> m_function;
};

namespace nsInstLocSubUtils
{
// Where the locators to subscribe go.
class CAbstractTarget
{
public:
    virtual ~CAbstractTarget() = default;
    virtual void Add(const CInstLocator& locator) = 0;
};
// Appends a subscribed locator (holding its subscription) per locator.
class CConcreteTarget : public CAbstractTarget
{
public:
    explicit CConcreteTarget(std::vector<CSubscribedInstLoc>& list) : m_list(list) {}
    void Add(const CInstLocator& locator) override { m_list.emplace_back(locator); }

private:
    std::vector<CSubscribedInstLoc>& m_list;
};
// The locators to subscribe for one listed locator: none for instrument id
// 0x7FFFFFFF; a sequential instrument given with any sequence gives, per
// sequence of the instrument, one locator for each period kind the
// sequence allows; every locator handed on is one the user may see.
void CollectLocators(const CClientTradingDB& database, const CInstLocator& locator, CAbstractTarget& target);
}

class CInstrumentGroupInterest : public CBaseScrollInterest,
                                 public CInstrumentDisplayProvider::IListener,
                                 public Zentry::ServerConnection::IPriceSummaryObserver,
                                 public IInstrumentGroupInterest
{
public:
    static constexpr const char* kClassTag = "CInstrumentGroupInterest";
    static constexpr uint32_t kVersion = 108;
    static constexpr uint32_t kOldestVersion = 100;
    static constexpr uint32_t kLegacyVersion = 0;
    // The version streams without class tags are written in.
    static constexpr uint32_t kLegacyGroupFilterVersion = 104;
    static constexpr const wchar_t* kInvalidGroupName = L"Invalid Instrument Group";
    static constexpr uint32_t kFrameColour = 0x008080; // RGB(128, 128, 0)
    static constexpr uint64_t kTypeAheadTimeout = 1000;
    // Bounds of what a workbook may ask for: the lines shown at a time, the
    // price levels per instrument and the locators of a legacy list.
    static constexpr int32_t kMaxVisibleLines = 10000;
    static constexpr int32_t kMaxMarketDepth = 1000;
    static constexpr uint32_t kMaxLegacyLocators = 100000;
    // Milliseconds after the day's last millisecond at which the day-end
    // check runs.
    static constexpr uint32_t kDayEndMargin = 147;
    static constexpr uint32_t kScrollBarField = 29;
    // Commands of the object's cells and menu.
    static constexpr uint32_t kPickInstrumentCommand = 32878;
    static constexpr uint32_t kAddDealCommand = 32947;
    static constexpr uint32_t kSettingsCommand = 33012;
    static constexpr uint32_t kDealCommand = 33013;
    static constexpr uint32_t kDealVolumeCommand = 33033;
    static constexpr uint32_t kCellDealCommand = 33034;
    static constexpr uint32_t kAddSpreadDealCommand = 33065;
    static constexpr uint32_t kOtherInstrumentCommand = 33095;
    static constexpr uint32_t kOtherInstrumentPlace = 33096;
    static constexpr uint32_t kFirstTypedCommand = 65562;
    static constexpr uint32_t kLastTypedCommand = 65573;
    static constexpr int32_t kDealField = 30;
    static constexpr int32_t kDealVolumeField = 31;
    static constexpr uint8_t kReadOnlyTrader = 6;
    static constexpr const wchar_t* kOtherInstrumentText = L"Add %s for Other Instrument...";
    static constexpr const wchar_t* kSettingsText = L"Group Settings...";

    using CLineRange = std::pair<int32_t, int32_t>;
    using UtcClock = std::function<CSystemTime()>;
    // The persisted data that holds the details of a frame, by the frame's
    // name (the workspace manager's data set of that name by default).
    using CSettingsDataResolver = std::function<CPersistableDataManager*(const std::wstring& frameName)>;

    class CGroupInterestRoller;
    class CRollerSet;
    class CGroupInterestSettingsPersister;

    // The factory's form before Serialize reads the object.
    explicit CInstrumentGroupInterest(CInterestContext* context);
    // The factory's insert form.
    CInstrumentGroupInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top, ROWCOL left);
    // Every setting given (the properties dialog, the order book).
    CInstrumentGroupInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top, ROWCOL left,
                             int32_t accountId, const CBidAskFieldsList& fields, std::shared_ptr<CFilterRef> filterRef,
                             const GUID& groupGuid, int32_t groupId, int32_t visibleLines, int32_t marketDepth,
                             int32_t displayState, bool allowAllInstruments, bool includeFlag, bool showTotalsRow,
                             bool subscribe, int32_t priceFormatId, bool fieldsAlongRows = false);
    CInstrumentGroupInterest(const CInstrumentGroupInterest& other);
    ~CInstrumentGroupInterest() override;

    // CGridDispObj.
    uint32_t GetTypeId() const override { return kInstrumentGroupInterestId; }
    std::unique_ptr<CGridDispObj> Clone() const override;
    bool Serialize(IAccountRelocator& relocator, IFilterManager* filters, platform::Archive& archive,
                   const CSerializationContext& context) override;
    void GetName(std::wstring& name) const override;
    uint32_t GetFrameColour() const override { return kFrameColour; }
    void OnPlaced() override;
    void OnRemoved() override;
    bool GetCellTipText(ROWCOL row, ROWCOL col, std::wstring& text) const override;
    bool GetCellDescription(ROWCOL row, ROWCOL col, std::wstring& text) const override;
    // The price menu of the cell's line (or the general items of a line
    // without an instrument), the deal items and the settings command.
    void AddContextMenuItems(CMenuMgr& manager, bool design, ROWCOL row, ROWCOL col) override;
    bool HandleCellMessage(const CCellMessage& message, ROWCOL row, ROWCOL col,
                           gridmodel::CGXGridCore* view) override;
    // The properties dialog; a new object in this one's place, or null.
    CGridDispObj* EditProperties(void* parent) override;

    // A command where the cell names no price: the user picks one of the
    // group's instruments (starting from the cell's line, or the fallback).
    bool HandleInstrumentCommand(const CCellMessage& message, ROWCOL row, ROWCOL col, gridmodel::CGXGridCore* view,
                                 const CInstLocator& fallback);
    // The settings dialog, again and again until the user cancels or the
    // chosen instruments pass the display limit; nothing without a session.
    void RunSettingsLoop(QWidget* parent);
    // The loop the settings dialog's timers run on (null: the application's).
    static void SetDialogLoop(platform::IWindowThreadLoop* loop) noexcept;

    // CBaseInterest.
    void OnSessionStarted() override;
    void OnSessionEnded() override;
    void Update() override;
    void RedrawAll() override;
    void Redraw(const CInterestRefresh* refresh) override;
    CInterestFieldListSpecificsInterface& GetFieldList() override { return m_Fields; }
    const CInterestFieldListSpecificsInterface& GetFieldSpecifics() const override { return m_Fields; }
    bool IsFieldInFirstSet(int32_t position) const override;
    bool IsFieldInSecondSet(int32_t position) const override;
    bool IsAffectedBy(const CInterestRefresh* refresh) const override;
    void WriteValues(const CInterestRefresh*) override {}
    uint32_t GetItemCount() const override;

    // CBaseScrollInterest.
    void ScrollTo(int32_t position) override;
    bool OnKeyDown(void* sender, uint32_t message, uint32_t key, uint32_t repeatCount, uint32_t flags) override;
    void GetRange(gridmodel::CGXRange& range) const override;
    // The bar sits in the line of the scroll-bar field, which shows no value
    // of its own; without that field the object has no bar.
    std::optional<uint32_t> GetScrollBarFieldPosition() const override;

    // The field chooser's captions: the group object's own fields, then the
    // deal and price summary fields.
    virtual void AddFieldCaptions(CInterestFieldList& captions) const;
    // "All Attributes" and the attribute fields of the group's price format;
    // false when the group, its format or its definitions are missing.
    virtual bool AddAttributeFieldCaptions(CInterestFieldList& captions) const;
    // Both kinds of captions as they would be for another account and group
    // (the properties dialog's choice).
    void GetCaptionsFor(int32_t accountId, const GUID& groupGuid, CInterestFieldList& captions,
                        CInterestFieldList& attributes) const;
    // Re-reads the group record by GUID and blanks the fields.
    virtual void OnGroupChanged();
    virtual bool UsesInstrumentColour() const { return false; }
    // The draw pass: the changed line ranges.
    virtual std::vector<CLineRange> Draw(const CInterestRefresh* refresh);
    virtual void Register();
    virtual void Unregister();

    // CInstLocSubscriptionsUpdatedSubscriber.
    void OnSubscriptionsUpdated(const CLocators& removed, const CLocators& added) override;
    // CInstrumentDisplayProvider::IListener.
    void OnInstrumentShown(const CInstLocator& locator, bool shown) override;
    // IInstrumentGroupInterest.
    CBaseInterest& GetInterest() override { return *this; }
    int32_t GetAccountId() const override { return m_AccountId; }
    int32_t GetInstrumentGroupId() const override { return m_GroupId; }

    void SetGroup(const InstrumentGroups::CInstrumentGroup* group);
    void SetAccount(int32_t accountId);
    int32_t GetGroupId() const noexcept { return m_GroupId; }
    const GUID& GetGroupGuid() const noexcept { return m_GroupGuid; }
    int32_t GetMarketDepth() const noexcept { return m_MarketDepth; }
    void SetMarketDepth(int32_t depth) noexcept { m_MarketDepth = depth; }
    int32_t GetDisplayState() const noexcept { return m_DisplayState; }
    void SetDisplayState(int32_t state) noexcept { m_DisplayState = state; }
    int32_t GetVisibleLines() const noexcept { return m_VisibleLines; }
    bool IsRegistered() const noexcept { return m_IsRegistered; }
    int32_t GetObjectNumber() const noexcept { return m_ObjectNumber; }
    bool GetIncludeFlag() const noexcept { return m_IncludeFlag; }
    bool GetAllowAllInstruments() const noexcept { return m_AllowAllInstruments; }
    bool GetShowTotalsRow() const noexcept { return m_ShowTotalsRow; }
    int32_t GetPriceFormatId() const noexcept { return m_PriceFormatId; }
    const std::shared_ptr<CFilterRef>& GetFilterRef() const noexcept { return m_FilterRef; }
    // A new price filter (its id is the key the filter's items see); the
    // rows are read again.
    void SetFilterRef(std::shared_ptr<CFilterRef> filterRef);
    std::pair<int32_t, int32_t> GetGroupKey() const noexcept { return {m_AccountId, m_GroupId}; }

    // The session of the account, or null.
    Zentry::ServerConnection::COrdoSession* GetSession() const;
    const InstrumentGroups::CInstrumentGroup* FindGroup() const;
    bool IsInstrumentInGroup(const CInstLocator& locator) const;
    // The group's instruments in display order through the effective filter.
    void CollectGroupInstruments(Zentry::ServerConnection::COrdoSession& session, std::vector<CInstLocator>& out,
                                 bool include = true) const;
    // The instrument of the line a cell (relative to the object) lies on.
    bool GetLocatorAtCell(ROWCOL row, ROWCOL col, CInstLocator& locator) const;
    // The line's locator and, for price fields, the price the cell shows.
    bool ResolveCell(ROWCOL row, ROWCOL col, int32_t itemKind, int32_t fieldId, CInstLocator& locator,
                     const CZQRecord*& price) const;
    // The display row a visible line (0-based) shows, or null.
    const CDisplayRowCache::CDisplayRow* GetVisibleRow(uint32_t line) const;
    const CDisplayRowCache::CDisplayRow* GetRowCacheRow(size_t index) const;
    size_t GetRowCacheCount() const;
    const CDisplayRowCache* GetRowCache() const noexcept { return m_RowCache.get(); }
    // The line (relative to the first visible one) that shows the locator.
    bool FindVisibleLine(const CInstLocator& locator, uint32_t& line) const;
    void ReleaseRows();
    void Refresh();
    // The filter in effect: the default one when equal to it.
    void SetGroupFilter(std::unique_ptr<CGroupFilter> filter);
    void SetInstrumentsFromList(const std::vector<CInstLocator>& locators);
    const CGroupFilter& GetGroupFilter() const noexcept { return *m_Filter; }
    const CGroupFilter& GetDefaultGroupFilter() const noexcept { return *m_DefaultFilter; }
    bool UsesDefaultFilter() const noexcept { return m_Filter == m_DefaultFilter; }

    // Per-user settings in the frame's persisted details.
    void RestoreSettings();
    void DiscardStoredSettings();
    void StoreSettings();
    // "CGroupInterestSettingsPersister<number>:<sheet id>".
    std::wstring GetSettingsName() const;

    // Day end and subscriptions.
    void ScheduleDayEndCheck();
    void OnDayEndCheck();
    void UpdateSubscriptions();
    // Subscribes each locator not held yet and holds it.
    void SubscribePriceSummaries(const std::vector<CInstLocator>& locators);
    void UnsubscribePriceSummaries();
    const std::vector<CSubscribedInstLoc>& GetSubscriptions() const noexcept { return m_Subscriptions; }
    const std::vector<CInstLocator>& GetSummaryLocators() const noexcept { return m_SummaryLocators; }
    const CRollerSet& GetRollers() const noexcept { return *m_Rollers; }
    bool HasPendingDayEndCheck() const noexcept { return m_PendingCheck; }
    // The milliseconds from now to the day's end plus the margin.
    static uint32_t GetDayEndDelay(const CSystemTime& now);
    // The clock of the day-end check when the account has no session (and
    // the base of the session's server time); UTC now by default.
    static void SetUtcClock(UtcClock clock);
    // The day-end clock's now moved by the session's server time difference
    // (the clock alone without a session).
    static CSystemTime GetServerDayNow(const Zentry::ServerConnection::COrdoSession* session);
    static void SetSettingsDataResolver(CSettingsDataResolver resolver);

    // The text of an instrument field of a locator; false (with the error
    // text) when it cannot be found.
    static bool GetInstrumentFieldText(const Zentry::ServerConnection::COrdoSession& session,
                                       const CInstLocator& locator, int32_t fieldId, std::wstring& text);
    static bool IsPriceField(int32_t fieldId) noexcept;
    static bool IsInstrumentField(int32_t fieldId) noexcept;

    // The process-wide object number counter.
    static int32_t GetNextObjectNumber() noexcept;
    static void SetNextObjectNumber(int32_t number) noexcept;

protected:
    // For objects that register elsewhere: the flag the lifecycle tests
    // (placing registers an object that is not, removing one that is).
    void MarkRegistered(bool registered);
    // Whether the user is typing an instrument's name into the object.
    bool IsTypeAheadActive() const { return m_TypeAhead.IsActive(); }
    // Widens every shown grid column of the object that is narrower than the
    // widest text of its cells (and of its header cell when withHeader is
    // set); no column gets narrower. True when one was widened.
    bool WidenColumnsToTexts(bool withHeader);
    // That widest text of a grid column, as the grid measures it.
    int32_t MeasureColumnTexts(ROWCOL col, bool withHeader) const;
    // Called by the draw pass after it built the rows anew: the columns are
    // widened to the new texts and to the widest values their fields can
    // show by a posted call, once the pass has written them and outside any
    // paint.
    virtual void OnRowsRebuilt();
    // A text written after that fit that may be wider than its column has
    // the column measured again by one posted call.
    void OnCellWritten(ROWCOL row, ROWCOL col, const gridmodel::CGXStyle& style) override;

private:
    friend class CGroupInterestSettingsPersister;

    void InitDefaults();
    // The deal answer of the command (32947 or 33065) for the group's
    // instruments; not offered without answers.
    int32_t GetDealAction(Zentry::ServerConnection::COrdoSession& session, uint32_t command) const;
    // The command through a selector over the group's instruments.
    bool RunWithInstrumentChoice(const CCellMessage& message, ROWCOL row, ROWCOL col, gridmodel::CGXGridCore* view,
                                 int32_t itemKind, const CInstLocator& locator,
                                 const std::vector<CInstLocator>& instruments);
    // The scroll bar's column at position 3 (or at the end of a shorter list).
    static void InsertScrollBarField(CBidAskFieldsList& fields);
    // The field id and item kind of a cell, or false when it has no field.
    bool GetCellField(ROWCOL row, ROWCOL col, int32_t& fieldId, int32_t& itemKind) const;
    void AddFieldCaptionsFor(Zentry::ServerConnection::COrdoSession* session, CInterestFieldList& captions) const;
    bool AddAttributeFieldCaptionsFor(Zentry::ServerConnection::COrdoSession* session,
                                      const InstrumentGroups::CInstrumentGroup* group, int32_t priceFormatId,
                                      CInterestFieldList& captions) const;
    void RereadGroup();
    void RebuildRows(Zentry::ServerConnection::COrdoSession& session);
    void PaintRow(Zentry::ServerConnection::COrdoSession& session, uint32_t item, size_t rowIndex,
                  const CInterestRefresh* refresh);
    void WritePriceFieldValue(Zentry::ServerConnection::COrdoSession& session, const CZQRecord& record,
                              int32_t fieldId, int32_t kind, gridmodel::CGXStyle& style,
                              CLinePropertiesMemo& properties) const;
    const CFramePersister* FindFrame() const;
    CPersistableDataManager* FindSettingsData(std::wstring& frameName) const;
    // Hands the stored details of the persister's name to it and removes
    // them; false without a frame's data.
    bool RestoreWith(CGroupInterestSettingsPersister& persister);
    void StoreWith(CGroupInterestSettingsPersister& persister);
    // The locators of the price changes in out; those whose lines must be
    // drawn whole (deal summaries, attributes, rolled periods) in whole too.
    void CollectChangedLocators(const CInterestRefresh* refresh, std::set<CInstLocator>& out,
                                std::set<CInstLocator>& whole);
    void AddRoller(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator);
    void RecomputeFieldFlags();
    // The item and field position of a cell relative to the object.
    bool CellToItem(ROWCOL row, ROWCOL col, uint32_t& item, uint32_t& position) const;
    int32_t GetScrollPos() const;
    // What the last fit knew of one grid column of the object.
    struct CColumnFit
    {
        // The width the fit left; 0 before the first fit.
        int32_t width = 0;
        // The width of each printable Latin-1 character in tenths of a
        // pixel, in the widest of the column's fonts (0 for the others).
        std::array<uint16_t, 256> characterTenths{};
        // The widest digit's, likewise.
        uint16_t digitTenths = 0;
        // The texts the fit measured (each fits the width).
        std::set<std::wstring> texts;
        // A later text may not fit: the column is measured again.
        bool measureAgain = false;
        // The user narrowed or hid the column: left as it is until the
        // rows are built anew.
        bool leftAlone = false;
    };
    // The widest value each field position can show, by position; made
    // while a full fit runs.
    struct CFieldWidths;
    // The posted call of OnRowsRebuilt and OnCellWritten.
    void FitColumnsToTexts();
    void PostColumnFit();
    // Widens the columns (all, or those to measure again), records what
    // they show; true when one was widened.
    bool FitColumns(bool all);
    // The widest text of a column, as the grid measures it, and what the
    // fit records of it; with field widths, also the widest value of each
    // cell's field.
    int32_t MeasureColumn(ROWCOL col, CColumnFit& fit, CFieldWidths* fields);
    // The texts of the widest values a field position can show on the
    // object's lines; none when its values have no such bound.
    std::vector<std::wstring> CollectWidestFieldTexts(uint32_t position);
    // The part of a cell's text width its column must give: less the
    // block's other columns for the top-left cell of a covered block, -1
    // for a cell under a block that starts elsewhere.
    int32_t BlockShareOfText(ROWCOL row, ROWCOL col, int32_t width) const;
    // Whether a written text surely fits the column without measuring it.
    static bool SurelyFits(const CColumnFit& fit, const gridmodel::CGXStyle& style);
    // The width a cell of the column needs at most for the style's value,
    // from its characters' widths (a number's from its whole part, point
    // and places, without making its text); -1 when one has none. Tells
    // whether the value is such a number.
    static int64_t ReckonValueWidth(const CColumnFit& fit, const gridmodel::CGXStyle& style, bool& number);
    // The width a cell of the column needs at most for the text, from its
    // characters' widths; -1 when one has none.
    static int64_t EstimateTextWidth(const CColumnFit& fit, std::wstring_view text);
    // The characters' widths in tenths of a pixel, summed; -1 when one has
    // none; and the width a cell needs for so many tenths.
    static int64_t CharacterTenths(const CColumnFit& fit, std::wstring_view text);
    static int64_t WidthOfTenths(int64_t tenths);

    std::vector<CLineRange> m_ChangedRanges;
    bool m_IsRegistered = false;
    bool m_HasDealSummaryFields = false;
    // Every field of a line shows only the line's instrument and its price
    // copies: a line whose copies stay the same draws the same cells.
    bool m_LinesShowOnlyTheirPrices = false;
    CRowChangeTracker m_RowTracker;
    CBidAskFieldsList m_Fields;
    int32_t m_AccountId = 0;
    std::shared_ptr<CFilterRef> m_FilterRef;
    GUID m_GroupGuid{};
    int32_t m_GroupId = 0;
    int32_t m_VisibleLines = 5;
    int32_t m_MarketDepth = 1;
    int32_t m_ObjectNumber = -1;
    bool m_SettingsRestored = false;
    bool m_IncludeFlag = true;
    int32_t m_DefaultMarketDepth = 1;
    int32_t m_DisplayState = 0;
    int32_t m_DefaultDisplayState = 0;
    bool m_AllowAllInstruments = false;
    std::unique_ptr<IGroupTotalsRow> m_TotalsRow;
    std::unique_ptr<CDisplayRowCache> m_RowCache;
    std::shared_ptr<CGroupFilter> m_DefaultFilter;
    std::shared_ptr<CGroupFilter> m_Filter;
    bool m_Subscribe = true;
    std::vector<CSubscribedInstLoc> m_Subscriptions;
    CTypeAheadText m_TypeAhead{kTypeAheadTimeout};
    bool m_ShowsSessionStatus = false;
    std::unique_ptr<CRollerSet> m_Rollers;
    bool m_HasPriceSummaryFields = false;
    std::vector<CInstLocator> m_SummaryLocators;
    // The same locators, to subscribe each once (in the order the price
    // summaries key them by).
    std::set<CInstLocator> m_SummaryHeld;
    bool m_ShowTotalsRow = false;
    bool m_PendingCheck = false;
    int32_t m_PriceFormatId = -1;
    // A column fit is posted and has not run yet; the one posted measures
    // every column when the rows were built anew.
    bool m_ColumnFitDue = false;
    bool m_FullColumnFitDue = false;
    // By grid column from m_ColumnFitLeft, what the last fit knew.
    std::vector<CColumnFit> m_ColumnFits;
    ROWCOL m_ColumnFitLeft = 0;
};

// Rolls one period instrument of a group object onto the next items of its
// sequence when the sequence's current item ends, keeping the locator it
// left for the owner's next pass.
class CInstrumentGroupInterest::CGroupInterestRoller : public IRollingSubscriber
{
public:
    CGroupInterestRoller(CInstrumentGroupInterest& owner, const CInstLocator& locator,
                         std::vector<CInstLocator>& rolled, int32_t accountId,
                         Zentry::ServerConnection::COrdoSession* session, uint32_t sequenceId);
    CGroupInterestRoller(const CGroupInterestRoller&) = delete;
    CGroupInterestRoller& operator=(const CGroupInterestRoller&) = delete;
    // Leaves the rolling engine.
    ~CGroupInterestRoller() override;

    // The engine's report of the sequence's current item: the periods move
    // on by as many positions as it did.
    bool OnRoll(CSessionLocator session, const CInstCollection& instruments, const CSequence& sequence,
                const CSequenceItem& current) override;
    // Keeps the locator left in the rolled list, then takes the new one.
    virtual void SetInstLocator(const CInstLocator& locator);
    virtual void OnRolled();
    void Subscribe();
    void Unsubscribe();

    int32_t GetAccountId() const noexcept { return m_accountId; }
    const CInstLocator& GetInstLocator() const noexcept { return m_locator; }
    Zentry::ServerConnection::COrdoSession* GetSession() const noexcept { return m_session; }
    uint32_t GetSequenceId() const noexcept { return m_sequenceId; }

private:
    CInstrumentGroupInterest& m_owner;
    CInstLocator m_locator;
    std::vector<CInstLocator>& m_rolled;
    int32_t m_accountId;
    Zentry::ServerConnection::COrdoSession* m_session;
    uint32_t m_sequenceId;
    uint32_t m_triggerItemId;
    bool m_subscribed = false;
};

// The rollers of a group object and the locators they rolled away from.
class CInstrumentGroupInterest::CRollerSet
{
public:
    explicit CRollerSet(CInstrumentGroupInterest& owner) : m_owner(owner) {}
    CRollerSet(const CRollerSet&) = delete;
    CRollerSet& operator=(const CRollerSet&) = delete;

    // Owns the roller and registers it with the rolling engine.
    void Add(std::unique_ptr<CGroupInterestRoller> roller);
    void Clear() { m_rollers.clear(); }
    size_t GetCount() const noexcept { return m_rollers.size(); }
    const CGroupInterestRoller& GetAt(size_t index) const { return *m_rollers.at(index); }
    std::vector<CInstLocator>& GetRolledList() noexcept { return m_rolled; }
    bool HasRolled() const noexcept { return !m_rolled.empty(); }
    // The rolled locators in rolling order; the list is emptied.
    std::vector<CInstLocator> TakeRolled();
    CInstrumentGroupInterest& GetOwner() const noexcept { return m_owner; }

private:
    CInstrumentGroupInterest& m_owner;
    std::vector<std::unique_ptr<CGroupInterestRoller>> m_rollers;
    std::vector<CInstLocator> m_rolled;
};

// The per-user settings of one group object in a frame's persisted details,
// under "CGroupInterestSettingsPersister<object number>:<sheet id>".
class CInstrumentGroupInterest::CGroupInterestSettingsPersister : public IPersistableObject
{
public:
    CGroupInterestSettingsPersister(CInstrumentGroupInterest& owner, bool skipLoad, uint32_t sheetId);

    std::wstring GetPersistName() const override;
    // The owner takes the stored filter (or legacy list), depth and display
    // state; nothing when loading is skipped.
    void Load(const CPersistableDetails& details) override;
    // Behaviour 2, depth, display state and the effective filter's keys.
    void Save(CPersistableDetails& details) override;
    bool IsLoaded() const noexcept { return m_loaded; }

private:
    CInstrumentGroupInterest& m_owner;
    bool m_skipLoad;
    bool m_loaded = false;
    uint32_t m_sheetId;
};
