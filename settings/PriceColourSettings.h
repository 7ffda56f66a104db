#pragma once
// The user's price colours, the record "PriceColourSettings" of the
// tools-options file. For every kind of price (a PriceColourKey) an entry
// holds its base colours and the highlights that follow a change of the
// price, each with its own colours and duration. Two tables exist: the flash
// table, whose highlights follow one another until the last has ended, and
// the price-age table, whose first highlight is the initial flash and whose
// later ones colour the price as it ages. Bit 0 of the ageing flags chooses
// the price-age table. Besides the tables: the colour of the user's own
// prices. Window thread only.

#include <cstdint>
#include <map>
#include <vector>

#include "foundation/SystemTime.h"
#include "session/PriceColourDurations.h"
#include "settings/PersistableObject.h"
#include "settings/PriceColourKey.h"

class CUserId;
class CZQRecord;
namespace Zentry::ServerConnection
{
class COrdoSession;
}

// A text colour and a background colour; either may be kInvalidColour (no
// colour chosen).
class CColourProperties
{
public:
    CColourProperties() = default;
    CColourProperties(COLORREF text, COLORREF background) noexcept : m_text(text), m_background(background) {}

    void GetColours(COLORREF& text, COLORREF& background) const noexcept
    {
        text = m_text;
        background = m_background;
    }
    COLORREF GetTextColour() const noexcept { return m_text; }
    COLORREF GetBackgroundColour() const noexcept { return m_background; }
    void SetTextColour(COLORREF colour) noexcept { m_text = colour; }
    void SetBackgroundColour(COLORREF colour) noexcept { m_background = colour; }

    bool operator==(const CColourProperties&) const = default;

private:
    COLORREF m_text = kInvalidColour;
    COLORREF m_background = kInvalidColour;
};

// A highlight: colours shown for a duration.
class CFlashColourProperties : public CColourProperties
{
public:
    CFlashColourProperties() = default;
    CFlashColourProperties(COLORREF text, COLORREF background, const CSystemTimeSpan& duration) noexcept
        : CColourProperties(text, background), m_duration(duration)
    {
    }

    const CSystemTimeSpan& GetDuration() const noexcept { return m_duration; }
    void SetDuration(const CSystemTimeSpan& duration) noexcept { m_duration = duration; }
    // The duration in milliseconds; 0 for a negative one.
    uint64_t GetDurationMs() const noexcept;

    bool operator==(const CFlashColourProperties& other) const noexcept
    {
        return CColourProperties::operator==(other) && m_duration == other.m_duration;
    }

private:
    CSystemTimeSpan m_duration;
};

// The colours of one kind of price: its base colours and its highlights,
// kept sorted by duration (equal durations in the order they were set).
class CPriceColourEntry : public CColourProperties
{
public:
    CPriceColourEntry() = default;
    explicit CPriceColourEntry(const PriceColourKey& key, const CColourProperties& base = {})
        : CColourProperties(base), m_key(key)
    {
    }

    // The key with its two colour rules.
    const PriceColourKey& GetKey() const noexcept { return m_key; }
    const std::vector<CFlashColourProperties>& GetHighlights() const noexcept { return m_highlights; }
    size_t GetHighlightCount() const noexcept { return m_highlights.size(); }
    // How long the price stays highlighted after a change: the longest
    // highlight's duration; zero without highlights.
    CSystemTimeSpan GetDuration() const noexcept;
    uint64_t GetDurationMs() const noexcept;

    // Inserts the highlight in duration order; its index.
    size_t AddHighlight(const CFlashColourProperties& highlight);
    // Replaces the highlight at the index and sorts again; its new index, or
    // the index unchanged when there is none there.
    size_t SetHighlight(size_t index, const CFlashColourProperties& highlight);
    // False when there is none at the index.
    bool RemoveHighlight(size_t index);

    bool operator==(const CPriceColourEntry& other) const noexcept
    {
        return CColourProperties::operator==(other) && m_key == other.m_key &&
               m_key.baseRule == other.m_key.baseRule && m_key.highlightRule == other.m_key.highlightRule &&
               m_highlights == other.m_highlights;
    }

private:
    PriceColourKey m_key;
    std::vector<CFlashColourProperties> m_highlights;
};

// One colour table: an entry per key.
class CPriceColourInfo
{
public:
    // The entry of the key (compared by status and state), or null.
    const CPriceColourEntry* Find(const PriceColourKey& key) const;
    CPriceColourEntry* Find(const PriceColourKey& key);
    // The key's entry, made with no colours when missing.
    CPriceColourEntry& Ensure(const PriceColourKey& key);

