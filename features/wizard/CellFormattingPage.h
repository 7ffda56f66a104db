#pragma once
// The wizard's cell-formatting dialog: the four area formats of the price
// sheet's look (background, detail area, row headers, column headers) on
// working copies, a sample grid that shows them and picks an area on a
// click, a one-line text sample of the chosen area, and the format sheet
// (font, colour, alignment) that edits one area. OK lays the copies over
// the wizard's grid style; Cancel leaves it.

#include <array>
#include <memory>
#include <optional>

#include <QFont>
#include <QWidget>

#include "features/wizard/SampleGridBase.h"
#include "grid/views/ZentryPropertySheet.h"
#include "platform/gridmodel/GXStyle.h"
#include "platform/gui/Dialog.h"

namespace nsWorkbookWiz
{
class CPriceSheetWizard;
}

// The text sample: the text in an area's colours, alignment, font and frame.
class CMySampleEdit : public QWidget
{
public:
    explicit CMySampleEdit(QWidget* parent = nullptr) : QWidget(parent) {}

    // Each property from the area's format when it has one, else from the
    // background's, else the sample's default.
    void ShowFormat(const gridmodel::CGXStyle& area, const gridmodel::CGXStyle& background);
    const QFont& GetSampleFont() const { return m_font; }
    gui::COLORREF GetInterior() const { return m_interior; }
    std::optional<gui::COLORREF> GetTextColour() const { return m_textColour; }
    int GetFrame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<gui::COLORREF> m_textColour;
    gui::COLORREF m_interior = 0xFFFFFF;
    gridmodel::CGXBrush m_brush = gridmodel::CGXBrush::Solid(0xFFFFFF);
    int m_horizontal = 0;
    int m_vertical = 0;
    // 1 raised, 2 inset; 0 and 3 draw no frame.
    int m_frame = 3;
    QFont m_font;
};

namespace nsWorkbookWiz
{
// The format sheet of one area: font, colour and the kit's alignment page.
class CMyStyleSheet : public CZentryPropertySheet
{
public:
    using CZentryPropertySheet::CZentryPropertySheet;

protected:
    void CreatePages() override;
};

class CCellFormattingPage : public gui::CDialog, public CGridFormatSelection::ISelectionChangedListener
{
public:
    static constexpr uint32_t kTemplateId = 201;
    static constexpr int kAreaList = 1589;
    static constexpr int kSampleArea = 1590;
    static constexpr int kTextSample = 1502;
    static constexpr int kFormat = 1504;
    static constexpr int kSampleId = 20001;
    static constexpr const wchar_t* kAreaNames[4] = {L"Grid Background", L"Detail Area", L"Row Headers",
                                                     L"Column Headers"};

    explicit CCellFormattingPage(CPriceSheetWizard& wizard, QWidget* parent = nullptr);
    ~CCellFormattingPage() override;

    void OnAreaSelected(int area) override;
    // Shows the area in the text sample.
    void ShowArea(int area);
    // The format sheet's result for the selected area (what OK of the sheet
    // does).
    void ReplaceFormat(int area, const gridmodel::CGXStyle& style);
    // The style the format sheet starts from for the area.
    gridmodel::CGXStyle StartingStyle(int area) const;
    const gridmodel::CGXStyle& GetWorkingCopy(int area) const { return m_copies.at(static_cast<size_t>(area)); }
    CGridFormatSelection* GetSample() const { return m_sample; }
    CMySampleEdit* GetTextSample() const { return m_text; }
    int GetSelectedArea() const;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void EditFormat();

    CPriceSheetWizard& m_wizard;
    std::array<gridmodel::CGXStyle, 4> m_copies;
    CGridFormatSelection* m_sample = nullptr;
    CMySampleEdit* m_text = nullptr;
};
}
