#pragma once
// What the price entry dialog decides, without a display: which sections it
// shows, the side choices and their labels in the instrument's own words, the
// price status and order type entries and how each choice changes the other
// controls, the broker list of a routing server, and the validation that
// copies the controls' values into the working record of the price object
// before the submission. The dialog mirrors the form below in its controls:
// it hands the controller the values the user entered and shows what the
// controller made of them.
// Window thread only.

#include "records/ZQRecord.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class CClientTradingDB;
class CDefaultsData;
class CGeneralSettings;
class CPriceColourSettings;
class CZentryPrice;
namespace PrcFmt
{
class CDataTypeDefCollection;
}
namespace Zentry::ServerConnection
{
class COrdoSession;
class ISessionTradingDB;
}
namespace InstrumentProperties
{
class CRecord;
}

// How a price entry starts: a keystroke that opened it (the character, or
// none), whether only the focus moves, and whether it goes to the quantity
// rather than the price.
struct PriceEntryStart
{
    static constexpr uint16_t kNoCharacter = 0xFFFF;
    bool hasStart = false;
    uint16_t character = kNoCharacter;
    bool focusOnly = false;
    bool quantity = false;
};

// What a price entry does with its price.
enum PriceEditAction : int32_t
{
    PriceEditAdd = 0,
    PriceEditUpdate = 1,
    PriceEditDelete = 2,
    PriceEditAddFrom = 3,
};

// The side of an entry: none, bid, offer, or a bid with a spread to the
// offer.
enum PriceEntrySide : int32_t
{
    EntrySideNone = 0,
    EntrySideFirst = 1,
    EntrySideSecond = 2,
    EntrySideTwoWay = 3,
};

class CPriceEntryController
{
public:
    // The sections of the dialog.
    enum ESection : int
    {
        SectionLogo = 0,
        SectionKeypad,
        SectionSingleSide,
        SectionTwoWay,
        SectionQuantityFirst,
        SectionPriceDetails,
        SectionHiddenQuantity,
        SectionAdditionalTerms,
        SectionCompanyTrader,
        SectionBroker,
        SectionTradingAccount,
        SectionButtons,
        SectionActivation,
        SectionSettlement,
        kSectionCount,
    };
    // Status entries: price states, and firm with an immediate order type.
    enum : uint32_t
    {
        StatusFirm = 1,
        StatusIndicative = 2,
        StatusReference = 4,
        StatusWithheld = 8,
        StatusStopOrder = 16,
        StatusTakeProfit = 32,
        StatusWithheldStop = 24,
        StatusWithheldTakeProfit = 40,
        StatusFillAndKill = 0x10000001,
        StatusFillOrKill = 0x20000001,
        StatusMarket = 0x40000001,
        kImmediateMarkers = 0x70000000,
    };
    // Where a refusal puts the focus.
    enum EFocus : int
    {
        FocusNone = 0,
        FocusPrice,
        FocusSpread,
        FocusQuantity,
        FocusStatus,
        FocusActivation,
        FocusHiddenQuantity,
        FocusHiddenDelta,
        FocusExpiry,
        FocusBroker,
        FocusCompany,
        FocusAccount,
        FocusAttributes,
    };
    // Property flags that change the order type controls.
    static constexpr uint64_t kForceAllOrNone = 0x4;
    static constexpr uint64_t kEnableHiddenQuantity = 0x400;
    static constexpr uint64_t kAllowGoodForDay = 0x80000;
    static constexpr uint64_t kAllowGoodTillDate = 0x100000;
    static constexpr uint64_t kAllowMarketOrder = 0x4000000;
    static constexpr uint64_t kAllowGatewayFillAndKill = 0x8000000;
    static constexpr uint64_t kAllowGatewayFillOrKill = 0x10000000;
    static constexpr uint64_t kAllowGoodForSession = 1ull << 37;
    static constexpr uint64_t kEnableAllOrNone = 1ull << 38;
    static constexpr uint64_t kEnableFillOrKill = 1ull << 39;
    static constexpr uint64_t kHasSettlementPrice = 0x80000000;
    // Engine types that matter here.
    static constexpr int32_t kVarnexEngine = 2;
    static constexpr int32_t kAutoMatchingEngine = 3;
    static constexpr int32_t kFifoEngine = 6;
    // The first-side and second-side commands of the keyboard.
    static constexpr uint32_t kFirstSideCommand = 65578;
    static constexpr uint32_t kSecondSideCommand = 65579;

