#pragma once
// The settings of one trading object of the six kinds a user chooses in the
// trading object properties dialog: instrument details (103), prices (105),
// deal ticker (107), ticker (109), aggregated prices (110) and market event
// ticker (112). The dialog edits one, the instrument selection panes build
// one, the insert collection keeps a list of them and each kind's
// properties command fills one from its object and builds a replacement
// from the edited copy. The record also offers its kind's field catalogues
// and a one-line description for the insert list.
//
// The prices and aggregated prices objects live beside this record; the
// instrument details object and the ticker kinds come from higher layers,
// which install an IInterestEditKind for their type id at start-up. Window
// thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "grid/interests/BidAskFieldsList.h"
#include "grid/interests/ServerDetailsInterestFieldList.h"
#include "grid/interests/SingleMessage.h"
#include "grid/workbook/CreateInterestCollection.h"
#include "records/InstLocator.h"
#include "ui/InterestFieldList.h"

class CInterestEditData;
class IInstrumentSourceRegistry;
class IInterestInstrumentSpecifier;

// A kind of trading object made outside this layer: its catalogues and the
// object a record describes.
class IInterestEditKind
{
public:
    virtual ~IInterestEditKind() = default;
    // The fields the kind offers before an instrument is chosen.
    virtual void FillDefaultCatalogue(const CInterestEditData& record, CInterestFieldList& catalogue) const = 0;
    // The fields the kind offers for an account and instrument.
    virtual void FillCatalogues(int32_t accountKey, const CInstLocator& locator, CInterestFieldList& primary,
                                CInterestFieldList& secondary) const = 0;
    // The object of the record at the cell; its constructor's exceptions
    // pass.
    virtual std::unique_ptr<CGridDispObj> CreateInterest(const CInterestEditData& record, CInterestContext& context,
                                                         gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                                                         gui::CGXGridView& grid) const = 0;
};
// Installs the kind of a type id (not owned; null removes it); answers the
// one before.
IInterestEditKind* SetInterestEditKind(uint32_t typeId, IInterestEditKind* kind);

// A deal ticker object as its properties command offers its settings.
class IDealTickerEditSettings
{
public:
    virtual ~IDealTickerEditSettings() = default;
    virtual bool GetOrientation() const = 0;
    virtual int32_t GetFirstRow() const = 0;
    virtual int32_t GetLastRow() const = 0;
    virtual int32_t GetAccountKey() const = 0;
    virtual const std::vector<CInstLocator>& GetInstrumentList() const = 0;
    virtual const CInterestFieldListSpecificsInterface& GetFieldList() const = 0;
    virtual const CSingleMessage& GetMessage() const = 0;
};

class CInterestEditData : public ITradingObjectTemplate
{
public:
    static constexpr uint32_t kDetailsType = 103;
    static constexpr uint32_t kPricesType = 105;
    static constexpr uint32_t kDealTickerType = 107;
    static constexpr uint32_t kTickerType = 109;
    static constexpr uint32_t kAggregatedType = 110;
    static constexpr uint32_t kMarketEventType = 112;

    static constexpr const wchar_t* kDealTickerText = L"Deal Ticker Interest";
    static constexpr const wchar_t* kMarketEventText = L"Deprecated Market Event Ticker Interest";
    static constexpr const wchar_t* kTickerText = L"Ticker Interest";
    // Followed by the active field list's count, and by the depth.
    static constexpr const wchar_t* kFieldCountText = L", Number of Fields: ";
    static constexpr const wchar_t* kDepthText = L", Depth: ";
    static constexpr const wchar_t* kReadOnlyText = L", Read Only";

    using InstrumentList = std::vector<CInstLocator>;

    // Insert mode: the kind's defaults; 103, 105 and 110 get a new default
    // specifier of the registry's default source.
    CInterestEditData(int32_t typeId, IInstrumentSourceRegistry* registry);
    // Instrument details and prices: the given values, the specifier cloned,
    // the fields copied into the active list.
    CInterestEditData(int32_t typeId, bool orientation, int32_t firstRow, int32_t lastRow,
                      IInstrumentSourceRegistry* registry, const IInterestInstrumentSpecifier* specifier,
                      const CInterestFieldListSpecificsInterface& fields, bool readOnly, bool dynamic);
    // Aggregated prices: type 110, not read only.
    CInterestEditData(bool orientation, int32_t firstRow, int32_t lastRow, IInstrumentSourceRegistry* registry,
                      const IInterestInstrumentSpecifier* specifier, const CInterestFieldListSpecificsInterface& fields,
                      bool dynamic, bool excludeOwnPrices, bool ownFirmPricesAsTradable, bool partialOwnPriceColouring);
    // The ticker kinds.
    CInterestEditData(int32_t typeId, bool orientation, int32_t firstRow, int32_t lastRow, int32_t accountKey,
                      const CInstLocator& locator, const InstrumentList& instruments,
                      const CInterestFieldListSpecificsInterface& fields, const CSingleMessage& message, bool readOnly,
                      bool dynamic, bool tickerOption);
    // A deal ticker object's settings: type 107.
    explicit CInterestEditData(const IDealTickerEditSettings& dealTicker);
    CInterestEditData(const CInterestEditData& other);
    CInterestEditData& operator=(const CInterestEditData& other);
    ~CInterestEditData() override;

