#pragma once
// The column catalogue of a watch list: native columns (price and deal
// summary fields, by field id) and attribute columns (instrument attributes,
// by name), each with its caption, display kind, width and visibility,
// sorted by caption until the user puts them in an order of their own. Display kinds: 0 text, 1 numeric, 2 date-time,
// 3 direction. Window thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CSerializationContext;
namespace platform
{
class Archive;
}

// The display kind of a native column id: 1 numeric, 2 date-time,
// 3 direction, 0 text for every other id.
int GetNativeColumnKind(int32_t nativeId) noexcept;

class CWatchListColumn
{
public:
    static constexpr int32_t kDefaultWidth = 15000;

    // A native column of a field id, or an attribute column of a name.
    static std::shared_ptr<CWatchListColumn> MakeNative(int32_t nativeId, std::wstring caption);
    static std::shared_ptr<CWatchListColumn> MakeAttribute(std::wstring name, int kind);

    bool IsNative() const noexcept { return m_native; }
    int32_t GetNativeId() const noexcept { return m_nativeId; }
    // The field's caption, or the attribute's name.
    const std::wstring& GetCaption() const noexcept { return m_caption; }
    int GetKind() const noexcept { return m_kind; }
    int32_t GetWidth() const noexcept { return m_width; }
    void SetWidth(int32_t width) noexcept { m_width = width; }
    bool IsVisible() const noexcept { return m_visible; }
    void SetVisible(bool visible) noexcept { m_visible = visible; }

    // A native column matches a native column of the same id, an attribute
    // column an attribute column of the same name.
    bool Matches(const CWatchListColumn& other) const noexcept;

    bool operator==(const CWatchListColumn&) const = default;

private:
    friend class CWatchListColumns;
    CWatchListColumn() = default;

    bool m_native = true;
    int32_t m_nativeId = 0;
    std::wstring m_caption;
    int m_kind = 0;
    int32_t m_width = kDefaultWidth;
    bool m_visible = true;
};

using CWatchListColumnPtr = std::shared_ptr<CWatchListColumn>;
using CWatchListColumnList = std::vector<CWatchListColumnPtr>;

// True when the first caption sorts before the second, unit by unit (case
// counts).
bool CompareColumnCaptions(const CWatchListColumnPtr& a, const CWatchListColumnPtr& b);
// The first column of the list that matches the column; empty when none.
CWatchListColumnPtr FindMatchingColumn(const CWatchListColumn& column, const CWatchListColumnList& columns);

class CWatchListColumns
{
public:
    static constexpr const wchar_t* kClassTag = L"CWatchListColumns";
    static constexpr uint32_t kVersion = 1;

    // A price-summary field: its id and caption.
    using CField = std::pair<int32_t, std::wstring>;
    // An instrument attribute: its name and display kind.
    using CAttribute = std::pair<std::wstring, int>;

    CWatchListColumns() = default;

    // Rebuilds the catalogue: one native column per field and one attribute
    // column per attribute name (the first kind given wins), each keeping
    // the width and visibility of the column it matches in the current
    // catalogue; then stably sorted by caption. A catalogue in an order of
    // the user's (not in caption order) keeps it for the columns it still
    // has, the new ones after them in caption order.
    void Update(const std::vector<CField>& fields, const std::vector<CAttribute>& attributes);
    // Puts the catalogue's columns in the order given (columns it does not
    // hold are ignored; those the order leaves out follow in their order).
    void SetOrder(const CWatchListColumnList& order);

    const CWatchListColumnList& GetColumns() const noexcept { return m_columns; }

    // The record: the class tag and version, the column count, then per
    // column its form (0 native, 1 attribute), id, caption, kind, width and
    // visibility. Reading throws platform::ArchiveError (bad schema) for
    // another tag or version, a count beyond the bytes left or a kind out of
    // range; the catalogue is replaced only by a whole record.
    void Serialize(platform::Archive& archive, const CSerializationContext& context);

private:
    CWatchListColumnList m_columns;
};
