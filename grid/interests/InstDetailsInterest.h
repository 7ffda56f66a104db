#pragma once
// The instrument details object: one item of cells about one instrument
// taken from an instrument source: its codes and names, unit, sequences, the
// current trading session and status, tenor names and trading and period
// dates at the server's current time, the attributes of its price formats,
// any of its price summary and deal summary fields, and two cells that firm
// or withhold the trader's own best bid or ask. With direct entry on (and
// the general setting that allows it) the trader's best bid and ask price
// and quantity cells take typed values and turn them into a new or changed
// own price. The texts are rewritten on every registry pass and at the
// server's midnight. Window thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "grid/interests/LinkedSourcedInterest.h"
#include "grid/interests/RegisteredInterests.h"
#include "grid/interests/ServerDetailsInterestFieldList.h"
#include "grid/objects/ExpandableGridObject.h"
#include "grid/views/DirectPriceEntryObject.h"
#include "session/PriceSummaryProvider.h"

class CInterestFieldList;
class CZQRecord;
class IPriceEntryTools;
namespace Zentry::ServerConnection
{
class COrdoSession;
}

// The price entry tools the object's direct price entry submits through
// (not owned; null removes them); answers the ones before. Without them the
// object's cells take no typed prices.
IPriceEntryTools* SetDirectEntryPriceTools(IPriceEntryTools* tools) noexcept;
IPriceEntryTools* GetDirectEntryPriceTools() noexcept;

class IInterestEditKind;
// The instrument details object as the trading object properties dialog
// edits it: its catalogues and the object an edited record describes.
IInterestEditKind& InstDetailsEditKind();

