#pragma once
// The grid kit's tab beam: a strip of drawn tabs (one current) with two
// scroll arrows at its left. A click on a tab tells the parent tab window
// that a tab was selected (the new and the old index), a double click that a
// tab was double-clicked; without a tab window above it the beam makes the
// clicked tab current itself.

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

namespace gui
{
// The kit's tab-window messages.
inline constexpr int GX_WM_TABSELECTED = 1925;
inline constexpr int GX_WM_TABDBLCLK = 1926;

class CGXTabBeam : public QWidget
{
public:
    explicit CGXTabBeam(QWidget* parent = nullptr);
    ~CGXTabBeam() override;

    // Inserts a tab before index (-1 appends); the first tab becomes current.
    int InsertTab(int index, const std::wstring& label);
    bool DeleteTab(int index);
    int GetCount() const { return static_cast<int>(m_labels.size()); }
    int GetCurSel() const { return m_current; }
    void SetCurSel(int index);
    std::wstring GetTabLabel(int index) const;
    void SetTabLabel(int index, const std::wstring& label);
    // Moves a tab to another place (the current tab stays current).
    bool MoveTab(int from, int to);

    // Scrolling: the first tab shown.
    int GetFirstTab() const { return m_first; }
    void SetFirstTab(int index);
    // Scrolls so that the tab is shown.
    void EnsureVisible(int index);

    // The tab under a point (-1 for none) and a tab's rectangle (empty when
    // scrolled away).
    int TabAt(const QPoint& point) const;
    QRect GetTabRect(int index) const;
    // The scroll arrows' width.
    static constexpr int kArrowsWidth = 32;

    // Reports to the parent (a tab window) or, without one, to the handler.
    void Notify(int message, int wParam, int lParam);
    void SetNotifyHandler(std::function<void(int, int, int)> handler) { m_handler = std::move(handler); }

protected:
    // The two drawing steps of a tab: its shape, then its label.
    virtual void DrawTab(QPainter& painter, int index, const QRect& rect, bool current);
    virtual void DrawTabLabel(QPainter& painter, int index, const QRect& rect, bool current);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int TabWidth(int index) const;

    std::vector<std::wstring> m_labels;
    int m_current = -1;
    int m_first = 0;
    std::function<void(int, int, int)> m_handler;
};
}
