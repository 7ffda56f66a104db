#pragma once
// The document behind the mass order entry window: a workbook document with
// one grid sheet whose rows are mass order entry rows, plus the column layout
// of that grid (which order fields it shows, in which order, which the user
// hid) and whether the account column is shown.
//
// Its bytes (little-endian): version byte 2 (1 and 2 are read); from version
// 2 the header text "Quintrel Zentry MassOrderEntry Doc" as an archive
// string; the show-account byte; a 32-bit entry count and per entry a 32-bit
// field id and a visible byte; then the workbook document.
//
// Grid columns of a layout of n entries: 1 account, 2 instrument, 3 the bid
// "State", 4..n+3 the bid fields in layout order, n+4..2n+3 the ask fields in
// reverse order, 2n+4 the ask "State".

#include "app/shell/ZentryDoc.h"
#include "records/InstLocator.h"
#include "records/SerializationContext.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CGridSheet;
struct CInterestContext;

// What the document needs of a row of its grid.
class IMassOrderEntryRow
{
public:
    virtual ~IMassOrderEntryRow() = default;
    virtual int32_t GetAccountId() const = 0;
    virtual const CInstLocator& GetInstLocator() const = 0;
    // Lays the row's cells out for the layout's field ids.
    virtual void SetColumnLayout(const std::vector<int32_t>& fields) = 0;
};

struct MassOrderEntryColumn
{
    int32_t field = 0;
    bool visible = true;
    bool operator==(const MassOrderEntryColumn&) const = default;
};

class CMassOrderEntryDoc : public CZentryDoc
{
public:
    using CLayout = std::vector<MassOrderEntryColumn>;
    using CChangedColumns = std::multiset<int32_t>;

    static constexpr const wchar_t* kHeaderText = L"Quintrel Zentry MassOrderEntry Doc";
    static constexpr uint8_t kVersion = 2;
    // The interest whose field ids the layout holds.
    static constexpr uint32_t kPricesInterestType = 105;
    static constexpr int32_t kInstrumentField = 19;

    enum EUpdateResult : int32_t
    {
        ColumnsAdded = 0,
        ColumnsRemoved = 1,
        NothingChanged = 2,
    };

    // Oldest readable version 1, current 2; the header text from version 2.
    class CMOESerializationContext : public CSerializationContext
    {
    public:
        CMOESerializationContext(uint32_t version, bool storing) : CSerializationContext(1, 2, version, storing) {}
        bool HasClassTags() const override { return GetVersion() > 1; }
    };

    // What the rows' sessions and instruments call for.
    struct CColumnNeeds
    {
        bool brokerCompany = false;
        bool brokerUser = false;
        bool hiddenQuantity = false;
        bool allOrNone = false;
        bool expiry = false;
        bool tradingAccount = false;
        bool allSessionsUsable = true;
    };

    // A new document: the workbook's one grid sheet and the layout
    // (15, 7, 6), all visible.
    CMassOrderEntryDoc();
    explicit CMassOrderEntryDoc(IWorkbookServices& services);

    void Serialize(platform::Archive& archive) override;
    // Never modified: closing never asks to save.
    void SetModifiedFlag(bool modified = true) override;
    // A failed read of an archive: resource string 194 in a warning box;
    // everything else as the framework reports it.
    void ReportSaveLoadException(const std::wstring& path, const std::exception* error, bool saving,
                                 uint32_t defaultPromptId) override;
    // A DDE link client, no DDE link server.
    uint32_t GetSheetFlags() const override { return 2; }

    // The first sheet as a grid sheet, or null.
    CGridSheet* GetGridSheet() const;

    // Rebuilds the layout from the rows of the sheet; the set gets the grid
    // positions to insert before (ColumnsAdded) or to remove
    // (ColumnsRemoved), in old-grid numbering.
    EUpdateResult UpdateColumns(const CInterestContext& context, CChangedColumns& changed);
    // Hands every row the layout's field ids and registers their cells again.
    void RefreshRowLayouts();

    // The layout for needs, in the fixed order.
    static CLayout BuildLayout(const CColumnNeeds& needs);
    // The change from the old to the new layout: ColumnsAdded with insert
    // positions when the new one is longer; ColumnsRemoved with removal
    // positions when it is shorter and every row's session was usable;
    // NothingChanged otherwise.
    static EUpdateResult CompareLayouts(const CLayout& previous, const CLayout& next, bool allSessionsUsable,
                                        CChangedColumns& changed);

    // The index of the field's entry; the entry count when absent.
    size_t FindColumn(int32_t field) const;
    bool HasColumn(int32_t field) const { return FindColumn(field) < m_layout.size(); }
    static std::wstring GetColumnCaption(int32_t field);
    std::wstring GetColumnCaptionAt(size_t index) const;
    bool IsColumnVisibleAt(size_t index) const { return index < m_layout.size() && m_layout[index].visible; }
    void SetColumnVisibleAt(size_t index, bool visible);
    size_t GetColumnCount() const noexcept { return m_layout.size(); }
    const CLayout& GetLayout() const noexcept { return m_layout; }
    const CLayout& GetPreviousLayout() const noexcept { return m_previousLayout; }
    bool GetShowAccount() const noexcept { return m_showAccount; }

private:
    void Initialise();
    void NoteNeeds(const CInterestContext& context, const IMassOrderEntryRow& row, CColumnNeeds& needs) const;

    CLayout m_layout;
    CLayout m_previousLayout;
    bool m_showAccount = false;
};
