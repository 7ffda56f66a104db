#pragma once
// The aggregated prices object: the market of one instrument by price level.
// On each side the prices of one price value and one trading category make
// one level whose quantity is their sum; a running cumulative quantity
// counts the tradable levels; a fixed number of levels per side is shown,
// best first. Three options (the aggregation policy) decide how the user's
// own prices take part. Level records are the object's own copies, never
// prices of the session's registry. Like the prices object it offers the
// price menu and deal commands (for the real price behind a level) and may
// follow its window's dynamic instrument link. Window thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "grid/interests/BidAskFieldsList.h"
#include "grid/interests/LinkedSourcedInterest.h"
#include "grid/interests/RegisteredInterests.h"
#include "records/ZQRecord.h"
#include "settings/PersistableObject.h"

class CAliasBundle;
class CInstPriceList;
class CInterestFieldList;
namespace Zentry::ServerConnection
{
class COrdoSession;
}

// How an aggregated object treats the user's own prices; persisted by the
// market depth window as a settings object.
class CAggregationPolicy : public IPersistableObject
{
public:
    static constexpr const wchar_t* kPersistName = L"AggregationPolicy";
    static constexpr const wchar_t* kExcludeOwnPricesKey = L"ExcludeOwnPrices";
    static constexpr const wchar_t* kOwnFirmPricesAsTradableKey = L"OwnFirmPricesAsTradable";
    static constexpr const wchar_t* kPartialOwnPriceColouringKey = L"PartialOwnPriceColouring";

    CAggregationPolicy() = default;
    CAggregationPolicy(bool excludeOwnPrices, bool ownFirmPricesAsTradable, bool partialOwnPriceColouring) noexcept
        : excludeOwnPrices(excludeOwnPrices), ownFirmPricesAsTradable(ownFirmPricesAsTradable),
          partialOwnPriceColouring(partialOwnPriceColouring)
    {
    }
    CAggregationPolicy(const CAggregationPolicy&) = default;
    CAggregationPolicy& operator=(const CAggregationPolicy&) = default;

    std::wstring GetPersistName() const override { return kPersistName; }
    // Each flag from its key when the key holds a bool; else it stays.
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;

    bool excludeOwnPrices = false;
    bool ownFirmPricesAsTradable = false;
    bool partialOwnPriceColouring = false;
};

class CAggregatedInterest : public CLinkedSourcedInterest<IAggregatedInterest>
{
public:
    static constexpr const char* kClassTag = "CAggregatedInterest";
    static constexpr uint32_t kVersion = 105;
    static constexpr uint32_t kOldestVersion = 100;
    static constexpr uint32_t kNewestPlainVersion = 102;
    static constexpr uint32_t kFrameColour = 0x663399;

    // Trading categories of prices and levels.
    enum ECategory : int32_t
    {
        CategoryDealt = 0,
        CategoryTradable = 1,
        CategoryDeletePending = 2,
        CategoryOther = 3,
        CategoryWithheld = 4,
        CategoryNoPrice = 5,
    };

    // Field ids.
    static constexpr int32_t kSideField = 1;
    static constexpr int32_t kPriceValueField = 2;
    static constexpr int32_t kAggregatedQuantityField = 3;
    static constexpr int32_t kDealVolumeField = 6;
    static constexpr int32_t kCumulativeQuantityField = 9;
    static constexpr const wchar_t* kNotAvailableFieldText = L"N/A";

