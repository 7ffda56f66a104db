#pragma once
// The kinds of field item content, by their "Type" keyword, and the
// process-wide registry that makes them. The wizard registers its kinds at
// every start; a keyword keeps the factory it was first registered with.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "features/wizard/PersistantFieldItem.h"
#include "platform/text/Text.h"

namespace nsWorkbookWiz
{
// Prices, aggregated prices or instrument details: one field of the
// interest's field list.
class CPersistantInterestFieldItem : public CPersistantFieldItem::CPersistantBaseFieldItem
{
public:
    enum EKind : int32_t
    {
        kBidPrice = 0,
        kAskPrice = 1,
        kInstDetails = 2,
        kBidPriceAgg = 3,
        kAskPriceAgg = 4,
    };

    explicit CPersistantInterestFieldItem(const CPersistableDetails& details);
    std::unique_ptr<CPersistantBaseFieldItem> Clone() const override;
    void Apply(gridmodel::CGXGridCore& grid, CInterestCollector& collector, const CInstLocator& locator,
               gridmodel::ROWCOL row, gridmodel::ROWCOL col, gridmodel::ROWCOL rows) const override;

    int32_t GetKind() const noexcept { return m_kind; }
    int32_t GetFieldNumber() const noexcept { return m_fieldNumber; }
    bool HasFieldNumber() const noexcept { return m_hasFieldNumber; }
    // 0 none, 1 first, 2 second period of a two-period instrument.
    int32_t GetSequenceItemMask() const noexcept { return m_sequenceItemMask; }
    bool GetMergeOwnPricesWithTradable() const noexcept { return m_mergeOwnWithTradable != 0; }
    bool GetPartialOwnPriceColouring() const noexcept { return m_partialOwnColouring != 0; }
    bool GetExcludeOwnPrices() const noexcept { return m_excludeOwn != 0; }

private:
    int32_t m_kind = kBidPrice;
    int32_t m_fieldNumber = 0;
    bool m_hasFieldNumber = false;
    int32_t m_sequenceItemMask = 0;
    uint8_t m_mergeOwnWithTradable = 0;
    uint8_t m_partialOwnColouring = 0;
    uint8_t m_excludeOwn = 0;
};

// Fixed text.
class CPersistantTextFieldItem : public CPersistantFieldItem::CPersistantBaseFieldItem
{
public:
    explicit CPersistantTextFieldItem(const CPersistableDetails& details);
    std::unique_ptr<CPersistantBaseFieldItem> Clone() const override;
    void Apply(gridmodel::CGXGridCore& grid, CInterestCollector& collector, const CInstLocator& locator,
               gridmodel::ROWCOL row, gridmodel::ROWCOL col, gridmodel::ROWCOL rows) const override;
    const std::wstring& GetText() const noexcept { return m_text; }

private:
    std::wstring m_text;
};

// A picture whose macro collapses and expands the rows below it.
class CPersistantCollapseFieldItem : public CPersistantFieldItem::CPersistantBaseFieldItem
{
public:
    // Rows to collapse: the item's row count minus one.
    static constexpr uint32_t kAllRowsBelow = 0xFFFFFFFF;

    explicit CPersistantCollapseFieldItem(const CPersistableDetails& details);
    std::unique_ptr<CPersistantBaseFieldItem> Clone() const override;
    void Apply(gridmodel::CGXGridCore& grid, CInterestCollector& collector, const CInstLocator& locator,
               gridmodel::ROWCOL row, gridmodel::ROWCOL col, gridmodel::ROWCOL rows) const override;
    int32_t GetPictureId() const noexcept { return m_pictureId; }
    uint32_t GetRowsToCollapse() const noexcept { return m_rowsToCollapse; }
    // The rows the macro collapses for an item that spans rowCount rows.
    uint32_t GetRowsToCollapse(uint32_t rowCount) const noexcept;

private:
    int32_t m_pictureId = 0;
    uint32_t m_rowsToCollapse = kAllRowsBelow;
};

// A picture whose macro collapses and expands every group.
class CPersistentCollapseAllFieldItem : public CPersistantFieldItem::CPersistantBaseFieldItem
{
public:
    explicit CPersistentCollapseAllFieldItem(const CPersistableDetails& details);
    std::unique_ptr<CPersistantBaseFieldItem> Clone() const override;
    void Apply(gridmodel::CGXGridCore& grid, CInterestCollector& collector, const CInstLocator& locator,
               gridmodel::ROWCOL row, gridmodel::ROWCOL col, gridmodel::ROWCOL rows) const override;
    // -1: the picture registry's default picture.
    int32_t GetPictureId() const noexcept { return m_pictureId; }

private:
    int32_t m_pictureId = -1;
};

class FieldItemKindRegistry
{
public:
    using Factory =
        std::function<std::unique_ptr<CPersistantFieldItem::CPersistantBaseFieldItem>(const CPersistableDetails&)>;

    static FieldItemKindRegistry& Instance();

    // False when the keyword already has a factory (which stays).
    bool Register(const std::wstring& keyword, Factory factory);
    // The wizard's kinds: "InstDetails", "BidPrice", "AskPrice",
    // "BidPriceAgg", "AskPriceAgg", "Text", "Collapse", "CollapseAll".
    void RegisterWizardKinds();
    // The content the keyword's factory makes from the item's record; null
    // for an unregistered keyword.
    std::unique_ptr<CPersistantFieldItem::CPersistantBaseFieldItem> Make(const std::wstring& keyword,
                                                                        const CPersistableDetails& details) const;

private:
    mutable std::mutex m_mutex;
    std::map<std::wstring, Factory, platform::Utf16Less> m_factories;
};
}
