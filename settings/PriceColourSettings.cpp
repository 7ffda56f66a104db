#include "settings/PriceColourSettings.h"

#include <algorithm>

#include "records/UserId.h"
#include "records/ZQRecord.h"
#include "session/OrdoSession.h"
#include "settings/PersistableDetails.h"
#include "settings/SettingsValues.h"

using namespace SettingsValues;

namespace
{
using K = PriceColourKey;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

CSystemTimeSpan SpanOfMs(uint64_t ms)
{
    return CSystemTimeSpan(static_cast<int64_t>(ms) * 10000);
}

// The default tables. Every key has its base colours; a change highlights
// the price white on its base text colour for two seconds. The price-age
// table begins with the same initial flash and then greys a price that has
// not changed for a minute, and more so after five.
struct DefaultEntry
{
    PriceColourKey key;
    COLORREF text;
    COLORREF background;
};
const DefaultEntry kDefaults[] = {
    {{K::Firm, K::Tradable, 0, 2}, RGB(0, 0, 0), kInvalidColour},
    {{K::Firm, K::NonTradable, 0, 2}, RGB(128, 128, 128), kInvalidColour},
    {{K::Firm, K::NotYetTradable, 0, 2}, RGB(96, 96, 96), kInvalidColour},
    {{K::Calculated, K::Tradable, 0, 2}, RGB(0, 0, 160), kInvalidColour},
    {{K::Calculated, K::UnknownTradability, 0, 2}, RGB(0, 96, 160), kInvalidColour},
    {{K::Calculated, K::NonTradable, 0, 2}, RGB(96, 96, 160), kInvalidColour},
    {{K::Calculated, K::NotYetTradable, 0, 2}, RGB(96, 96, 160), kInvalidColour},
    {{K::CalculatedIndicative, K::NonTradable, 0, 2}, RGB(128, 128, 192), kInvalidColour},
    {{K::Withheld, K::NonTradable, 0, 2}, RGB(160, 160, 160), kInvalidColour},
    {{K::Indicative, K::NonTradable, 0, 2}, RGB(0, 128, 128), kInvalidColour},
    {{K::Reference, K::NonTradable, 0, 2}, RGB(128, 0, 128), kInvalidColour},
    {{K::Firm, K::Delete, 0, 2}, RGB(255, 0, 0), kInvalidColour},
    {{K::Firm, K::OrderDealt, 0, 2}, RGB(0, 128, 0), kInvalidColour},
    {{K::Summary, K::NonTradable, 3, 2}, kInvalidColour, kInvalidColour},
    {{K::DealTicker, K::NonTradable, 3, 2}, kInvalidColour, kInvalidColour},
    {{K::OwnActivity, K::NonTradable, 2, 2}, RGB(0, 0, 0), RGB(255, 255, 192)},
    {{K::Countdown, K::NonTradable, 3, 2}, kInvalidColour, kInvalidColour},
    {{K::StopOrder, K::NonTradable, 0, 2}, RGB(192, 96, 0), kInvalidColour},
    {{K::TakeProfit, K::NonTradable, 0, 2}, RGB(0, 128, 192), kInvalidColour},
    {{K::Firm, K::OrderCancelled, 0, 2}, RGB(128, 64, 0), kInvalidColour},
};
constexpr uint64_t kFlashMs = 2000;
constexpr uint64_t kCountdownFlashMs = 1000;

// The flash of a key: white on the base text colour (yellow for keys that
// show no base colours).
CFlashColourProperties DefaultFlash(const DefaultEntry& entry)
{
    const uint64_t ms = entry.key.status == K::Countdown ? kCountdownFlashMs : kFlashMs;
    if (entry.text == kInvalidColour)
        return CFlashColourProperties(kBlack, RGB(255, 255, 0), SpanOfMs(ms));
    return CFlashColourProperties(kWhite, entry.text, SpanOfMs(ms));
}

void FillDefaults(CPriceColourInfo& flash, CPriceColourInfo& priceAge)
{
    flash.Clear();
    priceAge.Clear();
    for (const DefaultEntry& entry : kDefaults)
    {
        const CColourProperties base(entry.text, entry.background);
        CPriceColourEntry& flashEntry = flash.Ensure(entry.key);
        static_cast<CColourProperties&>(flashEntry) = base;
        flashEntry.AddHighlight(DefaultFlash(entry));

        CPriceColourEntry& ageEntry = priceAge.Ensure(entry.key);
        static_cast<CColourProperties&>(ageEntry) = base;
        ageEntry.AddHighlight(DefaultFlash(entry));
        if (entry.key.status != K::Countdown)
        {
            ageEntry.AddHighlight(CFlashColourProperties(entry.text, RGB(232, 232, 232), SpanOfMs(60000)));
            ageEntry.AddHighlight(CFlashColourProperties(entry.text, RGB(208, 208, 208), SpanOfMs(300000)));
        }
    }
}

// The stored form of an entry: its text and background colours, then per
// highlight its text colour, background colour and duration in
// milliseconds, all joined by "|".
std::wstring FormatEntry(const CPriceColourEntry& entry)
{
    std::wstring text = FormatColourText(entry.GetTextColour()) + L"|" + FormatColourText(entry.GetBackgroundColour());
    for (const CFlashColourProperties& highlight : entry.GetHighlights())
        text += L"|" + FormatColourText(highlight.GetTextColour()) + L"|" +
                FormatColourText(highlight.GetBackgroundColour()) + L"|" + std::to_wstring(highlight.GetDurationMs());
    return text;
}

bool ParseColour(const std::wstring& text, COLORREF& colour)
{
    colour = ParseColourText(text);
    return colour != kInvalidColour || text == L"InvalidColour";
}

// Reads an entry's stored form into the entry; false, with the entry
// unchanged, when any part does not read.
bool ParseEntry(const std::wstring& text, CPriceColourEntry& entry)
{
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (;;)
    {
        const size_t bar = text.find(L'|', start);
        parts.push_back(text.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start));
        if (bar == std::wstring::npos)
            break;
        start = bar + 1;
    }
    if (parts.size() < 2 || (parts.size() - 2) % 3 != 0)
        return false;
    COLORREF textColour = 0, background = 0;
    if (!ParseColour(parts[0], textColour) || !ParseColour(parts[1], background))
        return false;
    CPriceColourEntry result(entry.GetKey(), CColourProperties(textColour, background));
    for (size_t at = 2; at < parts.size(); at += 3)
    {
        COLORREF highlightText = 0, highlightBackground = 0;
        uint32_t ms = 0;
        if (!ParseColour(parts[at], highlightText) || !ParseColour(parts[at + 1], highlightBackground) ||
            !ParseUnsigned(parts[at + 2], ms))
            return false;
        result.AddHighlight(CFlashColourProperties(highlightText, highlightBackground, SpanOfMs(ms)));
    }
    entry = std::move(result);
    return true;
}

