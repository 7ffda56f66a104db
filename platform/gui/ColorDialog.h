#pragma once
// The colour dialog of the window code over Qt's colour dialog: it opens on
// an initial colour and answers the colour chosen. Its 16 custom colours are
// Qt's, shared by every colour dialog of the process.

#include <cstdint>

#include <QColorDialog>

#include "platform/gui/WinTypes.h"

namespace gui
{
// Flags: start on the initial colour; show the full dialog.
inline constexpr uint32_t CC_RGBINIT = 0x1;
inline constexpr uint32_t CC_FULLOPEN = 0x2;

class CColorDialog : public QColorDialog
{
public:
    explicit CColorDialog(COLORREF initial = 0, uint32_t flags = 0, QWidget* parent = nullptr);

    // Runs the dialog; IDOK or IDCANCEL.
    int DoModal();
    // The colour chosen (the initial one until the dialog ended with OK).
    COLORREF GetColor() const { return m_colour; }
    uint32_t GetFlags() const { return m_flags; }

    // The shared custom colours.
    static COLORREF GetCustomColour(int index);
    static void SetCustomColour(int index, COLORREF colour);
    static int CustomColourCount();

private:
    uint32_t m_flags;
    COLORREF m_colour;
};
}
