#pragma once
// A child dialog that covers its parent and scrolls its content vertically
// with its scroll bar and the mouse wheel. The content is as high as the
// dialog at first; ExtendToInclude makes it reach down to a control placed
// lower. A line step is a twentieth of the largest offset and a page step a
// tenth, each at least 5 pixels. The bar always shows the content's offset.

#include "platform/gui/Dialog.h"

class QScrollBar;

class CScrollableDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 10138;
    // Scroll bar requests.
    static constexpr int SB_LINEUP = 0;
    static constexpr int SB_LINEDOWN = 1;
    static constexpr int SB_PAGEUP = 2;
    static constexpr int SB_PAGEDOWN = 3;
    static constexpr int SB_THUMBPOSITION = 4;
    static constexpr int SB_THUMBTRACK = 5;

    CScrollableDlg();

    // Makes the dialog a child of the parent, over all of it.
    bool Create(QWidget* parent);
    void ExtendToInclude(QWidget* control);

    int GetContentHeight() const { return m_contentHeight; }
    int GetScrollPosition() const { return m_position; }
    int GetLineStep() const;
    int GetPageStep() const;
    QScrollBar* GetScrollBar() const { return m_bar; }

    // A scroll bar request; the thumb position counts for the thumb requests.
    void OnVScroll(int code, int thumbPosition);
    // One line step per wheel message: down for a negative delta.
    void OnMouseWheel(int delta);

protected:
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int LargestOffset() const { return m_contentHeight - m_window.height(); }
    void UpdateScrollBar();
    void ScrollBy(int delta);

    QRect m_window;
    int m_contentHeight = 0;
    int m_position = 0;
    QScrollBar* m_bar = nullptr;
};
