#include "app/shell/HoverStyleBar.h"

#include <cmath>
#include <cwchar>

#include "platform/gridmodel/GXGridCore.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/DocView.h"
#include "platform/gui/Resources.h"
#include "ui/hover/HoverButton.h"
#include "ui/hover/HoverColourTearOffButton.h"
#include "ui/hover/HoverCombo.h"
#include "ui/hover/HoverFontCombo.h"
#include "ui/hover/HoverTearOffButton.h"

namespace
{
constexpr const wchar_t* kStyleBarSizes[] = {L"8",  L"9",  L"10", L"11", L"12", L"14", L"16", L"18",
                                             L"20", L"22", L"24", L"26", L"28", L"36", L"48", L"72"};

// The leading whole number of a text (0 when it starts with none).
int32_t StyleBarInteger(const std::wstring& text)
{
    wchar_t* end = nullptr;
    const long value = std::wcstol(text.c_str(), &end, 10);
    if (value > INT32_MAX || value < INT32_MIN)
        return 0;
    return static_cast<int32_t>(value);
}

QImage StyleBarBitmap(uint32_t id) { return gui::LoadBitmapResource(id).toImage(); }
}

CHoverStyleBar::CHoverStyleBar() = default;

CHoverStyleBar::~CHoverStyleBar() = default;

bool CHoverStyleBar::Create(const gui::RECT& rect, QWidget* parent, unsigned id)
{
    if (!CHoverBar::Create(rect, parent, id))
        return false;
    m_images.Create(16, 16, gui::ILC_COLOR24 | gui::ILC_MASK, 30, 10);
    gui::CBitmap strip;
    gui::CBitmap mask;
    strip.Attach(StyleBarBitmap(100));
    mask.Attach(StyleBarBitmap(101));
    if (!strip.IsNull() && !mask.IsNull())
        m_images.Add(strip, mask);

    m_faceBox = AddFontCombo(L"Choose Font", 150, 250, 400, kFaceName);
    m_sizeBox = AddCombo(L"Font Size", 40, 40, 400, kFontSize);
    if (m_sizeBox)
        for (const wchar_t* size : kStyleBarSizes)
            m_sizeBox->AddString(size);
    AddSeparator();
    AddIconButton(L"Bold", &m_images, 3, kBold, kItemStyle);
    AddIconButton(L"Italic", &m_images, 4, kItalic, kItemStyle);
    AddIconButton(L"Underline", &m_images, 5, kUnderline, kItemStyle);
    AddSeparator();
    AddIconButton(L"Left Justify", &m_images, 6, kAlignLeft, kItemStyle);
    AddIconButton(L"Centre", &m_images, 7, kAlignCentre, kItemStyle);
    AddIconButton(L"Right Justify", &m_images, 8, kAlignRight, kItemStyle);
    AddIconButton(L"Cover Cells", &m_images, 9, kCoverCells, kItemStyle);
    AddSeparator();
    AddIconTearOffButton(L"Border Style", &m_images, 10, kBorderStyle, kItemStyle);
    m_gridButton = AddColourTearOffButton(L"Set Grid Colour", L"Grid Colour", gui::RGB(0, 0, 128), &m_images, 19,
                                          kGridColour, kItemStyle);
    m_backgroundButton = AddColourTearOffButton(L"Set Background Colour", L"Background Colour",
                                                gui::RGB(255, 0, 0), &m_images, 22, kBackgroundColour, 0);
    m_textButton = AddColourTearOffButton(L"Set Text Colour", L"Text Colour", gui::RGB(0, 0, 128), &m_images, 23,
                                          kTextColour, kItemStyle);
    if (m_faceBox)
        m_faceBox->SetText(L"Arial");
    if (m_sizeBox)
        m_sizeBox->SetText(L"10");

    // The initial values.
    if (m_gridButton)
        m_gridColour = m_gridButton->GetColour();
    if (m_backgroundButton)
        m_backgroundColour = m_backgroundButton->GetColour();
    if (m_textButton)
        m_textColour = m_textButton->GetColour();
    if (m_faceBox)
        m_faceName = m_faceBox->GetText();
    if (m_sizeBox)
        m_fontSize = StyleBarInteger(m_sizeBox->GetText());

    RecalcLayout();
    Command.attach(this, &CHoverStyleBar::SendCommand);
    if (m_faceBox)
        m_faceBox->SelectionChanged.attach(this, &CHoverStyleBar::OnFaceChosen);
    if (m_sizeBox)
        m_sizeBox->SelectionChanged.attach(this, &CHoverStyleBar::OnSizeChosen);
    if (m_gridButton)
        m_gridButton->ColourSignal.attach(this, &CHoverStyleBar::OnGridColour);
    if (m_backgroundButton)
        m_backgroundButton->ColourSignal.attach(this, &CHoverStyleBar::OnBackgroundColour);
    if (m_textButton)
        m_textButton->ColourSignal.attach(this, &CHoverStyleBar::OnTextColour);
    UpdateControls();
    return true;
}

