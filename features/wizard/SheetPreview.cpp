#include "features/wizard/SheetPreview.h"

#include <QWidget>

#include "app/shell/ZentryDoc.h"
#include "features/wizard/PriceSheetWizard.h"
#include "grid/views/ZentryGridView.h"
#include "grid/workbook/GridSheet.h"
#include "platform/gridmodel/GXProperties.h"

namespace nsWorkbookWiz
{
CSheetPreview::CSheetPreview(CPriceSheetWizard& wizard, CZentryDoc* document)
    : m_document(document), m_wizard(wizard)
{
}

CSheetPreview::~CSheetPreview() { Destroy(); }

bool CSheetPreview::Create(QWidget* parent)
{
    if (m_sheet)
    {
        // The sheet of an earlier preview is built afresh.
        m_sheet->AttachGrid(nullptr);
        m_sheet->GetMapper().Clear();
    }
    delete m_window.data();
    if (!m_sheet && m_document)
        m_sheet = dynamic_cast<CGridSheet*>(m_document->AddGridSheet());
    if (!m_sheet)
        return false;

    m_window = new CZentryGridView(parent);
    CZentryGridView& grid = *m_window;
    grid.setObjectName(QStringLiteral("SheetPreview"));
    grid.OnCreate(0);
    grid.SetDocument(m_document);
    grid.AttachSheet(m_sheet);
    grid.OnInitialUpdate();
    gridmodel::CGXProperties& properties = grid.GetParam()->GetProperties();
    properties.SetSwitch(gridmodel::CGXProperties::displayHorzLines, false);
    properties.SetSwitch(gridmodel::CGXProperties::displayVertLines, false);
    grid.SetZoom(100);
    grid.SetDefaultColWidth(kDefaultColWidth);
    grid.SetDefaultRowHeight(kDefaultRowHeight);
    grid.HideRows(0, 0);
    grid.HideCols(0, 0);
    grid.GetParam()->SetLockReadOnly(false);
    if (parent)
        grid.setGeometry(2, 8, parent->width() - 5, parent->height() - 11);

    grid.GetParam()->SetLockUpdate(true);
    grid.SetRowCount(1);
    grid.SetColCount(1);
    const bool built = m_wizard.BuildGridSheet(*m_sheet, m_document, 1, 1);
    grid.SetZoom(kZoom);
    grid.GetParam()->SetLockReadOnly(true);
    grid.GetParam()->SetLockUpdate(false);
    grid.Redraw(gridmodel::kUpdateNow);
    grid.show();
    return built;
}

void CSheetPreview::RemoveSheet()
{
    if (!m_sheet)
        return;
    if (m_window)
    {
        // The window keeps nothing of the sheet that goes.
        m_window->AttachSheet(nullptr);
        m_window->SetParam(new gridmodel::CGXGridParam(), true);
    }
    m_sheet->AttachGrid(nullptr);
    if (m_document)
    {
        const int position = m_document->GetSheets().IndexOf(m_sheet);
        // A sheet the workbook no longer lists is gone with it already.
        if (position >= 0)
            m_document->GetSheets().RemoveAt(static_cast<size_t>(position));
    }
    m_sheet = nullptr;
}

void CSheetPreview::Destroy()
{
    RemoveSheet();
    delete m_window.data();
}
}
