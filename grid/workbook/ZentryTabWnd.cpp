#include "grid/workbook/ZentryTabWnd.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "app/shell/ZentryDoc.h"
#include "grid/workbook/SheetTabView.h"
#include "grid/workbook/WorkbookTabFrame.h"
#include "grid/workbook/ZentryTabBeam.h"
#include "platform/gui/DocView.h"
#include "platform/gui/GXGridView.h"
#include "platform/windowing/Prompter.h"
#include "platform/files/ResourcePackage.h"
#include "settings/PersistableDetails.h"

namespace
{
// Whether the view of a tab lets its label be edited in place.
bool TabViewAllowsLabelEdit(QWidget* view)
{
    if (const auto* sheetView = dynamic_cast<const ISheetTabView*>(view))
        return sheetView->CanEditTabLabel();
    if (auto* grid = dynamic_cast<gui::CGXGridView*>(view))
        return grid->CanEditLabel(0, 0);
    return false;
}

CZentryDoc* WorkbookOfView(QWidget* view)
{
    const auto* framed = dynamic_cast<const gui::CView*>(view);
    return framed ? dynamic_cast<CZentryDoc*>(framed->GetDocument()) : nullptr;
}
}

CZentryTabWnd::CZentryTabWnd(IWorkbookTabFrame* frame, QWidget* parent)
    : gui::CGXTabWnd(parent, new CZentryTabBeam), m_frame(frame)
{
    RecalcLayout();
}

void CZentryTabWnd::RecalcLayout()
{
    if (GetBeam().GetCount() <= 1)
    {
        // The kit lays out without beam and gap; the width is kept for later.
        const int width = m_beamWidth;
        const int hundredths = m_beamHundredths;
        const int gap = m_gap;
        m_beamWidth = 0;
        m_beamHundredths = 0;
        m_gap = 0;
        gui::CGXTabWnd::RecalcLayout();
        m_beamWidth = width;
        m_beamHundredths = hundredths;
        m_gap = gap;
    }
    else
        gui::CGXTabWnd::RecalcLayout();
    if (GetActivePane() && (m_beamWidth > m_lastClientWidth || m_beamWidth < 0))
    {
        m_beamWidth = static_cast<int>(static_cast<int64_t>(m_lastClientWidth) * 80 / 100);
        m_beamHundredths = m_beamWidth * 100;
        if (GetBeam().GetCount() > 1)
            gui::CGXTabWnd::RecalcLayout();
    }
}

void CZentryTabWnd::SaveSettings(CPersistableDetails& details) const { details.SetInt32(kWidthKey, m_beamWidth); }

void CZentryTabWnd::LoadSettings(const CPersistableDetails& details)
{
    std::vector<uint8_t> bytes;
    if (!details.GetBytes(kWidthKey, bytes))
        return;
    if (int32_t width = 0; bytes.size() == 4 && details.GetInt32(kWidthKey, width))
    {
        // The width is kept in hundredths too: a stored width so large that
        // its hundredths would not fit lies outside any window anyway.
        m_beamWidth = std::clamp(width, INT_MIN / 100, INT_MAX / 100);
    }
    m_beamHundredths = m_beamWidth * 100;
    m_lastClientWidth = 0;
    RecalcLayout();
    update();
}

void CZentryTabWnd::OnTabDoubleClicked(int index)
{
    if (GetLabelEditor())
        return;
    if (TabViewAllowsLabelEdit(GetPane(index)))
        BeginEditLabel(index);
    else if (m_frame)
        m_frame->DetachTab(GetBeam().GetCurSel());
}

bool CZentryTabWnd::OnEndEditLabel(int index, std::wstring& text)
{
    const std::wstring oldLabel = GetTabLabel(index);
    CZentryDoc* document = WorkbookOfView(GetPane(index));
    CBaseSheet* sheet = document ? document->FindSheetByName(oldLabel) : nullptr;
    if (!sheet)
        return false;
    std::wstring message;
    if (!nsSheetManagementHelp::CSheetRenamingChecker(*document, *sheet).IsValid(text, message))
    {
        platform::MessageBox(message, platform::GetApplicationTitle(), platform::MB_OK | platform::MB_ICONERROR,
                             this);
        KeepLabelEditorOpen();
        return false;
    }
    nsSheetManagementHelp::RenameSheet(*document, *sheet, this, nullptr, text);
    text = sheet->GetName();
    return true;
}

int CZentryTabWnd::GetTabCount() const { return GetBeam().GetCount(); }

std::wstring CZentryTabWnd::GetTabLabel(int index) const { return GetBeam().GetTabLabel(index); }

void CZentryTabWnd::SetTabLabel(int index, const std::wstring& label) { GetBeam().SetTabLabel(index, label); }
