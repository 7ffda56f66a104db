#pragma once
// A dialog whose client area is split into two panes by a movable bar. The
// user drags the bar with the mouse (or, while dragging, with the arrow
// keys); the bar is kept within per-pane pixel limits and share limits, and
// the derived dialog is told where each pane now lies. With the split off,
// one area fills the client.

#include <QPoint>

#include "platform/gui/Dialog.h"

class CSplitterDlg : public gui::CDialog
{
public:
    // 1: a vertical bar, panes left and right; 0: a horizontal bar, panes
    // above and below.
    enum EOrientation
    {
        Horizontal = 0,
        Vertical = 1,
    };

    explicit CSplitterDlg(uint32_t templateId, QWidget* parent = nullptr);
    ~CSplitterDlg() override;

    void SetSplitEnabled(bool enabled);
    void SetSplitRatio(double ratio);
    void SetOrientation(int orientation, int minimumOther, int maximumOther);
    void SetFirstPaneLimits(unsigned minimum, unsigned maximum, double minimumRatio);
    // The second pane keeps at least the share ratio.
    void SetSecondPaneLimits(unsigned minimum, unsigned maximum, double ratio);
    void SetLiveDrag(bool live);
    // Puts the pointer on the bar and starts a drag that the arrow keys move.
    void StartKeyboardTracking();

    // The bar position p kept within every limit.
    int ClampBarPosition(int position) const;

    bool IsSplitEnabled() const { return m_splitEnabled; }
    double GetSplitRatio() const { return m_ratio; }
    int GetBarPosition() const { return m_barPosition; }
    int GetBarWidth() const { return m_barWidth; }
    bool IsDragging() const { return m_dragging; }
    bool IsLiveDrag() const { return m_liveDrag; }

protected:
    virtual void MoveFirstPane(const gui::RECT& rect) = 0;
    virtual void MoveSecondPane(const gui::RECT& rect) = 0;
    // With the split off: by default the second pane takes the whole client.
    virtual void MoveSinglePane(const gui::RECT& rect) { MoveSecondPane(rect); }

    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int Along(const QPoint& p) const { return m_orientation == Vertical ? p.x() : p.y(); }
    int SplitDimension() const { return m_orientation == Vertical ? m_clientWidth : m_clientHeight; }
    bool IsOnBar(const QPoint& p) const;
    void ApplyRatio();
    void RepositionPanes();
    void UpdateSize();
    // The window's smallest and largest client sizes while the split is on.
    void ComputeLimits(QSize& minimum, QSize& maximum) const;
    void ApplyLimits();
    void StartDrag(const QPoint& p);
    void DragTo(const QPoint& p);
    void EndDrag(const QPoint& p);
    void CancelDrag();
    void SetTracker(bool shown);

    double m_minRatio = 0.0;
    unsigned m_minFirst = 10;
    unsigned m_maxFirst = 0;
    double m_maxRatio = 1.0;
    unsigned m_minSecond = 10;
    unsigned m_maxSecond = 0;
    bool m_splitEnabled = true;
    int m_orientation = Vertical;
    int m_minOther = 10;
    int m_maxOther = 0;
    double m_ratio = 0.5;
    int m_barWidth;
    int m_barPosition = 0;
    bool m_dragging = false;
    bool m_liveDrag = true;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    QPoint m_pointer;
    bool m_trackerShown = false;
};