bool CHoverStyleBar::AttachCell(gridmodel::CGXGridCore* grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col)
{
    // Rows and columns are unsigned here: 0 and the invalid marker stand for
    // "0 or less".
    if (!grid || row == 0 || col == 0 || row == gridmodel::kInvalidRowCol || col == gridmodel::kInvalidRowCol ||
        row > grid->GetRowCount() || col > grid->GetColCount())
    {
        m_grid = nullptr;
        m_row = 0;
        m_col = 0;
        return false;
    }
    m_grid = grid;
    m_row = row;
    m_col = col;
    UpdateControls();
    return true;
}

void CHoverStyleBar::DetachCell()
{
    m_grid = nullptr;
    m_row = 0;
    m_col = 0;
    UpdateControls();
}

void CHoverStyleBar::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    UpdateControls();
}

CHoverButton* CHoverStyleBar::GetButton(unsigned command) const
{
    for (CHoverBarItem* item : GetItems())
    {
        if (auto* button = dynamic_cast<CHoverButton*>(item); button && button->GetControlId() == command)
            return button;
        if (auto* tearOff = dynamic_cast<CHoverTearOffButton*>(item);
            tearOff && static_cast<unsigned>(gui::GetDlgCtrlID(tearOff)) == command)
            return tearOff->GetMainButton();
    }
    return nullptr;
}

CHoverColourTearOffButton* CHoverStyleBar::GetColourButton(unsigned command) const
{
    switch (command)
    {
    case kGridColour: return m_gridButton;
    case kBackgroundColour: return m_backgroundButton;
    case kTextColour: return m_textButton;
    default: return nullptr;
    }
}

void CHoverStyleBar::SendCommand(unsigned command)
{
    gui::CFrameWnd* frame = nullptr;
    for (QWidget* window = parentWidget(); window; window = window->parentWidget())
        if ((frame = dynamic_cast<gui::CFrameWnd*>(window)) != nullptr)
            break;
    if (!frame)
        return;
    // As the frame runs a command of its own: not when the command has been
    // disabled or the frame closed, and the frame (with this bar) outlives
    // the command.
    frame->RunOwnCommand(command);
    UpdateControls();
    // The cover-cells button keeps the pointer until the button goes up.
    if (command == kCoverCells)
        if (CHoverButton* button = GetButton(kCoverCells); button && button->isVisible())
            button->grabMouse();
}

template <class Store>
void CHoverStyleBar::TakeValue(unsigned command, Store store)
{
    if (m_busy)
        return;
    m_busy = true;
    store();
    SendCommand(command);
    m_busy = false;
}

void CHoverStyleBar::OnFaceChosen(const std::wstring& text)
{
    TakeValue(kFaceName, [&] { m_faceName = text; });
}

void CHoverStyleBar::OnSizeChosen(const std::wstring& text)
{
    TakeValue(kFontSize, [&] { m_fontSize = StyleBarInteger(text); });
}

void CHoverStyleBar::OnGridColour(gui::COLORREF colour)
{
    TakeValue(kGridColour, [&] { m_gridColour = colour; });
}

void CHoverStyleBar::OnBackgroundColour(gui::COLORREF colour)
{
    TakeValue(kBackgroundColour, [&] { m_backgroundColour = colour; });
}

void CHoverStyleBar::OnTextColour(gui::COLORREF colour)
{
    TakeValue(kTextColour, [&] { m_textColour = colour; });
}

void CHoverStyleBar::Press(unsigned command, bool pressed)
{
    if (CHoverButton* button = GetButton(command))
        button->SetPressedLook(pressed, true);
}

void CHoverStyleBar::UpdateControls()
{
    if (m_busy || !IsCreated())
        return;
    m_busy = true;
    const bool usable = m_enabled && m_grid;
    setEnabled(usable);
    if (m_textButton)
        m_textButton->setEnabled(usable);
    if (m_grid)
    {
        const gridmodel::CGXStyle style = m_grid->LookupStyleRowCol(m_row, m_col);
        if (style.GetIncludeFont())
        {
            const gridmodel::CGXFont& font = style.GetFont();
            if (m_faceBox)
                m_faceBox->SetText(font.GetFaceName());
            if (m_sizeBox)
                m_sizeBox->SetText(std::to_wstring(static_cast<int>(std::lround(font.GetSize()))));
            Press(kBold, font.GetWeight() >= 700);
            Press(kItalic, font.GetItalic());
            Press(kUnderline, font.GetUnderline());
        }
        else
        {
            Press(kBold, false);
            Press(kItalic, false);
            Press(kUnderline, false);
        }
        const bool aligned = style.GetIncludeHorizontalAlignment();
        const auto alignment = style.GetHorizontalAlignment();
        Press(kAlignCentre, aligned && alignment == gridmodel::GXHorizontalAlignment::centre);
        Press(kAlignRight, aligned && alignment == gridmodel::GXHorizontalAlignment::right);
        Press(kAlignLeft, !aligned || (alignment != gridmodel::GXHorizontalAlignment::centre &&
                                       alignment != gridmodel::GXHorizontalAlignment::right));
        gridmodel::CGXRange covered;
        Press(kCoverCells, m_grid->GetCoveredCellsRowCol(m_row, m_col, covered));
    }
    m_busy = false;
}
