#pragma once
// The grid kit's print properties dialog: what of a grid prints (row and
// column headers, frame, grid lines, black and white), where it sits on the
// page (margins, centring) and the order of the pages. It edits the
// properties it is given only when accepted; cancelling leaves them alone.
// The user may also ask for the settings to become the defaults: the caller
// reads that wish with GetSaveAsDefault after OK.

#include <cstdint>

#include "platform/gridmodel/GXProperties.h"
#include "platform/gui/Dialog.h"

namespace gui
{
class CGXPrintPropertiesDialog : public CDialog
{
public:
    static constexpr uint32_t kTemplate = 30240;
    static constexpr int kRowHeaders = 30241;
    static constexpr int kColHeaders = 30242;
    static constexpr int kFrame = 30243;
    static constexpr int kGridLines = 30244;
    static constexpr int kBlackWhite = 30245;
    static constexpr int kCentreHorizontally = 30246;
    static constexpr int kCentreVertically = 30247;
    static constexpr int kDownThenAcross = 30248;
    static constexpr int kAcrossThenDown = 30249;
    static constexpr int kMarginLeft = 30250;
    static constexpr int kMarginTop = 30251;
    static constexpr int kMarginRight = 30252;
    static constexpr int kMarginBottom = 30253;
    static constexpr int kSaveAsDefault = 30254;
    // A margin is at most this many hundredths of an inch.
    static constexpr int kMaxMargin = 400;

    explicit CGXPrintPropertiesDialog(gridmodel::CGXProperties& properties, QWidget* parent = nullptr);

    bool GetSaveAsDefault() const { return m_saveAsDefault != 0; }

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;

private:
    gridmodel::CGXProperties& m_properties;
    int m_switches[7] = {};
    int m_downThenAcross = 0;
    int m_acrossThenDown = 0;
    int m_margins[4] = {};
    int m_saveAsDefault = 0;
};
}