    static constexpr const wchar_t* kSelectType = L"Select type";
    static constexpr const wchar_t* kIncorrectEntry = L"Incorrect Order Entry";
    static constexpr const wchar_t* kExpiryRefused =
        L"Validation of Price Insert action failed: The price expiry time is not allowed.";
    static constexpr const wchar_t* kSelectBroker = L"Please select a Broker";
    static constexpr const wchar_t* kSelectAccount = L"Please select an Account.";
    static constexpr const wchar_t* kBrokerConstraints = L"This broker has different constraints, reset and continue?";

    struct CStatusEntry
    {
        uint32_t data = 0;
        std::wstring text;
        uint32_t colour = 0;
    };
    struct CChoice
    {
        std::wstring text;
        int32_t data = 0;
    };

    // What the controls hold. Numbers the user has not entered are empty.
    struct CForm
    {
        // Single-side layouts: the two radio buttons; two-way: the combo.
        bool firstChecked = false;
        bool secondChecked = false;
        std::wstring firstLabel;
        std::wstring secondLabel;
        std::vector<CChoice> sideChoices;
        int sideIndex = -1;
        std::optional<double> price;
        std::optional<double> spread;
        bool spreadEnabled = false;
        std::optional<double> quantity;
        bool priceEnabled = true;
        // An existing order's stored settlement price, shown once as the
        // entry opens; the order never takes it from the edit.
        std::optional<double> settlement;

        std::vector<CStatusEntry> statuses;
        int statusIndex = -1;
        bool statusEnabled = true;
        bool allOrNone = false;
        bool allOrNoneEnabled = false;
        std::vector<CChoice> expiryTypes;
        int expiryIndex = -1;
        bool expiryTypeEnabled = true;
        bool expiryTimeEnabled = false;
        bool durationsShown = false;
        bool durationsEnabled = false;
        // Good till date: seconds of life (relative), or the local time of
        // the expiry (absolute).
        bool absoluteExpiry = false;
        uint32_t expirySeconds = 86400;
        CSystemTime expiryLocal;
        bool goodForSession = false;
        std::wstring goodForSessionText;

        std::optional<double> activation;
        bool activationEnabled = false;

        bool hiddenChecked = false;
        bool hiddenCheckEnabled = false;
        bool hiddenEditsEnabled = false;
        std::optional<double> hiddenQuantity;
        std::optional<double> hiddenDelta;

        std::vector<CChoice> brokers;
        int brokerIndex = -1;

        // Broker users: the company and trader the selection chose (an empty
        // user id when it gave none).
        int32_t companyId = 0;
        int32_t traderId = 0;
        std::wstring selectionMessage;
        bool selectionValid = true;
        // The broker the broker-trader selection chose, when it offers
        // brokers.
        std::optional<int32_t> selectionBroker;

        // The chosen trading account; empty when none is chosen.
        std::optional<int32_t> account;

        std::wstring title;
        std::wstring okCaption;
        EFocus focus = FocusNone;
        // The character to type into the focused edit, when any.
        std::optional<wchar_t> typed;
    };

    // The colours of the status entries come from the price colours, when
    // given.
    CPriceEntryController(int32_t mode, CZentryPrice& price, const CGeneralSettings& settings,
                          const PriceEntryStart& start, const CPriceColourSettings* colours = nullptr);
    ~CPriceEntryController();

    int32_t GetMode() const noexcept { return m_mode; }
    CZentryPrice& GetPrice() const noexcept { return m_price; }
    CZQRecord& GetRecord() const;
    Zentry::ServerConnection::COrdoSession& GetSession() const;
    CForm& Form() noexcept { return m_form; }
    const CForm& Form() const noexcept { return m_form; }
    const std::array<bool, kSectionCount>& GetSections() const noexcept { return m_sections; }
    bool IsTwoWayLayout() const;
    bool IsBrokerRoutingMode() const;
    bool IsGatewayMode() const;
    bool IsBrokerUser() const;
    int32_t GetRoutingBroker() const noexcept { return m_routingBroker; }
    // The instrument's alias of the field (its default text when it has
    // none).
    std::wstring Alias(int32_t field) const;
    // The decimals of the instrument's prices and quantities.
    uint8_t GetPriceDecimals() const;
    uint8_t GetQuantityDecimals() const;

