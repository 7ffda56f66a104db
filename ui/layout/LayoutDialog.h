#pragma once
// The dialog base whose child windows the layout engine arranges. A derived
// dialog describes its layout once, in CreateLayout; the base measures it
// against the dialog's font, adds margins and a size grip, keeps the window
// between the layout's smallest and largest sizes, and places the controls
// again on every size change.

#include <cstdint>

#include "platform/gui/Dialog.h"
#include "ui/layout/Layout.h"

namespace Layout
{
class CLayoutDialog : public gui::CDialog
{
public:
    // Flags.
    static constexpr uint32_t NoGrip = 1;
    // The layout's limits are not applied and the window is never fitted.
    static constexpr uint32_t NoLimits = 2;
    static constexpr uint32_t NoClipChildren = 4;
    static constexpr uint32_t NoDefaultMargins = 8;

    // Hit-test answers of WindowHitTest.
    enum EHit
    {
        HitClient = 1,
        HitBottomLeft = 16,
        HitBottomRight = 17,
    };

    explicit CLayoutDialog(uint32_t templateId, QWidget* parent = nullptr);
    ~CLayoutDialog() override;

    void SetRepositionMode(int mode);
    void SetMinimumSize(uint32_t width, uint32_t height);
    void SetMargins(int left, int top, int right, int bottom);
    // The client origin of window (or (0, 0) without one) in this dialog's
    // client coordinates becomes the left and/or top margin.
    void SetMarginsFromWindow(QWidget* window, bool left, bool top);
    void SetLayout(const CObjectPtr& root);
    void Remeasure();
    void UseDialogFont(bool useDialogFont);
    void SetBaseUnits(int horizontal, int vertical);
    void SetSpacing(int dialogUnits);
    void SetFlags(uint32_t flags);
    uint32_t GetFlags() const { return m_flags; }
    void Redraw(unsigned flags);

    const CLayoutHost& GetHost() const { return m_host; }
    gui::RECT GetMargins() const { return gui::RECT{m_marginLeft, m_marginTop, m_marginRight, m_marginBottom}; }
    // The size grip in client coordinates; empty when there is none.
    const gui::RECT& GetGripRect() const { return m_grip; }
    // What a point of the client answers: the grip's corner or the client.
    int WindowHitTest(const QPoint& clientPoint) const;
    // The window's tracking limits as the layout and margins give them.
    platform::MinMaxInfo GetMinMaxInfo() const;
    // Sizes the window into the layout's limits and places the layout.
    void FitWindow();

protected:
    // The dialog's layout, built once when the dialog initialises.
    virtual CObjectPtr CreateLayout() = 0;

    bool OnInitDialog() override;
    void PostNcDestroy() override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ResetLayout();
    void LayoutToClient(int cx, int cy);
    void UpdateGrip(int cx, int cy);
    void ApplySizeLimits();
    bool IsChild() const { return !isWindow(); }
    int ExtraWidth() const { return m_nonClientWidth + m_marginLeft + m_marginRight; }
    int ExtraHeight() const { return m_nonClientHeight + m_marginTop + m_marginBottom; }

    CLayoutHost m_host;
    int m_marginLeft = 0, m_marginTop = 0, m_marginRight = 0, m_marginBottom = 0;
    gui::RECT m_grip;
    int m_nonClientWidth = 0;
    int m_nonClientHeight = 0;
    bool m_nonClientKnown = false;
    uint32_t m_flags = 0;
};
}
