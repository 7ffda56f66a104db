#pragma once
// Picking colours in settings pages and property dialogs: an owner-drawn
// drop-down list of colour swatches (the 40 standard colours, after an
// optional text entry such as "Default"), and beside it a push button that
// opens the colour dialog and puts the chosen colour into the list. Colours
// chosen that are not among the listed ones are appended. Every colour
// dialog of the program shares one table of 16 custom colours.

#include <cstdint>
#include <string>

#include <QPushButton>

#include "platform/gui/ColorDialog.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Dialog.h"

class CColourCombo;

class CColourDialogueButton : public QPushButton
{
public:
    explicit CColourDialogueButton(int buttonId);

    // Serves the combo: takes the place of the button control in the
    // combo's dialog.
    bool Attach(CColourCombo& combo);
    CColourCombo* GetCombo() const { return m_combo; }
    // The click: the colour dialog on the combo's colour; OK gives the
    // chosen colour to the combo as a choice of the user's.
    void OnClicked();

private:
    int m_buttonId;
    CColourCombo* m_combo = nullptr;
};

class CColourCombo : public gui::CComboBox
{
public:
    CColourCombo(int comboId, int buttonId);
    CColourCombo(int comboId, int buttonId, const std::wstring& textEntry);

    // Takes the place of the combo control in the dialog, lists the colours,
    // selects the first item and attaches the button; the second form then
    // selects the colour.
    bool Initialise(gui::CDialog& dialog);
    bool Initialise(gui::CDialog& dialog, gui::COLORREF colour);
    virtual void FillColours();
    int FindColour(gui::COLORREF colour) const;
    void SelectColour(gui::COLORREF colour);
    // As if the user had chosen the colour: the dialog hears CBN_SELCHANGE.
    void SelectColourAndNotify(gui::COLORREF colour);
    // With a text entry, whether a colour (not the text) is selected.
    bool HasColour() const;
    bool HasTextEntry() const { return !m_textEntry.empty(); }
    // The item data of the text entry.
    intptr_t TextEntryData() const { return reinterpret_cast<intptr_t>(&m_textEntry); }
    CColourDialogueButton& GetButton() { return m_button; }

    void DrawItem(gui::DRAWITEMSTRUCT& draw) override;

private:
    int m_comboId;
    std::wstring m_textEntry;
    CColourDialogueButton m_button;
};

// The data of the selected item (a colour, or the text entry's); CB_ERR when
// nothing is selected.
intptr_t GetComboSelectedData(const gui::CComboBox& combo);

// The colour dialog of the program: full, on an initial colour, with the
// custom colours every colour dialog of the process shares.
class CZentryColourDialogue : public gui::CColorDialog
{
public:
    CZentryColourDialogue(gui::COLORREF initial, QWidget* parent);

    // The custom colours the program starts with.
    static constexpr gui::COLORREF kStartCustomColours[6] = {0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0, 0xE1E1E1, 0x3232FF};
    // Sets the shared custom colours to the start colours the first time.
    static void InitialiseCustomColours();
};
