#include "features/macros/MacroGridCore.h"

#include <string>

#include "platform/gridmodel/GXGridCore.h"
#include "platform/gridmodel/GXRange.h"
#include "platform/gridmodel/GXStyle.h"

namespace ZqMacro
{
namespace
{
const gridmodel::CGXStyle* BaseStyleOf(const gridmodel::CGXGridCore& core, bool rows, int32_t index)
{
    if (index < 0)
        return nullptr;
    const auto& styles = rows ? core.GetParam()->GetData().GetRowStyles() : core.GetParam()->GetData().GetColStyles();
    auto found = styles.find(static_cast<gridmodel::ROWCOL>(index));
    return found == styles.end() ? nullptr : &found->second;
}
}

CMacroGridCore::CMacroGridCore(gridmodel::CGXGridCore& core, CDocumentFlag document)
    : m_core(core), m_document(std::move(document))
{
}

int32_t CMacroGridCore::GetCount(bool rows) const
{
    return static_cast<int32_t>(rows ? m_core.GetRowCount() : m_core.GetColCount());
}

bool CMacroGridCore::IsHidden(bool rows, int32_t index) const
{
    if (index < 0)
        return false;
    const auto at = static_cast<gridmodel::ROWCOL>(index);
    return rows ? m_core.IsRowHidden(at) : m_core.IsColHidden(at);
}

void CMacroGridCore::SetHidden(bool rows, int32_t index, bool hide)
{
    if (index < 0)
        return;
    const auto at = static_cast<gridmodel::ROWCOL>(index);
    if (rows)
        m_core.HideRows(at, at, hide, gridmodel::kUpdateInvalidate);
    else
        m_core.HideCols(at, at, hide, gridmodel::kUpdateInvalidate);
}

bool CMacroGridCore::HasBaseStyle(bool rows, int32_t index) const { return BaseStyleOf(m_core, rows, index) != nullptr; }

bool CMacroGridCore::GetUserAttribute(bool rows, int32_t index, int32_t id, int32_t& value) const
{
    const gridmodel::CGXStyle* style = BaseStyleOf(m_core, rows, index);
    const gridmodel::CGXAbstractUserAttribute* attribute =
        style ? style->GetUserAttribute(static_cast<uint16_t>(id)) : nullptr;
    if (!attribute)
        return false;
    value = static_cast<int32_t>(attribute->GetLongValue());
    return true;
}

void CMacroGridCore::SetUserAttribute(bool rows, int32_t index, int32_t id, int32_t value)
{
    if (index < 0)
        return;
    const auto at = static_cast<gridmodel::ROWCOL>(index);
    gridmodel::CGXStyle style;
    style.SetUserAttribute(static_cast<uint16_t>(id), std::to_wstring(value));
    m_core.SetStyleRange(rows ? gridmodel::CGXRange::Rows(at, at) : gridmodel::CGXRange::Cols(at, at), &style,
                         gridmodel::modifyOverride, 0, gridmodel::kUpdateInvalidate);
}

bool CMacroGridCore::GetDocumentModified() const
{
    return m_document.get ? m_document.get() : m_core.GetParam()->IsModified();
}

void CMacroGridCore::SetDocumentModified(bool modified)
{
    if (m_document.set)
        m_document.set(modified);
    else
        m_core.GetParam()->SetModifiedFlag(modified);
}

bool CMacroGridCore::IsLockUpdate() const { return m_core.GetParam()->IsLockUpdate(); }

void CMacroGridCore::SetLockUpdate(bool locked) { m_core.GetParam()->SetLockUpdate(locked); }

void CMacroGridCore::Redraw() { m_core.Invalidate(true); }
}
