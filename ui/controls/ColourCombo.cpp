#include "ui/controls/ColourCombo.h"
#include "platform/gui/Drawing.h"

#include <QPainter>

#include "foundation/ColourPalette.h"
#include "platform/gui/QtText.h"

CColourDialogueButton::CColourDialogueButton(int buttonId) : m_buttonId(buttonId)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { OnClicked(); });
}

bool CColourDialogueButton::Attach(CColourCombo& combo)
{
    m_combo = &combo;
    auto* dialog = dynamic_cast<gui::CDialog*>(combo.parentWidget());
    return dialog && dialog->SubclassDlgItem(m_buttonId, *this);
}

void CColourDialogueButton::OnClicked()
{
    if (!m_combo)
        return;
    // The text entry stands for no colour: the dialog then opens on black.
    const gui::COLORREF initial =
        m_combo->HasColour() ? static_cast<gui::COLORREF>(GetComboSelectedData(*m_combo)) & 0xFFFFFFu : 0;
    CZentryColourDialogue dialog(initial, this);
    if (dialog.DoModal() == gui::IDOK)
        m_combo->SelectColourAndNotify(dialog.GetColor());
}

CColourCombo::CColourCombo(int comboId, int buttonId) : m_comboId(comboId), m_button(buttonId)
{
    SetOwnerDraw(true, false);
}

CColourCombo::CColourCombo(int comboId, int buttonId, const std::wstring& textEntry)
    : m_comboId(comboId), m_textEntry(textEntry), m_button(buttonId)
{
    SetOwnerDraw(true, false);
}

bool CColourCombo::Initialise(gui::CDialog& dialog)
{
    if (!dialog.SubclassDlgItem(m_comboId, *this))
        return false;
    FillColours();
    SetCurSel(0);
    m_button.Attach(*this);
    return true;
}

bool CColourCombo::Initialise(gui::CDialog& dialog, gui::COLORREF colour)
{
    if (!Initialise(dialog))
        return false;
    SelectColour(colour);
    return true;
}

void CColourCombo::FillColours()
{
    if (HasTextEntry())
        AddItemData(TextEntryData());
    for (const COLORREF* colour = GetColourPaletteBegin(); colour != GetColourPaletteEnd(); ++colour)
        AddItemData(static_cast<intptr_t>(*colour));
}

int CColourCombo::FindColour(gui::COLORREF colour) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetItemData(i) == static_cast<intptr_t>(colour))
            return i;
    return -1;
}

void CColourCombo::SelectColour(gui::COLORREF colour)
{
    int index = FindColour(colour);
    if (index < 0)
        index = AddItemData(static_cast<intptr_t>(colour));
    SetCurSel(index);
}

void CColourCombo::SelectColourAndNotify(gui::COLORREF colour)
{
    SelectColour(colour);
    gui::NotifyDialog(this, gui::CBN_SELCHANGE);
}

bool CColourCombo::HasColour() const { return !HasTextEntry() || GetCurSel() > 0; }

void CColourCombo::DrawItem(gui::DRAWITEMSTRUCT& draw)
{
    if (!draw.painter || draw.itemID < 0)
        return;
    QPainter& painter = *draw.painter;
    const QRect r(draw.rcItem.left, draw.rcItem.top, draw.rcItem.Width(), draw.rcItem.Height());
    if (HasTextEntry() && draw.itemData == TextEntryData())
    {
        painter.fillRect(r, Qt::white);
        painter.setPen(Qt::black);
        painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, gui::ToQString(m_textEntry));
        return;
    }
    painter.fillRect(r, gui::ToQColor(static_cast<gui::COLORREF>(draw.itemData)));
    if (draw.itemState & gui::ODS_SELECTED)
    {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

intptr_t GetComboSelectedData(const gui::CComboBox& combo)
{
    const int selected = combo.GetCurSel();
    return selected < 0 ? gui::CB_ERR : combo.GetItemData(selected);
}

CZentryColourDialogue::CZentryColourDialogue(gui::COLORREF initial, QWidget* parent)
    : gui::CColorDialog(initial, gui::CC_RGBINIT | gui::CC_FULLOPEN, parent)
{
    InitialiseCustomColours();
}

void CZentryColourDialogue::InitialiseCustomColours()
{
    static bool initialised = false;
    if (initialised)
        return;
    initialised = true;
    for (int i = 0; i < CustomColourCount(); ++i)
        SetCustomColour(i, i < 6 ? kStartCustomColours[i] : 0xFFFFFF);
}
