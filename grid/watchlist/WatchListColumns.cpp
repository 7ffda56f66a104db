#include "grid/watchlist/WatchListColumns.h"

#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace
{
struct IdRange
{
    int32_t first;
    int32_t last;
};
// The numeric native columns.
constexpr IdRange kNumeric[] = {
    {1000, 1000}, {1003, 1003}, {1009, 1011}, {1013, 1013}, {1017, 1022}, {1024, 1024}, {1027, 1027},
    {1030, 1031}, {1034, 1034}, {1040, 1042}, {1044, 1044}, {1048, 1053}, {1055, 1055}, {1058, 1058},
    {1061, 1062}, {1067, 1070}, {1073, 1079}, {1092, 1093}, {1098, 1099}, {1106, 1107}, {1115, 1118},
};
constexpr int32_t kDateTime[] = {1006, 1037, 1104, 1105};
constexpr int32_t kDirection[] = {1016, 1023, 1047, 1054, 1071, 1072};

constexpr int32_t kDateTimeWidth = 19000;
constexpr int32_t kDirectionWidth = 6500;

[[noreturn]] void BadSchema()
{
    throw platform::ArchiveError(platform::ArchiveError::Cause::badSchema, "CWatchListColumns");
}

// Every column takes at least its form, id, the one-byte prefix of an empty
// caption, kind, width and visibility.
constexpr uint64_t kMinimumColumnBytes = 1 + 4 + 1 + 1 + 4 + 1;
}

int GetNativeColumnKind(int32_t nativeId) noexcept
{
    for (const IdRange& range : kNumeric)
        if (nativeId >= range.first && nativeId <= range.last)
            return 1;
    if (std::find(std::begin(kDateTime), std::end(kDateTime), nativeId) != std::end(kDateTime))
        return 2;
    if (std::find(std::begin(kDirection), std::end(kDirection), nativeId) != std::end(kDirection))
        return 3;
    return 0;
}

CWatchListColumnPtr CWatchListColumn::MakeNative(int32_t nativeId, std::wstring caption)
{
    CWatchListColumnPtr column(new CWatchListColumn());
    column->m_native = true;
    column->m_nativeId = nativeId;
    column->m_caption = std::move(caption);
    column->m_kind = GetNativeColumnKind(nativeId);
    if (column->m_kind == 2)
        column->m_width = kDateTimeWidth;
    else if (column->m_kind == 3)
        column->m_width = kDirectionWidth;
    return column;
}

CWatchListColumnPtr CWatchListColumn::MakeAttribute(std::wstring name, int kind)
{
    CWatchListColumnPtr column(new CWatchListColumn());
    column->m_native = false;
    column->m_caption = std::move(name);
    column->m_kind = kind;
    return column;
}

bool CWatchListColumn::Matches(const CWatchListColumn& other) const noexcept
{
    if (m_native != other.m_native)
        return false;
    return m_native ? m_nativeId == other.m_nativeId : m_caption == other.m_caption;
}

bool CompareColumnCaptions(const CWatchListColumnPtr& a, const CWatchListColumnPtr& b)
{
    return a->GetCaption() < b->GetCaption();
}

CWatchListColumnPtr FindMatchingColumn(const CWatchListColumn& column, const CWatchListColumnList& columns)
{
    for (const CWatchListColumnPtr& candidate : columns)
        if (candidate && candidate->Matches(column))
            return candidate;
    return nullptr;
}

namespace
{
// What a column matches by: native columns by id, attribute columns by name.
using CColumnKey = std::tuple<bool, int32_t, std::wstring>;

CColumnKey KeyOf(const CWatchListColumn& column)
{
    return column.IsNative() ? CColumnKey{true, column.GetNativeId(), std::wstring()}
                             : CColumnKey{false, 0, column.GetCaption()};
}

// The first column of the list for each key.
std::map<CColumnKey, CWatchListColumnPtr> IndexColumns(const CWatchListColumnList& columns)
{
    std::map<CColumnKey, CWatchListColumnPtr> index;
    for (const CWatchListColumnPtr& column : columns)
        if (column)
            index.emplace(KeyOf(*column), column);
    return index;
}

CWatchListColumnPtr FindIn(const std::map<CColumnKey, CWatchListColumnPtr>& index, const CWatchListColumn& column)
{
    const auto found = index.find(KeyOf(column));
    return found == index.end() ? nullptr : found->second;
}
}

