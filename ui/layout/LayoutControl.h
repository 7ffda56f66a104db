#pragma once
// Layout items over one window each: a plain control, a combo box placed with
// its list's height, a text that wraps by whole words, and a control of fixed
// pixel size.

#include "ui/layout/LayoutObject.h"

#include <cstdint>
#include <vector>

namespace Layout
{
class CControl : public CObject
{
public:
    // A control that keeps the size it has when measured: {-2, -2, 0} both ways.
    explicit CControl(platform::IWindow* window);
    CControl(platform::IWindow* window, const CConstraint& horizontal, const CConstraint& vertical);

    // Resolves the given constraints against the window's current size; a
    // window whose size cannot be read keeps the previous resolution.
    void Measure(const CLayoutContext& context) override;
    CConstraint GetHorizontal(const CLayoutContext& context) const override;
    CConstraint GetVertical(const CLayoutContext& context) const override;
    // The size limited by the item's constraints, then MoveItemWindow.
    void Place(const CLayoutContext& context, int x, int y, uint32_t width, uint32_t height) override;
    void Redraw(unsigned flags) override;
    bool ForEachWindow(CWindowVisitor& visitor) override;

    platform::IWindow* GetWindow() const { return m_window; }

protected:
    platform::IWindow* m_window;
    CConstraint m_horizontal;
    CConstraint m_vertical;
    CConstraint m_resolvedHorizontal;
    CConstraint m_resolvedVertical;
};

// A combo box: placed with the height of its dropped list.
class CDropDown : public CControl
{
public:
    using CControl::CControl;

    void Measure(const CLayoutContext& context) override;
    void Place(const CLayoutContext& context, int x, int y, uint32_t width, uint32_t height) override;

    uint32_t GetDroppedHeight() const { return m_droppedHeight; }

private:
    uint32_t m_droppedHeight = 0;
};

// A static text that wraps at spaces: with a ranged constraint its width and
// height depend on each other through its words.
class CTextBox : public CControl
{
public:
    struct Word
    {
        uint32_t width = 0;
        bool endsWithSpace = false;
        bool operator==(const Word&) const = default;
    };

    using CControl::CControl;

    // As a control; when special, the text is measured and cut into words.
    void Measure(const CLayoutContext& context) override;
    uint32_t GetMinimumWidth(const CLayoutContext& context, uint32_t height) const override;
    uint32_t GetMinimumHeight(const CLayoutContext& context, uint32_t width) const override;
    // Either resolved constraint is ranged.
    bool IsSpecial() const override;

    const std::vector<Word>& GetWords() const { return m_words; }
    uint32_t GetLineHeight() const { return m_lineHeight; }
    uint32_t GetTextWidth() const { return m_textWidth; }
    uint32_t GetSpaceWidth() const { return m_spaceWidth; }
    uint32_t GetNewlineCount() const { return m_newlineCount; }

private:
    void MeasureText();
    void ClearText();

    std::vector<Word> m_words;
    uint32_t m_lineHeight = 0;
    uint32_t m_textWidth = 0;
    uint32_t m_spaceWidth = 0;
    uint32_t m_newlineCount = 0;
};

// A control of a fixed size in pixels, whatever measuring finds.
class CConstantPixelSizeCtrl : public CControl
{
public:
    CConstantPixelSizeCtrl(platform::IWindow* window, uint32_t width, uint32_t height);

    CConstraint GetHorizontal(const CLayoutContext& context) const override;
    CConstraint GetVertical(const CLayoutContext& context) const override;

private:
    CConstraint m_fixedHorizontal;
    CConstraint m_fixedVertical;
};
}