    // A specifier chosen from a registry (the properties dialog, the price
    // sheet wizard): levels first to last make the depth count.
    CAggregatedInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top, ROWCOL left,
                        int32_t firstLevel, int32_t lastLevel, const CBidAskFieldsList& fields,
                        IInstrumentSourceRegistry& registry, const IInterestInstrumentSpecifier& specifier,
                        bool ownFirmPricesAsTradable, bool partialOwnPriceColouring, bool excludeOwnPrices,
                        bool dynamic);
    // A fixed instrument of an account (the market depth window); options
    // off.
    CAggregatedInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top, ROWCOL left,
                        int32_t firstLevel, int32_t lastLevel, const CBidAskFieldsList& fields, int32_t accountId,
                        const CInstLocator& locator, bool dynamic);
    // For loading, with the process-wide registry (the market depth window)
    // or the document's (the grid-object factory).
    explicit CAggregatedInterest(CInterestContext* context);
    CAggregatedInterest(CInterestContext* context, IInstrumentSourceRegistry& registry);
    // Depth count, fields, options and the dynamic flag; not registered.
    CAggregatedInterest(const CAggregatedInterest& other);
    ~CAggregatedInterest() override;

    // CGridDispObj.
    std::unique_ptr<CGridDispObj> Clone() const override;
    // Tag "CAggregatedInterest", 105 (100 to 105 read; 100 to 102 as a
    // plain version in documents without tags).
    bool Serialize(IAccountRelocator& relocator, IFilterManager* filters, platform::Archive& archive,
                   const CSerializationContext& context) override;
    void AddContextMenuItems(CMenuMgr& manager, bool design, ROWCOL row, ROWCOL col) override;
    uint32_t GetFrameColour() const override { return kFrameColour; }
    CGridDispObj* EditProperties(void* parent) override;
    bool HandleCellMessage(const CCellMessage& message, ROWCOL row, ROWCOL col,
                           gridmodel::CGXGridCore* view) override;
    void OnPlaced() override;
    void OnRemoved() override;
    bool GetCellTipText(ROWCOL row, ROWCOL col, std::wstring& text) const override;
    bool GetCellDescription(ROWCOL row, ROWCOL col, std::wstring& text) const override;

    // CBaseInterest.
    bool HasPriceIdentity() const override { return false; }
    CInterestFieldListSpecificsInterface& GetFieldList() override { return m_fields; }
    const CInterestFieldListSpecificsInterface& GetFieldSpecifics() const override { return m_fields; }
    bool IsFieldInFirstSet(int32_t position) const override;
    bool IsFieldInSecondSet(int32_t position) const override;
    // Rebuilds every level of both sides (one walk of each side of the
    // price list) and writes the items whose levels changed.
    void WriteValues(const CInterestRefresh* refresh) override;
    uint32_t GetItemCount() const override { return m_depthCount > 0 ? static_cast<uint32_t>(m_depthCount) : 0; }

    void SetPolicy(const CAggregationPolicy& policy);
    CAggregationPolicy GetPolicy() const;
    const CAliasBundle& FillFieldCaptions(CInterestFieldList& captions, const CAliasBundle* bundle) const;
    // The level shown in the cell (relative to the object), or null.
    const CZQRecord* FindPriceAt(ROWCOL row, ROWCOL col) const;
    // The real price behind a level for the price menu: the first on the
    // level's side (side 3: the level's) that the user may amend or delete,
    // at the level's price and category, of the company in focus first.
    const CZQRecord* FindOwnOrAnyPrice(Zentry::ServerConnection::COrdoSession& session, int32_t side,
                                       const CZQRecord* level) const;
    // The real price to deal on behind a level (or the best one without).
    const CZQRecord* FindDealablePrice(Zentry::ServerConnection::COrdoSession& session, int32_t side,
                                       const CZQRecord* level) const;

    // The category of a price or level under the object's options.
    int32_t GetCategory(const Zentry::ServerConnection::COrdoSession& session, const CZQRecord* price) const;
    int32_t GetDepthCount() const noexcept { return m_depthCount; }
    const CBidAskFieldsList& GetFields() const noexcept { return m_fields; }
    using CLevels = std::vector<std::shared_ptr<CZQRecord>>;
    const CLevels& GetShownLevels(int32_t side) const noexcept { return side == 1 ? m_bids : m_asks; }
    // The cumulative quantity of a shown level; false when it has none.
    bool GetCumulativeQuantity(const CZQRecord& level, CZQRecord::CQuantity& quantity) const;

private:
    using CCumulative = std::map<const CZQRecord*, CZQRecord::CQuantity>;
    // A level's identity on its side: its price value and category.
    struct CLevelKey
    {
        int64_t numerator;
        int64_t denominator;
        int32_t category;
        bool operator==(const CLevelKey&) const = default;
    };
    struct CLevelKeyHash
    {
        size_t operator()(const CLevelKey& key) const noexcept;
    };
    using CLevelIndex = std::unordered_map<CLevelKey, size_t, CLevelKeyHash>;
    // What one pass learns of a level beside its record.
    struct CLevelState
    {
        int32_t category;
        bool hasOwn;
        bool hasOther;
    };

    void CollectCumulativePositions();
    void ClearLevels();
    bool IsOwn(const Zentry::ServerConnection::COrdoSession& session, const CZQRecord& price) const;
    bool IsOwnFirmTradable(const Zentry::ServerConnection::COrdoSession& session, const CZQRecord& price) const;
    void BuildLevels(Zentry::ServerConnection::COrdoSession& session, CInstPriceList& list, int32_t side,
                     const CSystemTime& passTime, CLevels& levels);
    void WriteItems(Zentry::ServerConnection::COrdoSession& session, bool full);
    void WriteField(Zentry::ServerConnection::COrdoSession& session, const CZQRecord& level, int32_t fieldId,
                    gridmodel::CGXStyle& style, int32_t side) const;
    // The side the menu and commands act on: the field's, for an either-side
    // field the level's (bid without a level or for a level of side 3).
    int32_t MenuSide(int32_t position, const CZQRecord* level) const;

    int32_t m_depthCount = 0;
    CBidAskFieldsList m_fields;
    bool m_excludeOwnPrices = false;
    bool m_ownFirmPricesAsTradable = false;
    bool m_partialOwnPriceColouring = false;
    CLevels m_bids;
    CLevels m_asks;
    CCumulative m_cumulative;
    CLevels m_newBids;
    CLevels m_newAsks;
    CCumulative m_newCumulative;
    std::vector<int32_t> m_bidCumulativePositions;
    std::vector<int32_t> m_askCumulativePositions;
    // A pass's working space, kept so that passes do not allocate it again:
    // the levels by key, their states, the shown levels by key, and the
    // tradable quantities in the order the prices came (level, quantity).
    CLevelIndex m_levelIndex;
    std::vector<CLevelState> m_levelStates;
    CLevelIndex m_shownIndex;
    std::vector<std::pair<size_t, const CZQRecord::CQuantity*>> m_tradableParts;
    std::vector<CZQRecord*> m_sidePrices;
};
