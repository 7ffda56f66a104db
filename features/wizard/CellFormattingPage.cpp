#include "features/wizard/CellFormattingPage.h"

#include <QComboBox>
#include <QPainter>

#include "features/wizard/GridStyle.h"
#include "features/wizard/PriceSheetWizard.h"
#include "grid/views/ZentryColourPropertyPage.h"
#include "grid/views/ZentryFontPropertyPage.h"
#include "platform/gridmodel/GXGridParam.h"
#include "platform/gridmodel/GXStylesMap.h"
#include "platform/gui/Drawing.h"
#include "platform/gui/QtText.h"
#include "platform/gui/SysColors.h"

// ---- The text sample.

void CMySampleEdit::ShowFormat(const gridmodel::CGXStyle& area, const gridmodel::CGXStyle& background)
{
    const auto pick = [&](auto has) -> const gridmodel::CGXStyle*
    {
        if (has(area))
            return &area;
        if (has(background))
            return &background;
        return nullptr;
    };
    const auto* text = pick([](const gridmodel::CGXStyle& s) { return s.GetIncludeTextColour(); });
    m_textColour = text ? std::optional<gui::COLORREF>(text->GetTextColour()) : std::nullopt;
    const auto* interior = pick([](const gridmodel::CGXStyle& s) { return s.GetIncludeInterior(); });
    m_brush = interior ? interior->GetInterior() : gridmodel::CGXBrush::Solid(0xFFFFFF);
    m_interior = m_brush.GetColour();
    const auto* horizontal = pick([](const gridmodel::CGXStyle& s) { return s.GetIncludeHorizontalAlignment(); });
    m_horizontal = horizontal ? static_cast<int>(horizontal->GetHorizontalAlignment()) : 0;
    const auto* vertical = pick([](const gridmodel::CGXStyle& s) { return s.GetIncludeVerticalAlignment(); });
    m_vertical = vertical ? static_cast<int>(vertical->GetVerticalAlignment()) * 4 : 0;
    const auto* frame = pick([](const gridmodel::CGXStyle& s) { return s.GetIncludeDraw3dFrame(); });
    m_frame = frame ? static_cast<int>(frame->GetDraw3dFrame()) : 3;
    const auto* font = pick([](const gridmodel::CGXStyle& s) { return s.GetIncludeFont(); });
    m_font = QWidget::font();
    if (font)
    {
        const gridmodel::CGXFont& f = font->GetFont();
        if (f.GetInclude(gridmodel::CGXFont::partFaceName))
            m_font.setFamily(gui::ToQString(f.GetFaceName()));
        if (f.GetInclude(gridmodel::CGXFont::partSize))
            m_font.setPointSizeF(f.GetSize());
        if (f.GetInclude(gridmodel::CGXFont::partWeight))
            m_font.setBold(f.GetWeight() >= 700);
        if (f.GetInclude(gridmodel::CGXFont::partItalic))
            m_font.setItalic(f.GetItalic());
        if (f.GetInclude(gridmodel::CGXFont::partUnderline))
            m_font.setUnderline(f.GetUnderline());
        if (f.GetInclude(gridmodel::CGXFont::partStrikeOut))
            m_font.setStrikeOut(f.GetStrikeOut());
    }
    update();
}

void CMySampleEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect client = rect();
    if (m_brush.GetKind() == gridmodel::CGXBrush::solid || m_brush.GetKind() == gridmodel::CGXBrush::hollow)
        painter.fillRect(client, gui::ToQColor(m_interior));
    else
    {
        painter.fillRect(client, gui::ToQColor(m_brush.GetBackColour()));
        painter.fillRect(client, QBrush(gui::ToQColor(m_brush.GetPatternColour()), Qt::Dense5Pattern));
    }
    if (m_frame == 1 || m_frame == 2)
    {
        const QColor highlight = gui::ToQColor(gui::GetSysColor(gui::COLOR_BTNHIGHLIGHT));
        const QColor topLeft = m_frame == 1 ? highlight : Qt::black;
        const QColor bottomRight = m_frame == 1 ? Qt::black : highlight;
        painter.setPen(topLeft);
        painter.drawLine(client.topLeft(), client.topRight());
        painter.drawLine(client.topLeft(), client.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(client.bottomLeft(), client.bottomRight());
        painter.drawLine(client.topRight(), client.bottomRight());
    }
    painter.setFont(m_font);
    painter.setPen(m_textColour ? gui::ToQColor(*m_textColour) : palette().color(QPalette::WindowText));
    Qt::Alignment alignment = m_horizontal == 1 ? Qt::AlignHCenter : m_horizontal == 2 ? Qt::AlignRight : Qt::AlignLeft;
    alignment |= m_vertical == 4 ? Qt::AlignVCenter : m_vertical == 8 ? Qt::AlignBottom : Qt::AlignTop;
    painter.drawText(client, static_cast<int>(alignment), windowTitle());
}

