#pragma once
// The order book window's column widths, kept by a key that names each
// column's field and side rather than its position, so that a width follows
// its column when the book is rebuilt with other columns and when the window
// is saved and reopened. The view owns one; the order book object takes the
// grid's widths into it and applies them from it.

#include "grid/interests/OrderBookInterest.h"
#include "settings/PersistableObject.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CDataTypeDefContainer;

// What the widths ask of the order book object: whether a field is one of
// its own (its caption table has the field). Other fields are price-format
// attribute columns.
class IOrderBookFieldCaptions
{
public:
    virtual ~IOrderBookFieldCaptions() = default;
    virtual bool HasFieldCaption(int32_t field) const = 0;
};

class COrderBookColumnWidths : public IPersistableObject, public IOrderBookColumnWidths
{
public:
    // One column of the book: its field and its side (1 bid, 2 ask, 3 neither).
    struct CColumn
    {
        int32_t field = 0;
        int32_t side = 3;
    };

    static constexpr int32_t kAttributeBase = 4000;

    COrderBookColumnWidths() = default;
    COrderBookColumnWidths(const COrderBookColumnWidths&) = default;
    COrderBookColumnWidths& operator=(const COrderBookColumnWidths&) = default;

    // The key text of a column: "<field>.<side>" for the book's own fields,
    // "<attribute name>.<side>" for an attribute column of the price format
    // (field - attributeBase is its index), ".<side>" when neither applies.
    static std::wstring MakeColumnKey(const IOrderBookFieldCaptions& book, const CColumn& column,
                                      const CDataTypeDefContainer* priceFormat,
                                      int32_t attributeBase = kAttributeBase);

    // Replaces the key list with one key per column, in column order. The
    // widths stay, so a width returns with its column.
    void BuildColumnKeys(const IOrderBookFieldCaptions& book, const std::vector<CColumn>& columns,
                         const CDataTypeDefContainer* priceFormat, int32_t attributeBase = kAttributeBase);

    // False when the index is beyond the key list or no width is stored
    // under the column's key.
    bool GetWidth(size_t index, int32_t& width) const override;
    // Stores the width under the key of the column at the index; nothing
    // for an index beyond the key list.
    void SetWidth(size_t index, int32_t width) override;
    // Erases every width of 1 or less (hidden columns), so that those
    // columns are sized to their content again.
    void RemoveHiddenWidths();

    const std::vector<std::wstring>& GetColumnKeys() const noexcept { return m_keys; }
    const std::map<std::wstring, int32_t>& GetWidths() const noexcept { return m_widths; }

    std::wstring GetPersistName() const override;
    // Reads "ColumnWidths": a count, then key text and width per entry. A
    // buffer cut short keeps the entries read before the cut.
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;

private:
    std::vector<std::wstring> m_keys;
    std::map<std::wstring, int32_t> m_widths;
};
