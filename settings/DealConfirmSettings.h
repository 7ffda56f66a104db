#pragma once
// How the client tells the user of new deals, the record "DealConfirmation"
// of the tools-options file: the kind of confirmation, the colours and font
// of the deal windows, whether they come to the front and flash, the deal
// filter (day range, company, trader, traded-as, buy/sell, initiator or
// aggressor, and per connection the instruments chosen), the deal window's
// columns and tree state, and the voice deal switches. Window thread only.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/windowing/Font.h"
#include "platform/windowing/SysColours.h"
#include "records/InstLocator.h"
#include "settings/PersistableObject.h"

class CDealConfirmSettings : public IPersistableObject
{
public:
    // Kinds of confirmation.
    enum EConfirmType : uint32_t
    {
        ConfirmBox = 0,
        DealsAsList = 1,
        None = 4,
    };

    // The instruments chosen for the deal filter on one connection, and
    // those the user unchecked in the instrument tree.
    struct CInstrumentSelection
    {
        std::set<CInstLocator> chosen;
        std::set<CInstLocator> unchecked;

        bool operator==(const CInstrumentSelection&) const = default;
    };
    using CInstrumentFilter = std::map<int32_t, CInstrumentSelection>;

    CDealConfirmSettings();

    std::wstring GetPersistName() const override { return L"DealConfirmation"; }
    // Reads the keys that are present; a value that does not read keeps the
    // current one. A stored confirmation type of 0 reads as 1 (deals as a
    // list).
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;

    uint32_t GetDealConfirmType() const noexcept { return m_confirmType; }
    void SetDealConfirmType(uint32_t type) noexcept { m_confirmType = type; }
    uint32_t GetDayRangeFilter() const noexcept { return m_dayRangeFilter; }
    void SetDayRangeFilter(uint32_t days) noexcept { m_dayRangeFilter = days; }

    COLORREF GetTextColour1() const noexcept { return m_textColour1; }
    void SetTextColour1(COLORREF colour) noexcept { m_textColour1 = colour; }
    COLORREF GetBackgroundColour1() const noexcept { return m_backgroundColour1; }
    void SetBackgroundColour1(COLORREF colour) noexcept { m_backgroundColour1 = colour; }
    COLORREF GetTextColour2() const noexcept { return m_textColour2; }
    void SetTextColour2(COLORREF colour) noexcept { m_textColour2 = colour; }
    COLORREF GetBackgroundColour2() const noexcept { return m_backgroundColour2; }
    void SetBackgroundColour2(COLORREF colour) noexcept { m_backgroundColour2 = colour; }
    const platform::LOGFONTW& GetDealFont() const noexcept { return m_dealFont; }
    void SetDealFont(const platform::LOGFONTW& font) noexcept { m_dealFont = font; }

    bool GetBringWindowToFront() const noexcept { return m_bringWindowToFront; }
    void SetBringWindowToFront(bool on) noexcept { m_bringWindowToFront = on; }
    bool GetFlashWindow() const noexcept { return m_flashWindow; }
    void SetFlashWindow(bool on) noexcept { m_flashWindow = on; }
    bool GetAutoSizeWindow() const noexcept { return m_autoSizeWindow; }
    void SetAutoSizeWindow(bool on) noexcept { m_autoSizeWindow = on; }

    int32_t GetCompanyId() const noexcept { return m_companyId; }
    void SetCompanyId(int32_t id) noexcept { m_companyId = id; }
    bool GetCompanyIsBroker() const noexcept { return m_companyIsBroker; }
    void SetCompanyIsBroker(bool broker) noexcept { m_companyIsBroker = broker; }
    int32_t GetTraderId() const noexcept { return m_traderId; }
    void SetTraderId(int32_t id) noexcept { m_traderId = id; }
    // The deal filter's choices; 2 means either.
    int32_t GetTradedAs() const noexcept { return m_tradedAs; }
    void SetTradedAs(int32_t value) noexcept { m_tradedAs = value; }
    int32_t GetBuySell() const noexcept { return m_buySell; }
    void SetBuySell(int32_t value) noexcept { m_buySell = value; }
    int32_t GetInitAgg() const noexcept { return m_initAgg; }
    void SetInitAgg(int32_t value) noexcept { m_initAgg = value; }

    const CInstrumentFilter& GetInstrumentFilter() const noexcept { return m_instrumentFilter; }
    // Stores the selections and works out again which connections filter by
    // instrument.
    void SetInstrumentFilter(const CInstrumentFilter& filter);
    // True when instruments are chosen for the connection.
    bool IsInstrumentFiltered(int32_t connectionId) const { return m_filteredConnections.count(connectionId) != 0; }

    // The deal window's layout as the window writes it.
    const std::vector<int32_t>& GetVisibleColumns() const noexcept { return m_visibleColumns; }
    void SetVisibleColumns(std::vector<int32_t> columns) { m_visibleColumns = std::move(columns); }
    const std::vector<int32_t>& GetColumnWidths() const noexcept { return m_columnWidths; }
    void SetColumnWidths(std::vector<int32_t> widths) { m_columnWidths = std::move(widths); }
    const std::vector<uint8_t>& GetTreeState() const noexcept { return m_treeState; }
    void SetTreeState(std::vector<uint8_t> state) { m_treeState = std::move(state); }

    bool GetVoiceDealConfirmNotify() const noexcept { return m_voiceDealNotify; }
    void SetVoiceDealConfirmNotify(bool on) noexcept { m_voiceDealNotify = on; }
    bool GetVoiceDealConfirmRequest() const noexcept { return m_voiceDealRequest; }
    void SetVoiceDealConfirmRequest(bool on) noexcept { m_voiceDealRequest = on; }
    // A manual deal is confirmed before it is committed.
    bool GetManualDealEntryConfirm() const noexcept { return m_manualDealEntryConfirm; }
    void SetManualDealEntryConfirm(bool on) noexcept { m_manualDealEntryConfirm = on; }

    // The byte form of the instrument filter: the connection count, then per
    // connection its id, the chosen locators and the unchecked locators, each
    // list a count and 24-byte images (little-endian throughout). Reading
    // fails, with the filter unchanged, when a count exceeds the bytes left
    // or bytes remain.
    static std::vector<uint8_t> WriteInstrumentFilter(const CInstrumentFilter& filter);
    static bool ReadInstrumentFilter(const std::vector<uint8_t>& bytes, CInstrumentFilter& filter);

private:
    uint32_t m_confirmType = None;
    uint32_t m_dayRangeFilter = 0;
    COLORREF m_textColour1;
    COLORREF m_backgroundColour1;
    COLORREF m_textColour2;
    COLORREF m_backgroundColour2;
    platform::LOGFONTW m_dealFont;
    bool m_bringWindowToFront = true;
    bool m_flashWindow = true;
    bool m_autoSizeWindow = true;
    int32_t m_companyId = 0;
    bool m_companyIsBroker = false;
    int32_t m_traderId = 0;
    int32_t m_tradedAs = 2;
    int32_t m_buySell = 2;
    int32_t m_initAgg = 2;
    CInstrumentFilter m_instrumentFilter;
    std::set<int32_t> m_filteredConnections;
    std::vector<int32_t> m_visibleColumns;
    std::vector<int32_t> m_columnWidths;
    std::vector<uint8_t> m_treeState;
    bool m_voiceDealNotify = false;
    bool m_voiceDealRequest = false;
    bool m_manualDealEntryConfirm = false;
};
