#include "features/macros/ExpandGrid.h"

#include <algorithm>
#include <cstdint>

#include "features/macros/MacroGrid.h"
#include "foundation/BitBucket.h"
#include "platform/gui/Resources.h"
#include "records/SerializationContext.h"

namespace ZqMacroActions
{
std::unique_ptr<ZqMacro::CAction> CExpandGrid::CreateAction() const { return std::make_unique<CAction>(); }

std::unique_ptr<ZqMacro::CAction> CExpandGrid::ReadAction(kx::CBitBucket& bucket,
                                                          const CSerializationContext& context) const
{
    const uint32_t version = ZqMacro::ReadStepHeader(bucket, context, kClassName);
    if (context.HasClassTags() && (version == 0 || version > kVersion))
        return nullptr;
    auto step = std::make_unique<CAction>();
    int32_t start = 0, count = 0, flags = 0, offset = 1;
    if (!bucket.ReadInt32(start) || !bucket.ReadInt32(count))
        return nullptr;
    if (version <= 2)
    {
        bool rows = false, mark = false;
        if (!bucket.ReadBool(rows) || (version == 2 && !bucket.ReadBool(mark)))
            return nullptr;
        flags = (rows ? kRows : 0) | (mark ? kMark : 0);
        // Older steps say "relative to the clicked cell" with a start of -1.
        if (start == -1)
        {
            flags |= kRelative;
            start = 0;
        }
    }
    else
    {
        if (!bucket.ReadInt32(flags))
            return nullptr;
        if (version == 3)
        {
            if (flags & kRelative)
            {
                offset = start;
                start = 0;
            }
        }
        else if (!bucket.ReadInt32(offset))
            return nullptr;
    }
    step->m_start = start;
    step->m_count = count;
    step->m_flags = flags;
    step->m_offset = offset;
    return step;
}

std::wstring CExpandGrid::GetName() const { return gui::LoadResourceString(kNameString); }
std::wstring CExpandGrid::GetDescription() const { return gui::LoadResourceString(kDescriptionString); }

std::wstring CExpandGrid::ColumnLetters(int32_t column)
{
    std::wstring letters;
    for (int64_t n = column; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<wchar_t>(L'A' + (n - 1) % 26));
    return letters;
}

CExpandGrid::CAction::CAction(int32_t value, int32_t count, bool rows, bool mark, bool relative)
    : m_offset(relative ? value : 1), m_start(relative ? 0 : value), m_count(count),
      m_flags((rows ? kRows : 0) | (mark ? kMark : 0) | (relative ? kRelative : 0))
{
}

std::unique_ptr<ZqMacro::CAction> CExpandGrid::CAction::Clone() const
{
    auto copy = std::make_unique<CAction>();
    copy->m_offset = m_offset;
    copy->m_start = m_start;
    copy->m_count = m_count;
    copy->m_flags = m_flags;
    return copy;
}

bool CExpandGrid::CAction::Write(kx::CBitBucket& bucket, const CSerializationContext&) const
{
    return ZqMacro::WriteStepHeader(bucket, kClassName, kVersion) && bucket.WriteInt32(m_start) &&
           bucket.WriteInt32(m_count) && bucket.WriteInt32(m_flags) && bucket.WriteInt32(m_offset);
}

void CExpandGrid::CAction::Execute(ZqMacro::IMacroGrid& grid, int32_t column, int32_t row)
{
    // Expanding and collapsing is no change to the workbook.
    const bool modified = grid.GetDocumentModified();
    const bool rows = (m_flags & kRows) != 0;
    const bool mark = (m_flags & kMark) != 0;
    const int32_t attribute = rows ? kRowMarkAttribute : kColumnMarkAttribute;
    const int64_t limit = int64_t{grid.GetCount(rows)} + 1;
    const int64_t base = Base(rows ? row : column);
    const int64_t first = std::clamp<int64_t>(base, 0, limit);
    const int64_t end = std::clamp<int64_t>(base + m_count, 0, limit);
    const bool hide = !grid.IsHidden(rows, static_cast<int32_t>(first));
    for (int64_t i = first; i < end; ++i)
    {
        const auto index = static_cast<int32_t>(i);
        if (hide)
        {
            grid.SetHidden(rows, index, true);
            if (mark)
                grid.SetUserAttribute(rows, index, attribute, 1);
        }
        else if (mark)
        {
            grid.SetHidden(rows, index, false);
            if (grid.HasBaseStyle(rows, index))
                grid.SetUserAttribute(rows, index, attribute, 0);
        }
        else
        {
            int32_t marked = 0;
            if (!grid.GetUserAttribute(rows, index, attribute, marked) || marked == 0)
                grid.SetHidden(rows, index, false);
        }
    }
    grid.SetDocumentModified(modified);
}

void CExpandGrid::CAction::OnGridEvent(ZqMacro::IMacroGrid& grid, int32_t column, int32_t row,
                                       ZqMacro::MacroGridEvent event)
{
    if (event != ZqMacro::kMacroOfSheetRan)
        return;
    ZqMacro::IMacroPicture* picture = grid.FindPicture(row, column);
    if (!picture)
        return;
    const bool rows = (m_flags & kRows) != 0;
    const int64_t target = std::clamp<int64_t>(Base(rows ? row : column), INT32_MIN, INT32_MAX);
    picture->SetState(grid.IsHidden(rows, static_cast<int32_t>(target)));
}
}