    // False when the key has no entry.
    bool GetBaseColours(const PriceColourKey& key, CColourProperties& colours) const;
    bool SetBaseColours(const PriceColourKey& key, const CColourProperties& colours);
    // Highlight indices count from 0 in duration order.
    bool GetHighlight(const PriceColourKey& key, size_t index, CFlashColourProperties& highlight) const;
    // The highlight's new index after sorting; -1 when there is none there.
    int SetHighlight(const PriceColourKey& key, size_t index, const CFlashColourProperties& highlight);
    // The new highlight's index; -1 when the key has no entry.
    int AddHighlight(const PriceColourKey& key, const CFlashColourProperties& highlight);
    bool RemoveHighlight(const PriceColourKey& key, size_t index);

    const std::map<PriceColourKey, CPriceColourEntry>& GetEntries() const noexcept { return m_entries; }
    void Clear() noexcept { m_entries.clear(); }

    bool operator==(const CPriceColourInfo&) const = default;

private:
    std::map<PriceColourKey, CPriceColourEntry> m_entries;
};

// The times a price's colours are worked out at: the server's time and the
// local time.
struct CPriceColourContext
{
    CSystemTime serverTime;
    CSystemTime localTime;
};

// The session's server time (the clock corrected by the server's time
// difference) and the time now.
CPriceColourContext GetServerAndLocalTime(const Zentry::ServerConnection::COrdoSession& session);

class CPriceColourSettings : public IPersistableObject, public Zentry::ServerConnection::IPriceColourDurations
{
public:
    // Ageing flag bit 0: the price-age table is active.
    static constexpr uint32_t kPriceAgeing = 0x1;

    CPriceColourSettings();
    CPriceColourSettings(const CPriceColourSettings& other) = default;
    // Takes the other's restoring state, both tables, the own-price colour
    // and the ageing flags.
    CPriceColourSettings& operator=(const CPriceColourSettings& other) = default;

    std::wstring GetPersistName() const override { return L"PriceColourSettings"; }
    // Keys whose stored text does not read keep their current entry.
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;

    // The table in use: the price-age table while ageing-flag bit 0 is set,
    // else the flash table.
    const CPriceColourInfo& GetActiveInfo() const noexcept;
    CPriceColourInfo& GetActiveInfo() noexcept;
    CPriceColourInfo& GetFlashInfo() noexcept { return m_flashInfo; }
    CPriceColourInfo& GetPriceAgeInfo() noexcept { return m_priceAgeInfo; }
    const CPriceColourInfo& GetFlashInfo() const noexcept { return m_flashInfo; }
    const CPriceColourInfo& GetPriceAgeInfo() const noexcept { return m_priceAgeInfo; }

    COLORREF GetMyPriceColour() const noexcept { return m_myPriceColour; }
    void SetMyPriceColour(COLORREF colour) noexcept { m_myPriceColour = colour; }
    uint32_t GetAgeingFlags() const noexcept { return m_ageingFlags; }
    void SetAgeingFlags(uint32_t flags) noexcept { m_ageingFlags = flags; }

    // Both tables back to their defaults; the own-price colour and the
    // ageing flags stay.
    void ResetColourTables();

    // The active table's entry of the key; a key without one gives an entry
    // with no colours and no highlights.
    const CPriceColourEntry& GetPriceColourEntry(const PriceColourKey& key) const;

    // The colours of a value of the key changed at changeTime, seen at
    // serverTime: the highlight in force, else the base colours (either
    // colour may be kInvalidColour). The delays are the milliseconds until
    // the colours change next and until the last change; both 0 when no
    // change follows. An empty or unconvertible change time gives the base
    // colours.
    void GetPriceColours(const SYSTEMTIME& changeTime, const SYSTEMTIME& serverTime, const PriceColourKey& key,
                         COLORREF& text, COLORREF& background, uint32_t& nextDelayMs, uint32_t& lastDelayMs) const;

    // The key of a price record (base rule 0, highlight rule 2).
    static PriceColourKey GetRecordColourKey(const CZQRecord& record);
    // The colours of a price record at the context's server time: the text
    // colour becomes the own-price colour for a price of the user in focus
    // (unless the price may not be identified); a colour the settings do not
    // give leaves the caller's value as it was. The flash values are the two
    // delays of GetPriceColours.
    void GetRecordColours(const CZQRecord& record, const CPriceColourContext& context, const CUserId& focus,
                          bool noPriceIdentity, COLORREF& text, COLORREF& background, uint32_t& flash1,
                          uint32_t& flash2) const;

    // How long deleted and dealt prices stay shown: the durations of the
    // delete-pending and order-dealt entries of a firm price.
    uint32_t GetDeletedPriceDurationMs() const override;
    uint32_t GetDealtOrderDurationMs() const override;

    bool operator==(const CPriceColourSettings& other) const noexcept
    {
        return m_flashInfo == other.m_flashInfo && m_priceAgeInfo == other.m_priceAgeInfo &&
               m_myPriceColour == other.m_myPriceColour && m_ageingFlags == other.m_ageingFlags;
    }

private:
    CPriceColourInfo m_flashInfo;
    CPriceColourInfo m_priceAgeInfo;
    COLORREF m_myPriceColour;
    uint32_t m_ageingFlags = 0;
};
