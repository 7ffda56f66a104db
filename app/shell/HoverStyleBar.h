#pragma once
// The formatting bar of a workbook frame, in the last band of its rebar: a
// hover bar with a font face box, a font size box, bold, italic and
// underline, three alignments, cover cells, a border style button and three
// colour buttons (grid, background, text). It shows the format of the cell
// the active grid view attaches to it and turns the user's choices into
// frame commands, which command routing takes to the active grid view; the
// view reads the chosen values back through CStyleController.

#include <list>
#include <string>

#include "app/shell/StyleController.h"
#include "platform/gui/ImageList.h"
#include "ui/hover/HoverBar.h"

class CHoverCombo;
class CHoverFontCombo;
class CHoverColourTearOffButton;
class CHoverButton;

class CHoverStyleBar : public CStyleController, public CHoverBar
{
public:
    // The frame commands the bar sends.
    static constexpr unsigned kCoverCells = 32824;
    static constexpr unsigned kAlignLeft = 32827;
    static constexpr unsigned kAlignCentre = 32828;
    static constexpr unsigned kAlignRight = 32829;
    static constexpr unsigned kBold = 32832;
    static constexpr unsigned kItalic = 32833;
    static constexpr unsigned kUnderline = 32835;
    static constexpr unsigned kBorderStyle = 32952;
    static constexpr unsigned kTextColour = 32965;
    static constexpr unsigned kBackgroundColour = 32966;
    static constexpr unsigned kFaceName = 32967;
    static constexpr unsigned kFontSize = 32968;
    static constexpr unsigned kGridColour = 32969;
    // The item style of every button but the background colour's.
    static constexpr uint32_t kItemStyle = 0x80000000u;

    CHoverStyleBar();
    ~CHoverStyleBar() override;

    // Makes the bar's window and its items, takes the initial values from
    // them and brings the controls up to date.
    bool Create(const gui::RECT& rect, QWidget* parent, unsigned id) override;

    bool AttachCell(gridmodel::CGXGridCore* grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col) override;
    void DetachCell() override;
    COLORREF GetGridColour() const override { return m_gridColour; }
    COLORREF GetBackgroundColour() const override { return m_backgroundColour; }
    COLORREF GetTextColour() const override { return m_textColour; }
    std::wstring GetFaceName() const override { return m_faceName; }
    int32_t GetFontSize() const override { return m_fontSize; }
    void SetEnabled(bool enabled) override;

    bool IsEnabledFlag() const { return m_enabled; }
    gridmodel::CGXGridCore* GetAttachedGrid() const { return m_grid; }
    // The items, for the frame's tests and tool tips.
    CHoverFontCombo* GetFaceBox() const { return m_faceBox; }
    CHoverCombo* GetSizeBox() const { return m_sizeBox; }
    // The button that sends the command, or null.
    CHoverButton* GetButton(unsigned command) const;
    CHoverColourTearOffButton* GetColourButton(unsigned command) const;

    // Sends a frame command (a button's click or a chosen value).
    void SendCommand(unsigned command);
    // Shows the attached cell's format (nothing while busy or before the
    // window exists).
    void UpdateControls();

private:
    void OnFaceChosen(const std::wstring& text);
    void OnSizeChosen(const std::wstring& text);
    void OnGridColour(gui::COLORREF colour);
    void OnBackgroundColour(gui::COLORREF colour);
    void OnTextColour(gui::COLORREF colour);
    // Stores a chosen value and sends its command, unless busy.
    template <class Store>
    void TakeValue(unsigned command, Store store);
    void Press(unsigned command, bool pressed);

    gui::CImageList m_images;
    COLORREF m_gridColour = 0;
    COLORREF m_textColour = 0;
    COLORREF m_backgroundColour = 0;
    std::wstring m_faceName;
    int32_t m_fontSize = 0;
    bool m_enabled = false;
    gridmodel::ROWCOL m_row = 0;
    gridmodel::ROWCOL m_col = 0;
    gridmodel::CGXGridCore* m_grid = nullptr;
    CHoverFontCombo* m_faceBox = nullptr;
    CHoverCombo* m_sizeBox = nullptr;
    CHoverColourTearOffButton* m_gridButton = nullptr;
    CHoverColourTearOffButton* m_backgroundButton = nullptr;
    CHoverColourTearOffButton* m_textButton = nullptr;
    bool m_busy = false;
};
