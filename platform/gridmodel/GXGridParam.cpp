#include "platform/gridmodel/GXGridParam.h"

#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXArchiveHelpers.h"
#include "platform/gridmodel/GXFormulaSheet.h"

namespace gridmodel
{
namespace
{
constexpr const char* kParamTag = "GXGridParam";

enum ParamFlag : uint8_t
{
    flagLockReadOnly = 1 << 0,
    flagEnableUndo = 1 << 1,
    flagMoveRows = 1 << 2,
    flagMoveCols = 1 << 3,
    allParamFlags = 0xF,
};

void WriteAxis(platform::Archive& ar, const CGXAxis& axis)
{
    ar << axis.headerCount << axis.frozenCount << axis.defaultSize;
    ar << static_cast<uint32_t>(axis.sizes.size());
    for (const auto& [place, size] : axis.sizes)
        ar << place << size;
    for (const auto* places : {&axis.hidden, &axis.pageBreaks})
    {
        ar << static_cast<uint32_t>(places->size());
        for (ROWCOL place : *places)
            ar << place;
    }
}

// Places run from 0 (the header) to count; page breaks from 1.
CGXAxis ReadAxis(platform::Archive& ar, ROWCOL count)
{
    CGXAxis axis;
    ar >> axis.headerCount >> axis.frozenCount >> axis.defaultSize;
    archive::Require(axis.headerCount <= count && axis.frozenCount <= count && axis.defaultSize >= 0);
    const uint32_t sizeCount = archive::ReadCount(ar, 8);
    for (uint32_t i = 0; i < sizeCount; ++i)
    {
        ROWCOL place = 0;
        int32_t size = 0;
        ar >> place >> size;
        archive::Require(place <= count && size >= 0 && (axis.sizes.empty() || axis.sizes.rbegin()->first < place));
        axis.sizes.emplace_hint(axis.sizes.end(), place, size);
    }
    for (auto* places : {&axis.hidden, &axis.pageBreaks})
    {
        const ROWCOL first = places == &axis.pageBreaks ? 1 : 0;
        const uint32_t n = archive::ReadCount(ar, 4);
        for (uint32_t i = 0; i < n; ++i)
        {
            ROWCOL place = 0;
            ar >> place;
            archive::Require(place >= first && place <= count && (places->empty() || *places->rbegin() < place));
            places->insert(places->end(), place);
        }
    }
    return axis;
}
}

int32_t CGXAxis::GetSize(ROWCOL place) const
{
    if (hidden.count(place))
        return 0;
    const auto it = sizes.find(place);
    return it == sizes.end() ? defaultSize : it->second;
}

CGXGridParam::CGXGridParam()
    : m_data(std::make_unique<CGXData>()), m_stylesMap(std::make_unique<CGXStylesMap>()),
      m_properties(std::make_unique<CGXProperties>())
{
    m_rows.defaultSize = kDefaultRowHeight;
    m_cols.defaultSize = kDefaultColWidth;
    m_cols.sizes[0] = kDefaultHeaderColWidth;
}

CGXGridParam::~CGXGridParam() = default;

void CGXGridParam::SetData(std::unique_ptr<CGXData> data)
{
    if (data)
        m_data = std::move(data);
}

void CGXGridParam::SetStylesMap(std::unique_ptr<CGXStylesMap> map)
{
    if (map)
        m_stylesMap = std::move(map);
}

void CGXGridParam::SetProperties(std::unique_ptr<CGXProperties> properties)
{
    if (properties)
        m_properties = std::move(properties);
}

const CGXRange* CGXGridParam::FindCoveredCells(ROWCOL row, ROWCOL col) const noexcept
{
    for (const auto& range : m_covered)
        if (range.IsCellInRange(row, col))
            return &range;
    return nullptr;
}

void CGXGridParam::SetupFrom(const CGXGridParam& other)
{
    m_stylesMap = std::make_unique<CGXStylesMap>(*other.m_stylesMap);
    m_properties = std::make_unique<CGXProperties>(*other.m_properties);
    m_rows.defaultSize = other.m_rows.defaultSize;
    m_cols.defaultSize = other.m_cols.defaultSize;
    m_mergeMode = other.m_mergeMode;
    m_floatMode = other.m_floatMode;
    m_viewMode = other.m_viewMode;
    m_selectionMask = other.m_selectionMask;
    m_trackRowMask = other.m_trackRowMask;
    m_trackColMask = other.m_trackColMask;
    m_moveRows = other.m_moveRows;
    m_moveCols = other.m_moveCols;
    m_enableUndo = other.m_enableUndo;
    if (other.m_data->IsFormulaSheet() && !m_data->IsFormulaSheet())
        m_data = std::make_unique<CGXFormulaSheet>(*m_data);
    m_init = true;
}

void CGXGridParam::Write(platform::Archive& ar) const
{
    ar.WriteNarrowString(kParamTag);
    ar << kArchiveVersion;
    ar << static_cast<uint8_t>(m_data->IsFormulaSheet() ? 1 : 0);
    m_data->Write(ar);
    WriteAxis(ar, m_rows);
    WriteAxis(ar, m_cols);
    ar << static_cast<uint32_t>(m_covered.size());
    for (const auto& range : m_covered)
        range.Write(ar);
    ar << static_cast<int32_t>(m_mergeMode) << static_cast<int32_t>(m_floatMode);
    uint8_t flags = 0;
    flags |= m_lockReadOnly ? flagLockReadOnly : 0;
    flags |= m_enableUndo ? flagEnableUndo : 0;
    flags |= m_moveRows ? flagMoveRows : 0;
    flags |= m_moveCols ? flagMoveCols : 0;
    ar << flags << static_cast<uint8_t>(m_viewMode);
    ar << m_selectionMask << m_trackRowMask << m_trackColMask;
    ar.WriteWideString(m_sheetName);
    m_stylesMap->Write(ar);
    m_properties->Write(ar);
}

void CGXGridParam::Read(platform::Archive& ar)
{
    archive::ReadAsSchema([&] {
        archive::Require(ar.ReadNarrowString() == kParamTag);
        uint32_t version = 0;
        ar >> version;
        archive::Require(version == kArchiveVersion);
        std::unique_ptr<CGXData> data;
        if (archive::ReadByteUpTo(ar, 1))
            data = std::make_unique<CGXFormulaSheet>();
        else
            data = std::make_unique<CGXData>();
        data->Read(ar);
        CGXAxis rows = ReadAxis(ar, data->GetRowCount());
        CGXAxis cols = ReadAxis(ar, data->GetColCount());
        std::vector<CGXRange> covered;
        const uint32_t coveredCount = archive::ReadCount(ar, CGXRange::kStoredSize);
        for (uint32_t i = 0; i < coveredCount; ++i)
        {
            const CGXRange range = CGXRange::Read(ar);
            // Header cells may be covered too (a caption over several
            // columns), as the core lets them be.
            archive::Require(range.IsCells() && range.IsValid() && range.top <= range.bottom && range.left <= range.right &&
                             range.bottom <= data->GetRowCount() && range.right <= data->GetColCount() &&
                             (range.top != range.bottom || range.left != range.right));
            covered.push_back(range);
        }
        int32_t mergeMode = 0, floatMode = 0;
        uint8_t flags = 0, viewMode = 0;
        ar >> mergeMode >> floatMode >> flags >> viewMode;
        archive::Require((flags & ~allParamFlags) == 0 && (viewMode == 1 || viewMode == 2));
        uint32_t selectionMask = 0, trackRowMask = 0, trackColMask = 0;
        ar >> selectionMask >> trackRowMask >> trackColMask;
        std::wstring sheetName = ar.ReadAnyString();
        auto stylesMap = std::make_unique<CGXStylesMap>();
        stylesMap->Read(ar);
        auto properties = std::make_unique<CGXProperties>();
        properties->Read(ar);

        // Everything read: the object takes it all at once.
        m_data = std::move(data);
        m_rows = std::move(rows);
        m_cols = std::move(cols);
        m_covered = std::move(covered);
        m_mergeMode = mergeMode;
        m_floatMode = floatMode;
        m_lockReadOnly = flags & flagLockReadOnly;
        m_enableUndo = flags & flagEnableUndo;
        m_moveRows = flags & flagMoveRows;
        m_moveCols = flags & flagMoveCols;
        m_viewMode = viewMode;
        m_selectionMask = selectionMask;
        m_trackRowMask = trackRowMask;
        m_trackColMask = trackColMask;
        m_sheetName = std::move(sheetName);
        m_stylesMap = std::move(stylesMap);
        m_properties = std::move(properties);
        // What a view's set-up copies (styles, settings, default sizes,
        // modes and options) is all in the stored form: the object read is
        // set up as it was saved, and no view may overwrite it with its own.
        m_init = true;
        m_selection.clear();
        m_cut.clear();
        m_undo.clear();
        m_redo.clear();
    });
}
}