class CInstDetailsInterest : public CLinkedSourcedInterest<IInstDetailsInterest>,
                             public Zentry::ServerConnection::IPriceSummaryObserver,
                             public IDirectPriceEntryObject,
                             public IExpandableGridObject
{
public:
    static constexpr const char* kClassTag = "CInstDetailsInterest";
    static constexpr uint32_t kVersion = 107;
    static constexpr uint32_t kOldestVersion = 100;
    // Records of documents without class tags carry a plain version.
    static constexpr uint32_t kNewestPlainVersion = 103;
    // The first version written with instrument sources.
    static constexpr uint32_t kSourcedVersion = 106;

    static constexpr uint32_t kReadOnlyFrameColour = 0x8000;
    static constexpr uint32_t kFrameColour = 0x3300;

    // Own fields.
    enum EField : int32_t
    {
        SpacerField = 0,
        CodeField = 1,
        NameField = 2,
        FullNameField = 3,
        UnitCodeField = 4,
        UnitNameField = 5,
        CreditControlField = 7,
        FirstSequenceField = 8,
        SecondSequenceField = 9,
        SequencesField = 10,
        SessionNameField = 11,
        StatusField = 12,
        FirstTenorField = 13,
        SecondTenorField = 14,
        TenorNameField = 15,
        TenorValueDateField = 16,
        TenorsField = 17,
        FirmWithholdBidField = 18,
        FirmWithholdAskField = 19,
        FirstTradingStartField = 20,
        SecondPeriodEndField = 27,
        FirstAttributeField = 5000,
    };
    // The trader's best price summary fields that take typed values.
    static constexpr int32_t kBestBidField = 2020;
    static constexpr int32_t kBestBidQuantityField = 2021;
    static constexpr int32_t kBestAskField = 2024;
    static constexpr int32_t kBestAskQuantityField = 2025;

    // Commands.
    static constexpr uint32_t kCellActivation = 33034;
    static constexpr uint32_t kFirmCommand = 32887;
    static constexpr uint32_t kWithholdCommand = 32886;
    static constexpr uint32_t kFirstTypedCharacter = 65562;
    static constexpr uint32_t kLastTypedCharacter = 65573;
    static constexpr uint32_t kActivateCommand = static_cast<uint32_t>(-1);

    // The firm and withhold pictures, and the user attribute of the own
    // fields' colour attribute.
    static constexpr int32_t kFirmPicture = 245;
    static constexpr int32_t kWithheldPicture = 244;
    static constexpr uint16_t kColourAttribute = 16961;

    // Instrument property flags of the all-or-none choice.
    static constexpr uint64_t kForceAllOrNone = 0x4;
    static constexpr uint64_t kDefaultToAllOrNone = 0x200000;
    static constexpr uint64_t kEnableAllOrNone = uint64_t{1} << 38;

    static constexpr const wchar_t* kDescriptionFormat =
        L"Instrument Details Object\nAccount: %1%\nInstrument: %2%\nField: %3%\nRead Only: %4%\nDynamic: %5%";
    static constexpr const wchar_t* kUnknownText = L"Unknown";
    static constexpr const wchar_t* kPriceChangedText = L"The original price has been updated or removed";
    static constexpr const wchar_t* kPriceChangedCaption = L"Error";

    // A fixed instrument of an account.
    CInstDetailsInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top, ROWCOL left,
                         const CServerDetailsInterestFieldList& fields, bool fieldsAlongRows, int32_t accountId,
                         const CInstLocator& locator, bool readOnly);
    // A specifier chosen from a registry (the properties dialog, the price
    // sheet wizard).
    CInstDetailsInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top, ROWCOL left,
                         const CServerDetailsInterestFieldList& fields, bool fieldsAlongRows,
                         IInstrumentSourceRegistry& registry, const IInterestInstrumentSpecifier& specifier,
                         bool readOnly, bool dynamic, uint8_t spareFlag, bool directEntry);
    // For loading: no fields, read only.
    CInstDetailsInterest(CInterestContext* context, IInstrumentSourceRegistry& registry);
    // Every setting; not registered, no edit-start price.
    CInstDetailsInterest(const CInstDetailsInterest& other);
    ~CInstDetailsInterest() override;

    // The object's own fields in catalogue order, then the deal summary
    // fields for the account and the price summary fields.
    static void BuildDetailsCatalogue(int32_t accountId, CInterestFieldList& list);
    // Every instrument attribute of the locator's price formats, as
    // 5000 + its position among all their definitions; nothing without a
    // session of the account.
    static void AddAttributeFields(int32_t accountId, const CInstLocator& locator, CInterestFieldList& list);

    // CGridDispObj.
    std::unique_ptr<CGridDispObj> Clone() const override;
    // Tag "CInstDetailsInterest", 107 (100 to 107 read; 100 to 103 as a
    // plain version in documents without tags).
    bool Serialize(IAccountRelocator& relocator, IFilterManager* filters, platform::Archive& archive,
                   const CSerializationContext& context) override;
    void AddContextMenuItems(CMenuMgr& manager, bool design, ROWCOL row, ROWCOL col) override;
    uint32_t GetFrameColour() const override { return m_readOnly ? kReadOnlyFrameColour : kFrameColour; }
    CGridDispObj* EditProperties(void* parent) override;
    bool HandleCellMessage(const CCellMessage& message, ROWCOL row, ROWCOL col,
                           gridmodel::CGXGridCore* view) override;
    void OnPlaced() override;
    void OnRemoved() override;
    bool GetCellTipText(ROWCOL row, ROWCOL col, std::wstring& text) const override;
    bool GetCellDescription(ROWCOL row, ROWCOL col, std::wstring& text) const override;

    // CBaseInterest.
    void OnSessionStarted() override { AddSummaryObserver(); }
    void OnSessionEnded() override { RemoveSummaryObserver(); }
    CInterestFieldListSpecificsInterface& GetFieldList() override { return m_fields; }
    const CInterestFieldListSpecificsInterface& GetFieldSpecifics() const override { return m_fields; }
    bool IsFieldInFirstSet(int32_t position) const override;
    bool IsFieldInSecondSet(int32_t position) const override;
    void WriteValues(const CInterestRefresh* refresh) override;

    // The source's instrument and the channel's selection: the summary
    // observer follows the instrument.
    void SetInstrument(int32_t accountId, const CInstLocator& locator) override;
    void ClearInstrument() override;
    void FollowLocator(const CInstLocator& locator) override;

    // Direct price entry; rows and columns are the grid's.
    bool IsDirectEntryAllowed() const;
    bool CanEditCell(ROWCOL row, ROWCOL col) const override;
    void BeginPriceEdit(ROWCOL row, ROWCOL col);
    void CommitPriceEdit(ROWCOL row, ROWCOL col, double value, bool allOrNoneGiven, bool allOrNone, void* owner);
    // The cell's activation for an object without direct entry: the price
    // menu handler's activation command on the cell's price.
    bool ActivateCell(ROWCOL row, ROWCOL col, bool design, void* owner);

    // IDirectPriceEntryObject.
    bool AllowsDirectPriceEntry() const override { return IsDirectEntryAllowed(); }
    void BeginCellEdit(ROWCOL row, ROWCOL col) override { BeginPriceEdit(row, col); }
    void CommitCellValue(ROWCOL row, ROWCOL col, double value, bool starAllowed, bool endsWithStar,
                         CGXPriceEditControl& control) override;
    bool OnPriceCellDoubleClick(ROWCOL row, ROWCOL col, bool designMode, CGXPriceEditControl& control) override;

    // The trader's price record a price summary field shows; null without a
    // session, a summary or such a price.
    const CZQRecord* FindFieldPrice(int32_t fieldId) const;
    // The milliseconds to the midnight refresh from now.
    uint32_t GetMidnightDelay() const;

    bool IsReadOnly() const noexcept { return m_readOnly; }
    bool IsDirectEntry() const noexcept { return m_directEntry; }
    uint8_t GetSpareFlag() const noexcept { return m_spareFlag; }
    // The stored flag that marks the object as a collapsible row header of
    // a split sheet's pane: the pane hides and shows the rows it covers
    // below its first.
    bool IsExpandable() const override { return m_spareFlag != 0; }
    void SetExpandable(bool expandable) noexcept { m_spareFlag = expandable ? 1 : 0; }
    const CServerDetailsInterestFieldList& GetFields() const noexcept { return m_fields; }
    const CZQRecord* GetEditStartPrice() const noexcept { return m_editStart.get(); }
    bool IsObservingSummary() const noexcept { return m_observing; }