    // The user's order defaults, asked whether they gave a new order its
    // expiry type (none: they gave nothing).
    void SetOrderDefaults(const CDefaultsData* defaults) noexcept { m_defaults = defaults; }
    // The dialog's initialisation: every control's first value.
    void Initialise();
    PriceEntrySide GetSideSelection() const;
    void SetSideSelection(int32_t side);
    // A keyboard command; true when it chose a side.
    bool OnCommandKey(uint32_t command);
    void OnStatusChanged();
    void OnAllOrNoneClicked();
    void OnHiddenClicked();
    void OnExpiryTypeChanged();
    // A broker row was chosen; false when the user declined the change (the
    // previous row is then selected again).
    bool OnBrokerChanged(void* parent);
    // After a submission that reached the server without an information
    // text: on a broker-routing server the routing broker becomes the
    // instrument's favourite broker.
    void StoreFavouriteBroker();
    // The moment the expiry control counts from: the start of the server's
    // day (set by Initialise).
    const CSystemTime& GetExpiryBase() const noexcept { return m_expiryBase; }
    // Whether the expiry controls apply at all, by the candidate flags (on
    // a gateway routing to brokers, any listed broker's): the expiry type
    // when good for day or good till date is allowed, the expiry time when
    // good till date is.
    bool ExpiryTypeApplies() const;
    bool ExpiryTimeApplies() const;
    // The durations menu's entries: (seconds, text) the expiry accepts.
    std::vector<std::pair<uint32_t, std::wstring>> GetDurations() const;

    // Copies the form into the record; false (with the message shown over
    // the parent and the focus named in the form) on a refusal.
    bool ValidateEntry(void* parent);
    // The bid and the offer (bid plus spread) as the two-way submission
    // sends them.
    bool GetTwoWayPrices(CZQRecord::CPrice& bid, CZQRecord::CPrice& offer) const;
    // After a failed submission: where the failure code puts the focus.
    static EFocus FocusForFailure(int32_t code);

    // The default price of a new order: the best firm live price of its
    // side, or the deal summary's; none when nothing supplies one.
    std::optional<CZQRecord::CPrice> FindDefaultPrice() const;

    // The remembered expiry type of an instrument (-1 when none).
    static int32_t GetRememberedExpiryType(const CInstLocator& instrument);
    static void ClearRememberedExpiryTypes();

private:
    const InstrumentProperties::CRecord& Properties() const;
    const PrcFmt::CDataTypeDefCollection& Formats() const;
    static bool HasVisibleField(const PrcFmt::CDataTypeDefCollection& formats);
    static bool HasSideSpecificVisibleField(const PrcFmt::CDataTypeDefCollection& formats);
    const InstrumentProperties::CRecord& PropertiesOf(int32_t broker) const;
    uint64_t Flags() const;
    uint64_t CandidateFlags() const;
    uint32_t PermittedStates() const;
    int32_t EngineType() const;
    bool EntryAllowed() const;
    bool ConditionalAllowed(uint32_t state) const;
    bool FillAndKillAllowed(uint64_t flags) const;
    bool FillOrKillAllowed(uint64_t flags) const;
    bool HiddenAllowed() const;
    uint32_t SelectedStatus() const;
    static bool IsImmediate(uint32_t status) noexcept;
    uint32_t StateColour(uint32_t state) const;
    void FillSideChoices();
    void UpdateTwoWayControls();
    void ComputeSections();
    void FillStatuses();
    void SelectStatus(uint32_t data);
    void UpdateAllOrNone();
    void UpdateHiddenEnabling();
    bool StoreStatus();
    void FillExpiryTypes(bool initial);
    bool DefaultsGiveTimeInForce() const;
    void UpdateExpiryControls();
    void FillBrokers();
    void UpdateTitle();
    void InitialiseHidden();
    bool Refuse(void* parent, const std::wstring& text, const wchar_t* caption, uint32_t icon, EFocus focus);
    CZQRecord::CPrice PriceOf(double value) const;
    CZQRecord::CQuantity QuantityOf(double value) const;

    int32_t m_mode;
    CZentryPrice& m_price;
    const CGeneralSettings& m_settings;
    PriceEntryStart m_start;
    const CPriceColourSettings* m_colours;
    const CDefaultsData* m_defaults = nullptr;
    CForm m_form;
    std::array<bool, kSectionCount> m_sections{};
    int32_t m_routingBroker = 0;
    int m_selectedBrokerRow = -1;
    bool m_rememberedAllOrNone = false;
    bool m_rememberedHidden = false;
    // The status list is the one entry an update of a state that only
    // allows volume changes may keep.
    bool m_fixedStatuses = false;
    CSystemTime m_expiryBase;
};
