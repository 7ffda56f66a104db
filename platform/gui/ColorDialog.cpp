#include "platform/gui/ColorDialog.h"
#include "platform/gui/Drawing.h"

#include "platform/gui/Dialog.h"
#include "platform/gui/ModalLoops.h"

namespace gui
{
CColorDialog::CColorDialog(COLORREF initial, uint32_t flags, QWidget* parent)
    : QColorDialog(parent), m_flags(flags), m_colour(initial)
{
    setOption(QColorDialog::DontUseNativeDialog, true);
    if (flags & CC_RGBINIT)
        setCurrentColor(ToQColor(initial));
}

int CColorDialog::DoModal()
{
    if (ExecModal(*this) != QDialog::Accepted)
        return IDCANCEL;
    m_colour = FromQColor(selectedColor());
    return IDOK;
}

COLORREF CColorDialog::GetCustomColour(int index) { return FromQColor(QColorDialog::customColor(index)); }

void CColorDialog::SetCustomColour(int index, COLORREF colour) { QColorDialog::setCustomColor(index, ToQColor(colour)); }

int CColorDialog::CustomColourCount() { return QColorDialog::customCount(); }
}