namespace nsWorkbookWiz
{
void CMyStyleSheet::CreatePages()
{
    AddOwnedPage(std::make_shared<CZentryFontPropertyPage>());
    AddOwnedPage(std::make_shared<CZentryColourPropertyPage>());
    AddKitPage(pageAlignment);
}

// ---- The dialog.

CCellFormattingPage::CCellFormattingPage(CPriceSheetWizard& wizard, QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_wizard(wizard)
{
}

CCellFormattingPage::~CCellFormattingPage() = default;

bool CCellFormattingPage::OnInitDialog()
{
    m_text = new CMySampleEdit;
    if (!SubclassDlgItem(kTextSample, *m_text))
    {
        delete m_text;
        m_text = nullptr;
    }
    gui::CDialog::OnInitDialog();
    if (auto* areas = qobject_cast<QComboBox*>(GetDlgItem(kAreaList)))
        for (const wchar_t* name : kAreaNames)
            areas->addItem(gui::ToQString(name));
    const nsDisplayOptions::CGridStyle& style = m_wizard.GetGridStyle();
    for (size_t i = 0; i < m_copies.size(); ++i)
        if (i < style.GetPresetCount())
            m_copies[i] = style.GetPreset(i);
    if (QWidget* area = GetDlgItem(kSampleArea))
    {
        m_sample = new CGridFormatSelection(this);
        gui::SetDlgCtrlID(m_sample, kSampleId);
        m_sample->setGeometry(area->geometry().adjusted(4, 4, -4, -4));
        m_sample->Initialise();
        m_sample->AddListener(this);
        for (int i = 0; i < 4; ++i)
            m_sample->StyleArea(i, m_copies[static_cast<size_t>(i)]);
        m_sample->show();
    }
    if (m_text)
        m_text->setWindowTitle(QStringLiteral("AaBbYyZz"));
    OnAreaSelected(0);
    return true;
}

int CCellFormattingPage::GetSelectedArea() const
{
    auto* areas = qobject_cast<QComboBox*>(GetDlgItem(kAreaList));
    return areas ? areas->currentIndex() : -1;
}

void CCellFormattingPage::OnAreaSelected(int area)
{
    if (auto* areas = qobject_cast<QComboBox*>(GetDlgItem(kAreaList)))
        areas->setCurrentIndex(area);
    ShowArea(area);
}

void CCellFormattingPage::ShowArea(int area)
{
    if (m_text && area >= 0 && area < 4)
        m_text->ShowFormat(m_copies[static_cast<size_t>(area)], m_copies[0]);
}

gridmodel::CGXStyle CCellFormattingPage::StartingStyle(int area) const
{
    gridmodel::CGXStyle style;
    if (m_sample)
        style = m_sample->GetParam()->GetStylesMap().GetStandardStyle();
    style.ChangeStyle(m_copies[0], gridmodel::modifyOverride);
    if (area > 0 && area < 4)
        style.ChangeStyle(m_copies[static_cast<size_t>(area)], gridmodel::modifyOverride);
    style.SetIncludeValue(false);
    return style;
}

void CCellFormattingPage::ReplaceFormat(int area, const gridmodel::CGXStyle& style)
{
    if (area < 0 || area >= 4)
        return;
    m_copies[static_cast<size_t>(area)] = style;
    if (m_sample)
        m_sample->StyleArea(area, style);
    ShowArea(area);
}

void CCellFormattingPage::EditFormat()
{
    const int area = GetSelectedArea();
    if (area < 0 || area >= 4 || !m_sample)
        return;
    CMyStyleSheet sheet(kAreaNames[area], m_sample->GetParam(), this);
    sheet.SetStyle(StartingStyle(area));
    if (sheet.DoModal() == gui::IDOK)
        ReplaceFormat(area, sheet.GetStyle());
}

bool CCellFormattingPage::OnCommand(int id, int code)
{
    if (id == kAreaList && code == gui::CBN_SELCHANGE)
    {
        ShowArea(GetSelectedArea());
        return true;
    }
    if (id == kFormat)
    {
        EditFormat();
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}

void CCellFormattingPage::OnOK()
{
    nsDisplayOptions::CGridStyle& style = m_wizard.GetGridStyle();
    for (int i = 3; i >= 0; --i)
        if (static_cast<size_t>(i) < style.GetPresetCount())
            style.GetPreset(static_cast<size_t>(i)).ChangeStyle(m_copies[static_cast<size_t>(i)],
                                                                gridmodel::modifyOverride);
    EndDialog(gui::IDOK);
}
}
