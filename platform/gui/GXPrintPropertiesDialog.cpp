#include "platform/gui/GXPrintPropertiesDialog.h"

#include <iterator>

namespace gui
{
using gridmodel::CGXProperties;

namespace
{
// The check boxes in the order of the dialog's switch members.
constexpr struct
{
    int id;
    CGXProperties::PrintSwitch bit;
} kPrintSwitchBoxes[] = {
    {CGXPrintPropertiesDialog::kRowHeaders, CGXProperties::printRowHeaders},
    {CGXPrintPropertiesDialog::kColHeaders, CGXProperties::printColHeaders},
    {CGXPrintPropertiesDialog::kFrame, CGXProperties::printFrame},
    {CGXPrintPropertiesDialog::kGridLines, CGXProperties::printGridLines},
    {CGXPrintPropertiesDialog::kBlackWhite, CGXProperties::printBlackWhite},
    {CGXPrintPropertiesDialog::kCentreHorizontally, CGXProperties::printCentreHorizontally},
    {CGXPrintPropertiesDialog::kCentreVertically, CGXProperties::printCentreVertically},
};
static_assert(std::size(kPrintSwitchBoxes) == 7);

constexpr int kPrintMarginIds[] = {CGXPrintPropertiesDialog::kMarginLeft, CGXPrintPropertiesDialog::kMarginTop,
                                   CGXPrintPropertiesDialog::kMarginRight, CGXPrintPropertiesDialog::kMarginBottom};
}

CGXPrintPropertiesDialog::CGXPrintPropertiesDialog(CGXProperties& properties, QWidget* parent)
    : CDialog(kTemplate, parent), m_properties(properties)
{
    for (size_t i = 0; i < std::size(kPrintSwitchBoxes); ++i)
        m_switches[i] = properties.GetPrintSwitch(kPrintSwitchBoxes[i].bit) ? 1 : 0;
    m_acrossThenDown = properties.GetPrintSwitch(CGXProperties::printAcrossThenDown) ? 1 : 0;
    m_downThenAcross = 1 - m_acrossThenDown;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    properties.GetMargins(left, top, right, bottom);
    m_margins[0] = left;
    m_margins[1] = top;
    m_margins[2] = right;
    m_margins[3] = bottom;
}

void CGXPrintPropertiesDialog::DoDataExchange(CDataExchange& dx)
{
    CDialog::DoDataExchange(dx);
    for (size_t i = 0; i < std::size(kPrintSwitchBoxes); ++i)
        DDX_Check(dx, kPrintSwitchBoxes[i].id, m_switches[i]);
    DDX_Check(dx, kDownThenAcross, m_downThenAcross);
    DDX_Check(dx, kAcrossThenDown, m_acrossThenDown);
    for (size_t i = 0; i < std::size(kPrintMarginIds); ++i)
    {
        DDX_Text(dx, kPrintMarginIds[i], m_margins[i]);
        DDV_MinMaxInt(dx, kPrintMarginIds[i], m_margins[i], 0, kMaxMargin);
    }
    DDX_Check(dx, kSaveAsDefault, m_saveAsDefault);
}

void CGXPrintPropertiesDialog::OnOK()
{
    if (!UpdateData(true))
        return;
    for (size_t i = 0; i < std::size(kPrintSwitchBoxes); ++i)
        m_properties.SetPrintSwitch(kPrintSwitchBoxes[i].bit, m_switches[i] == 1);
    m_properties.SetPrintSwitch(CGXProperties::printAcrossThenDown, m_acrossThenDown == 1);
    m_properties.SetMargins(m_margins[0], m_margins[1], m_margins[2], m_margins[3]);
    EndDialog(IDOK);
}
}