void CWatchListColumns::Update(const std::vector<CField>& fields, const std::vector<CAttribute>& attributes)
{
    // Each column is looked up in indexes of the catalogue and of the new
    // list, not searched for in them.
    const std::map<CColumnKey, CWatchListColumnPtr> current = IndexColumns(m_columns);
    std::map<CColumnKey, CWatchListColumnPtr> added;
    CWatchListColumnList columns;
    auto keep = [&current, &added, &columns](CWatchListColumnPtr column) {
        if (const CWatchListColumnPtr held = FindIn(current, *column))
        {
            column->SetWidth(held->GetWidth());
            column->SetVisible(held->IsVisible());
        }
        added.emplace(KeyOf(*column), column);
        columns.push_back(std::move(column));
    };
    for (const auto& [id, caption] : fields)
        keep(CWatchListColumn::MakeNative(id, caption));
    for (const auto& [name, kind] : attributes)
    {
        CWatchListColumnPtr column = CWatchListColumn::MakeAttribute(name, kind);
        if (!FindIn(added, *column))
            keep(std::move(column));
    }
    std::stable_sort(columns.begin(), columns.end(), CompareColumnCaptions);
    // A user's own order (a list no longer in caption order) survives the
    // rebuild: the columns it still holds keep it, new ones follow in
    // caption order.
    if (!std::is_sorted(m_columns.begin(), m_columns.end(), CompareColumnCaptions))
    {
        CWatchListColumnList ordered;
        ordered.reserve(columns.size());
        std::set<const CWatchListColumn*> placed;
        auto place = [&](const CWatchListColumnPtr& column) {
            if (placed.insert(column.get()).second)
                ordered.push_back(column);
        };
        for (const CWatchListColumnPtr& held : m_columns)
            if (held)
                if (const CWatchListColumnPtr column = FindIn(added, *held))
                    place(column);
        for (const CWatchListColumnPtr& column : columns)
            place(column);
        columns = std::move(ordered);
    }
    m_columns = std::move(columns);
}

void CWatchListColumns::SetOrder(const CWatchListColumnList& order)
{
    CWatchListColumnList ordered;
    ordered.reserve(m_columns.size());
    const std::set<const CWatchListColumn*> held = [this] {
        std::set<const CWatchListColumn*> columns;
        for (const CWatchListColumnPtr& column : m_columns)
            columns.insert(column.get());
        return columns;
    }();
    std::set<const CWatchListColumn*> placed;
    for (const CWatchListColumnPtr& column : order)
        if (held.count(column.get()) && placed.insert(column.get()).second)
            ordered.push_back(column);
    for (const CWatchListColumnPtr& column : m_columns)
        if (placed.insert(column.get()).second)
            ordered.push_back(column);
    m_columns = std::move(ordered);
}

void CWatchListColumns::Serialize(platform::Archive& archive, const CSerializationContext&)
{
    if (archive.IsStoring())
    {
        archive << std::wstring(kClassTag) << kVersion;
        archive.WriteCount(m_columns.size());
        for (const CWatchListColumnPtr& column : m_columns)
            archive << static_cast<uint8_t>(column->IsNative() ? 0 : 1) << column->GetNativeId()
                    << column->GetCaption() << static_cast<uint8_t>(column->GetKind()) << column->GetWidth()
                    << column->IsVisible();
        return;
    }
    std::wstring tag;
    uint32_t version = 0;
    archive >> tag >> version;
    if (tag != kClassTag || version != kVersion)
        BadSchema();
    const uint64_t count = archive.ReadCount();
    if (count > archive.Remaining() / kMinimumColumnBytes)
        BadSchema();
    CWatchListColumnList columns;
    for (uint64_t i = 0; i < count; ++i)
    {
        uint8_t form = 0, kind = 0;
        int32_t id = 0, width = 0;
        std::wstring caption;
        bool visible = true;
        archive >> form >> id >> caption >> kind >> width >> visible;
        if (form > 1 || kind > 3)
            BadSchema();
        CWatchListColumnPtr column =
            form == 0 ? CWatchListColumn::MakeNative(id, caption) : CWatchListColumn::MakeAttribute(caption, kind);
        column->SetWidth(width);
        column->SetVisible(visible);
        columns.push_back(std::move(column));
    }
    m_columns = std::move(columns);
}