constexpr const wchar_t* kFlashPrefix = L"Flash.";
constexpr const wchar_t* kPriceAgePrefix = L"PriceAge.";
constexpr const wchar_t* kKeySeparator = L":";

void SaveInfo(CPersistableDetails& details, const std::wstring& prefix, const CPriceColourInfo& info)
{
    for (const auto& [key, entry] : info.GetEntries())
        details.SetString(prefix + FormatPriceColourKeyText(key, kKeySeparator), FormatEntry(entry));
}

void LoadInfo(const CPersistableDetails& details, const std::wstring& prefix, CPriceColourInfo& info)
{
    // The names of the prefix stand together in key order.
    const CPersistableDetails::Values& values = details.GetValues();
    for (auto value = values.lower_bound(prefix); value != values.end(); ++value)
    {
        const std::wstring& name = value->first;
        if (name.compare(0, prefix.size(), prefix) != 0)
            break;
        const std::wstring keyText = name.substr(prefix.size());
        PriceColourKey key = ParsePriceColourKeyText(keyText, kKeySeparator);
        // Only a key text that names a status and a state reads: unknown
        // names would otherwise fall back to the firm tradable key.
        if (FormatPriceColourKeyText(key, kKeySeparator) != keyText)
            continue;
        std::wstring text;
        if (!details.GetString(name, text))
            continue;
        CPriceColourEntry* entry = info.Find(key);
        CPriceColourEntry fresh(key);
        if (ParseEntry(text, entry ? *entry : fresh) && !entry)
            info.Ensure(key) = std::move(fresh);
    }
}

// The position of the age in a sorted list of boundaries: the number of
// boundaries at or below it.
size_t BoundariesPassed(const std::vector<CFlashColourProperties>& highlights, uint64_t age)
{
    size_t passed = 0;
    while (passed < highlights.size() && highlights[passed].GetDurationMs() <= age)
        ++passed;
    return passed;
}

uint32_t ClampMs(uint64_t ms)
{
    return ms > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(ms);
}
}

uint64_t CFlashColourProperties::GetDurationMs() const noexcept
{
    const int64_t ms = m_duration.TotalMilliseconds();
    return ms > 0 ? static_cast<uint64_t>(ms) : 0;
}

CSystemTimeSpan CPriceColourEntry::GetDuration() const noexcept
{
    return m_highlights.empty() ? CSystemTimeSpan() : m_highlights.back().GetDuration();
}

