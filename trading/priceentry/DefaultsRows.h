#pragma once
// The rows of the per-instrument defaults dialog, one per order default:
// what the editors offer for the selected instrument, how a level's values
// fill them and are read back from them, and the source box beside each
// editor telling which value applies and where it comes from (red: set at
// this level, blue: inherited from a less specific level, black: the
// application default). No window: the dialog shows what this computes.

#include "records/InstrumentPropertiesRecord.h"
#include "trading/priceentry/DefaultsData.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What the rows need to know of the selected instrument and the user.
struct CDefaultsRowsContext
{
    // Without a session the application defaults are 0 and empty texts.
    bool hasSession = false;
    bool locatorSelected = false;
    uint64_t flags = 0;
    uint32_t extendedFlags = 0;
    // The instrument's alias text of a field (its default text when the
    // server gives none).
    std::function<std::wstring(int32_t)> alias;
    // The kind of the instrument's transaction engine (0 for none).
    int32_t engineKind = 0;
    bool brokerUser = false;
    // Instrument permission 0x4 on the locator.
    bool firmPermission = false;
    // User right "Enter Manual Deals" (read).
    bool manualDealRight = false;
    bool hasManualBlock = false;
    uint8_t quantityDecimals = 0;
    uint8_t priceDecimals = 0;
    double defaultQuantity = 0;
    double manualDefaultQuantity = 0;
    double hiddenQuantityValue = 0;
    // The general setting PriceExpiryDefaultInsertDuration, in seconds.
    uint32_t defaultExpirySeconds = 0;
    // The user's price colour of a state (0x00BBGGRR).
    std::function<uint32_t(uint32_t)> stateColour;
};

enum EDefaultsRow : int
{
    DefaultsRowQuantity = 1,
    DefaultsRowAllOrNone = 2,
    DefaultsRowPriceState = 3,
    DefaultsRowExpiryType = 4,
    DefaultsRowExpiry = 5,
    DefaultsRowHiddenQuantity = 6,
    DefaultsRowHiddenDelta = 7,
    DefaultsRowTakeOverFirst = 8,
    DefaultsRowTakeOverSecond = 9,
    DefaultsRowManualQuantity = 10,
};

// What the editors hold: a number edit's value (none while it is empty),
// the chosen item's data of each combo, the expiry check box and time.
struct CDefaultsEditors
{
    static constexpr uint32_t kDefaultItem = 0x40000000;
    // The all-or-none combo's items.
    enum EAllOrNone : int
    {
        AllOrNoneDefault = 0,
        AllOrNoneEnabled = 1,
        AllOrNoneDisabled = 2,
    };

    std::optional<double> quantity;
    int allOrNone = AllOrNoneDefault;
    uint32_t priceState = kDefaultItem;
    uint32_t expiryType = kDefaultItem;
    bool expiryChecked = false;
    uint32_t expirySeconds = 0;
    std::optional<double> hiddenQuantity;
    std::optional<double> hiddenDelta;
    std::optional<double> manualQuantity;
};

class CDefaultsRows
{
public:
    static constexpr uint32_t kOwnColour = 0x0000FA;       // RGB(250, 0, 0)
    static constexpr uint32_t kInheritedColour = 0xFA0000; // RGB(0, 0, 250)
    static constexpr uint32_t kDefaultColour = 0x000000;
    // The time-in-force bits of a combined price-state item.
    static constexpr uint32_t kFillOrKillBit = 0x20000000;
    static constexpr uint32_t kFillAndKillBit = 0x10000000;
    static constexpr uint32_t kMarketOrderBit = 0x80000000;

    struct CItem
    {
        std::wstring text;
        uint32_t data = 0;
        uint32_t colour = kDefaultColour;
    };
    struct CSource
    {
        std::wstring text;
        uint32_t colour = kDefaultColour;
    };

    explicit CDefaultsRows(CDefaultsRowsContext context) : m_context(std::move(context)) {}

    const CDefaultsRowsContext& Context() const noexcept { return m_context; }
    std::vector<CItem> PriceStateItems() const;
    std::vector<CItem> ExpiryTypeItems() const;
    static const wchar_t* AllOrNoneText(int item);
    // The rows shown for the instrument, in layout order.
    std::vector<int> VisibleRows() const;

    // The editors for a level's own values.
    CDefaultsEditors Fill(const CDefaultValues& own) const;
    // The level's values as the editors hold them.
    CDefaultValues Read(const CDefaultsEditors& editors) const;
    CSource Source(int row, const CDefaultsEditors& editors, const CDefaultValues& inherited) const;
    // The expiry check box and time control: enabled or not.
    std::pair<bool, bool> ExpiryEnabling(const CDefaultsEditors& editors) const;

    // The text of a price state with its time in force.
    std::wstring PriceStateText(uint32_t state, std::optional<int32_t> timeInForce) const;
    // The application default of the price state.
    uint32_t DefaultPriceState() const;

private:
    std::wstring Alias(int32_t field) const;
    bool Allows(uint64_t flag) const { return (m_context.flags & flag) == flag; }

    CDefaultsRowsContext m_context;
};

// Seconds as "HH:MM:SS", each part at least two digits; hours are not
// reduced to a day.
std::wstring FormatDefaultsDuration(uint32_t seconds);
// A number as a wide text stream writes it by default ("25", "0.5").
std::wstring FormatDefaultsNumber(double value);