    // The object of the record's kind at the cell, or null for another type
    // id. The object's constructor's exceptions pass.
    std::unique_ptr<CGridDispObj> CreateInterest(CInterestContext& context, gridmodel::ROWCOL row,
                                                 gridmodel::ROWCOL col, gui::CGXGridView& grid) const;
    // The one-line description of the insert list.
    std::wstring Describe() const;
    // The kind's catalogues for an account and instrument; true.
    bool FillCatalogues(int32_t accountKey, const CInstLocator& locator, CInterestFieldList& primary,
                        CInterestFieldList& secondary) const;

    // ITradingObjectTemplate: the insert collection's view of the record.
    uint32_t GetTypeId() const override { return static_cast<uint32_t>(m_typeId); }
    bool GetOrientation() const override { return m_orientation; }
    gridmodel::ROWCOL GetRowLimit() const override;
    std::unique_ptr<CGridDispObj> CreateObject(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                                               CInterestContext& context) const override;

    int32_t GetType() const noexcept { return m_typeId; }
    void SetOrientation(bool orientation) noexcept { m_orientation = orientation; }
    int32_t GetFirstRow() const noexcept { return m_firstRow; }
    int32_t GetLastRow() const noexcept { return m_lastRow; }
    void SetRows(int32_t firstRow, int32_t lastRow) noexcept
    {
        m_firstRow = firstRow;
        m_lastRow = lastRow;
    }
    int32_t GetAccountKey() const noexcept { return m_accountKey; }
    void SetAccountKey(int32_t accountKey) noexcept { m_accountKey = accountKey; }
    const CInstLocator& GetInstLocator() const noexcept { return m_locator; }
    const InstrumentList& GetInstrumentList() const noexcept { return m_instruments; }
    void SetInstruments(const CInstLocator& locator, const InstrumentList& instruments);

    const CInterestFieldList& GetCatalogue() const noexcept { return m_catalogue; }
    CServerDetailsInterestFieldList& GetDetailsFields() noexcept { return m_detailsFields; }
    const CServerDetailsInterestFieldList& GetDetailsFields() const noexcept { return m_detailsFields; }
    CBidAskFieldsList& GetBidAskFields() noexcept { return m_bidAskFields; }
    const CBidAskFieldsList& GetBidAskFields() const noexcept { return m_bidAskFields; }
    // The bid/ask list for prices and aggregated prices, else the details
    // list.
    CInterestFieldListSpecificsInterface& GetActiveFields() noexcept { return *m_activeFields; }
    const CInterestFieldListSpecificsInterface& GetActiveFields() const noexcept { return *m_activeFields; }

    const CSingleMessage& GetMessage() const noexcept { return m_message; }
    void SetMessage(const CSingleMessage& message) { m_message = message; }

    bool IsReadOnly() const noexcept { return m_readOnly; }
    void SetReadOnly(bool readOnly) noexcept { m_readOnly = readOnly; }
    bool IsDynamic() const noexcept { return m_dynamic; }
    void SetDynamic(bool dynamic) noexcept { m_dynamic = dynamic; }
    bool GetExcludeOwnPrices() const noexcept { return m_excludeOwnPrices; }
    bool GetOwnFirmPricesAsTradable() const noexcept { return m_ownFirmPricesAsTradable; }
    bool GetPartialOwnPriceColouring() const noexcept { return m_partialOwnPriceColouring; }
    void SetAggregationOptions(bool excludeOwnPrices, bool ownFirmPricesAsTradable,
                               bool partialOwnPriceColouring) noexcept;
    bool GetTickerOption() const noexcept { return m_tickerOption; }
    void SetTickerOption(bool tickerOption) noexcept { m_tickerOption = tickerOption; }
    bool GetDetailsOption() const noexcept { return m_detailsOption; }
    void SetDetailsOption(bool detailsOption) noexcept { m_detailsOption = detailsOption; }

    IInstrumentSourceRegistry* GetSourceRegistry() const noexcept { return m_registry; }
    // The record's own specifier, or null.
    const IInterestInstrumentSpecifier* GetSpecifier() const noexcept { return m_specifier.get(); }
    // Keeps a clone of the specifier (null clears it).
    void SetSpecifier(const IInterestInstrumentSpecifier* specifier);

    // Empties the target, then adds every (field id, side) of the source in
    // its order.
    static void CopyFields(const CInterestFieldListSpecificsInterface& source,
                           CInterestFieldListSpecificsInterface& target);

private:
    void PointActiveFields() noexcept;
    void FillDefaultCatalogue();
    static std::unique_ptr<IInterestInstrumentSpecifier> CloneSpecifier(const IInterestInstrumentSpecifier* specifier);

    int32_t m_typeId = 0;
    bool m_orientation = false;
    int32_t m_firstRow = 0;
    int32_t m_lastRow = 2;
    int32_t m_accountKey = 0;
    CInstLocator m_locator;
    InstrumentList m_instruments;
    CInterestFieldList m_catalogue;
    CServerDetailsInterestFieldList m_detailsFields;
    CBidAskFieldsList m_bidAskFields;
    CInterestFieldListSpecificsInterface* m_activeFields = &m_detailsFields;
    CSingleMessage m_message;
    bool m_readOnly = false;
    bool m_dynamic = false;
    bool m_excludeOwnPrices = false;
    bool m_ownFirmPricesAsTradable = false;
    bool m_partialOwnPriceColouring = false;
    bool m_tickerOption = false;
    IInstrumentSourceRegistry* m_registry = nullptr;
    std::unique_ptr<IInterestInstrumentSpecifier> m_specifier;
    bool m_detailsOption = false;
};
