#pragma once
// The display properties of a grid: five display switches (three-dimensional
// headers, vertical and horizontal grid lines, marking of the current row's
// and column's headers), the colours of the grid's parts by name, the user
// properties of the grid's properties (when it has any), and a sample grid that shows every change at once. The caller passes a copy of
// the grid's properties and takes it back after OK. Modal, or made at once
// as a modeless child that reports OK and Cancel to its parent dialog.

#include <cstdint>

#include "platform/gui/Dialog.h"
#include "ui/controls/ColourCombo.h"

namespace gridmodel
{
class CGXProperties;
class CGXStylesMap;
}
namespace gui
{
class CGXGridView;
class CGXUserPropertyGrid;
}

class CDisplayPropertiesDialogue : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 213;
    static constexpr int kSampleGridId = 51157;
    static constexpr int kPrintSetupId = 51158;
    static constexpr int k3dHeadersId = 51159;
    static constexpr int kVerticalLinesId = 51160;
    static constexpr int kHorizontalLinesId = 51161;
    static constexpr int kMarkRowHeaderId = 51162;
    static constexpr int kMarkColHeaderId = 51163;
    static constexpr int kUserPropertiesId = 51168;
    static constexpr int kColourNameId = 1643;
    static constexpr int kColourId = 1644;
    static constexpr int kColourButtonId = 1651;

    // Neither the properties nor the styles are owned; both must outlive the
    // dialog. A modeless dialog is made at once.
    CDisplayPropertiesDialogue(gridmodel::CGXProperties& properties, const gridmodel::CGXStylesMap& styles,
                               bool modeless, QWidget* parent = nullptr);

    gui::CGXGridView* GetSampleGrid() const { return m_sample; }
    // Null while the properties have no user properties.
    gui::CGXUserPropertyGrid* GetUserPropertyGrid() const { return m_userPropertyGrid; }
    CColourCombo& GetColourCombo() { return m_colour; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(gui::CDataExchange& dx) override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The sample grid shows the properties as they are now.
    void RedrawSample();
    void ShowSelectedColour();
    void ReportToParent(int command);

    bool m_shown = false;
    bool m_modeless;
    gridmodel::CGXProperties& m_properties;
    const gridmodel::CGXStylesMap& m_styles;
    gui::CGXGridView* m_sample = nullptr;
    gui::CGXUserPropertyGrid* m_userPropertyGrid = nullptr;
    CColourCombo m_colour;
};