uint64_t CPriceColourEntry::GetDurationMs() const noexcept
{
    return m_highlights.empty() ? 0 : m_highlights.back().GetDurationMs();
}

size_t CPriceColourEntry::AddHighlight(const CFlashColourProperties& highlight)
{
    // After every highlight of the same or a shorter duration.
    const auto at = std::upper_bound(m_highlights.begin(), m_highlights.end(), highlight,
                                     [](const CFlashColourProperties& a, const CFlashColourProperties& b) {
                                         return a.GetDurationMs() < b.GetDurationMs();
                                     });
    const auto inserted = m_highlights.insert(at, highlight);
    return static_cast<size_t>(inserted - m_highlights.begin());
}

size_t CPriceColourEntry::SetHighlight(size_t index, const CFlashColourProperties& highlight)
{
    if (index >= m_highlights.size())
        return index;
    m_highlights.erase(m_highlights.begin() + static_cast<std::ptrdiff_t>(index));
    return AddHighlight(highlight);
}

bool CPriceColourEntry::RemoveHighlight(size_t index)
{
    if (index >= m_highlights.size())
        return false;
    m_highlights.erase(m_highlights.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

const CPriceColourEntry* CPriceColourInfo::Find(const PriceColourKey& key) const
{
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? nullptr : &found->second;
}

CPriceColourEntry* CPriceColourInfo::Find(const PriceColourKey& key)
{
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? nullptr : &found->second;
}

CPriceColourEntry& CPriceColourInfo::Ensure(const PriceColourKey& key)
{
    return m_entries.try_emplace(key, key).first->second;
}

bool CPriceColourInfo::GetBaseColours(const PriceColourKey& key, CColourProperties& colours) const
{
    const CPriceColourEntry* entry = Find(key);
    if (entry)
        colours = *entry;
    return entry != nullptr;
}

bool CPriceColourInfo::SetBaseColours(const PriceColourKey& key, const CColourProperties& colours)
{
    CPriceColourEntry* entry = Find(key);
    if (entry)
        static_cast<CColourProperties&>(*entry) = colours;
    return entry != nullptr;
}

bool CPriceColourInfo::GetHighlight(const PriceColourKey& key, size_t index, CFlashColourProperties& highlight) const
{
    const CPriceColourEntry* entry = Find(key);
    if (!entry || index >= entry->GetHighlightCount())
        return false;
    highlight = entry->GetHighlights()[index];
    return true;
}

int CPriceColourInfo::SetHighlight(const PriceColourKey& key, size_t index, const CFlashColourProperties& highlight)
{
    CPriceColourEntry* entry = Find(key);
    if (!entry || index >= entry->GetHighlightCount())
        return -1;
    return static_cast<int>(entry->SetHighlight(index, highlight));
}

int CPriceColourInfo::AddHighlight(const PriceColourKey& key, const CFlashColourProperties& highlight)
{
    CPriceColourEntry* entry = Find(key);
    return entry ? static_cast<int>(entry->AddHighlight(highlight)) : -1;
}

bool CPriceColourInfo::RemoveHighlight(const PriceColourKey& key, size_t index)
{
    CPriceColourEntry* entry = Find(key);
    return entry && entry->RemoveHighlight(index);
}

CPriceColourSettings::CPriceColourSettings() : m_myPriceColour(RGB(0, 0, 255))
{
    FillDefaults(m_flashInfo, m_priceAgeInfo);
}

void CPriceColourSettings::ResetColourTables()
{
    FillDefaults(m_flashInfo, m_priceAgeInfo);
}

void CPriceColourSettings::Load(const CPersistableDetails& details)
{
    std::optional<COLORREF> myPrice;
    if (ReadColour(details, L"MyPrice", myPrice) && myPrice)
        m_myPriceColour = *myPrice;
    ReadUnsigned(details, L"PriceAgeingFlags", m_ageingFlags);
    LoadInfo(details, kFlashPrefix, m_flashInfo);
    LoadInfo(details, kPriceAgePrefix, m_priceAgeInfo);
}

void CPriceColourSettings::Save(CPersistableDetails& details)
{
    details.SetString(L"MyPrice", FormatColourText(m_myPriceColour));
    WriteInt(details, L"PriceAgeingFlags", m_ageingFlags);
    SaveInfo(details, kFlashPrefix, m_flashInfo);
    SaveInfo(details, kPriceAgePrefix, m_priceAgeInfo);
}

const CPriceColourInfo& CPriceColourSettings::GetActiveInfo() const noexcept
{
    return (m_ageingFlags & kPriceAgeing) ? m_priceAgeInfo : m_flashInfo;
}

CPriceColourInfo& CPriceColourSettings::GetActiveInfo() noexcept
{
    return (m_ageingFlags & kPriceAgeing) ? m_priceAgeInfo : m_flashInfo;
}

const CPriceColourEntry& CPriceColourSettings::GetPriceColourEntry(const PriceColourKey& key) const
{
    static const CPriceColourEntry none;
    const CPriceColourEntry* entry = GetActiveInfo().Find(key);
    return entry ? *entry : none;
}

void CPriceColourSettings::GetPriceColours(const SYSTEMTIME& changeTime, const SYSTEMTIME& serverTime,
                                           const PriceColourKey& key, COLORREF& text, COLORREF& background,
                                           uint32_t& nextDelayMs, uint32_t& lastDelayMs) const
{
    const CPriceColourEntry& entry = GetPriceColourEntry(key);
    entry.GetColours(text, background);
    nextDelayMs = 0;
    lastDelayMs = 0;
    const std::vector<CFlashColourProperties>& highlights = entry.GetHighlights();
    if (highlights.empty() || SystemTimeToUInt64(changeTime) == 0)
        return;
    // A change time ahead of the server's counts as a change just now.
    const uint64_t age = CSystemTime(changeTime).MillisecondsUntil(serverTime);
    const size_t passed = BoundariesPassed(highlights, age);
    if (passed < highlights.size())
    {
        nextDelayMs = ClampMs(highlights[passed].GetDurationMs() - age);
        lastDelayMs = ClampMs(highlights.back().GetDurationMs() - age);
    }
    if (m_ageingFlags & kPriceAgeing)
    {
        // The initial flash, then the base colours until the first price
        // age, then each price age from its time on; the last one stays.
        if (passed == 0)
            highlights[0].GetColours(text, background);
        else if (passed >= 2)
            highlights[passed - 1].GetColours(text, background);
        return;
    }
    // Highlights follow one another; the base colours come back after the
    // last.
    if (passed < highlights.size())
        highlights[passed].GetColours(text, background);
}

PriceColourKey CPriceColourSettings::GetRecordColourKey(const CZQRecord& record)
{
    uint32_t status = K::Firm;
    if (record.IsWithheld())
        status = K::Withheld;
    else if (record.IsImplied())
        status = record.IsIndicative() ? K::CalculatedIndicative : K::Calculated;
    else if (record.IsIndicative())
        status = K::Indicative;
    else if (record.HasStateIn(ZQS_REFERENCE))
        status = K::Reference;
    else if (record.HasStateIn(ZQS_STOP_ORDER))
        status = K::StopOrder;
    else if (record.HasStateIn(ZQS_TAKE_PROFIT_ORDER))
        status = K::TakeProfit;

    uint32_t state = K::Tradable;
    if (record.HasStateIn(ZQS_ORDER_DEALT))
        state = K::OrderDealt;
    else if (record.IsDeletePending())
        state = K::Delete;
    else if (!record.IsTradable(0))
        state = K::NonTradable;
    else if (record.GetControlFlags() & 0x10)
        state = K::UnknownTradability;
    return PriceColourKey(status, state, 0, 2);
}

void CPriceColourSettings::GetRecordColours(const CZQRecord& record, const CPriceColourContext& context,
                                            const CUserId& focus, bool noPriceIdentity, COLORREF& text,
                                            COLORREF& background, uint32_t& flash1, uint32_t& flash2) const
{
    COLORREF textColour = kInvalidColour, backgroundColour = kInvalidColour;
    GetPriceColours(record.GetDateTime(), context.serverTime, GetRecordColourKey(record), textColour,
                    backgroundColour, flash1, flash2);
    if (!noPriceIdentity && m_myPriceColour != kInvalidColour && focus != CUserId::Null &&
        record.GetCompanyId() == focus.CompanyId() &&
        record.GetPriceOwnerId() == focus.UserId())
        textColour = m_myPriceColour;
    if (textColour != kInvalidColour)
        text = textColour;
    if (backgroundColour != kInvalidColour)
        background = backgroundColour;
}

uint32_t CPriceColourSettings::GetDeletedPriceDurationMs() const
{
    return ClampMs(GetPriceColourEntry(PriceColourKey(K::Firm, K::Delete, 0, 2)).GetDurationMs());
}

uint32_t CPriceColourSettings::GetDealtOrderDurationMs() const
{
    return ClampMs(GetPriceColourEntry(PriceColourKey(K::Firm, K::OrderDealt, 0, 2)).GetDurationMs());
}

CPriceColourContext GetServerAndLocalTime(const Zentry::ServerConnection::COrdoSession& session)
{
    return CPriceColourContext{session.GetServerTime(), CSystemTime::Now()};
}
