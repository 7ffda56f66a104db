#pragma once
// The live preview of the price sheet on the wizard's last page: a grid
// window inside the page showing a temporary grid sheet of the workbook into
// which the wizard builds the sheet as it would be built on Finish, at half
// size and read-only. The temporary sheet never stays in the workbook.

#include <memory>

#include <QPointer>

#include "grid/views/ZentryGridView.h"

class CGridSheet;
class CZentryDoc;
class QWidget;

namespace nsWorkbookWiz
{
class CPriceSheetWizard;

class CSheetPreview
{
public:
    static constexpr int kWindowId = 1;
    static constexpr int kZoom = 50;
    static constexpr int32_t kDefaultColWidth = 65;
    static constexpr int32_t kDefaultRowHeight = 17;

    CSheetPreview(CPriceSheetWizard& wizard, CZentryDoc* document);
    CSheetPreview(const CSheetPreview&) = delete;
    CSheetPreview& operator=(const CSheetPreview&) = delete;
    ~CSheetPreview();

    // Builds the preview inside the parent (replacing an earlier window);
    // answers the build's result.
    bool Create(QWidget* parent);
    // Takes the temporary sheet out of the workbook.
    void RemoveSheet();
    // RemoveSheet, then the window goes.
    void Destroy();

    CZentryGridView* GetWindow() const noexcept { return m_window.data(); }
    CGridSheet* GetSheet() const noexcept { return m_sheet; }

private:
    // A child of the page: the page may delete it first.
    QPointer<CZentryGridView> m_window;
    CGridSheet* m_sheet = nullptr;
    CZentryDoc* m_document;
    CPriceSheetWizard& m_wizard;
};
}