private:
    // The field id at a cell relative to the object; -1 when it holds none.
    int32_t FieldIdAtCell(ROWCOL row, ROWCOL col) const;
    // The same for a cell of the grid.
    int32_t FieldIdAtGridCell(ROWCOL row, ROWCOL col) const;
    // The price and side a cell's field stands for.
    void FindCellPrice(int32_t fieldId, const CZQRecord*& price, int32_t& side) const;
    bool NeedsSummaryObserver() const;
    void AddSummaryObserver();
    void RemoveSummaryObserver();
    void ScheduleMidnightRefresh();
    void OnMidnightRefresh();
    void WriteDetailFields(Zentry::ServerConnection::COrdoSession& session);
    void WriteFirmWithholdCells();
    void InstallEditControls();
    std::wstring GetDetailText(Zentry::ServerConnection::COrdoSession& session, int32_t fieldId) const;
    // The catalogue of the object's account and instrument.
    void BuildFullCatalogue(CInterestFieldList& list) const;

    CServerDetailsInterestFieldList m_fields;
    bool m_readOnly = true;
    std::unique_ptr<CZQRecord> m_editStart;
    uint8_t m_spareFlag = 0;
    bool m_directEntry = false;
    // Where the summary observer was added.
    bool m_observing = false;
    int32_t m_observedAccount = 0;
    CInstLocator m_observedLocator;
};
