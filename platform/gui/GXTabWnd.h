#pragma once
// The grid kit's tab window: panes stacked one above the other (one shown),
// the tab beam along the bottom edge beside the horizontal scroll bar, and a
// vertical scroll bar at the right; both scroll bars are shared by the panes
// and follow the shown one. The beam's width is kept in pixels and in
// hundredths of a pixel (the pixels derive from the hundredths), with a gap
// between beam and scroll bar. A label editor opens over a tab to rename it.

#include <memory>
#include <string>
#include <vector>

#include <QWidget>

class QLineEdit;
class QScrollBar;
class QStackedWidget;

namespace gui
{
class CGXTabBeam;

class CGXTabWnd : public QWidget
{
public:
    // The beam made is the given one (a derived beam) or the kit's.
    explicit CGXTabWnd(QWidget* parent = nullptr, CGXTabBeam* beam = nullptr);
    ~CGXTabWnd() override;

    // Adds a pane (owned by the window) with its tab.
    int AttachWnd(QWidget* pane, const std::wstring& label);
    // Takes a pane and its tab out (the pane is given back to the caller).
    QWidget* DetachWnd(int index);
    // Moves the pane and its tab to another place; the current pane stays
    // current. False when either place lies outside the tabs.
    bool MoveTab(int from, int to);
    int GetPaneCount() const;
    QWidget* GetPane(int index) const;
    QWidget* GetActivePane() const;
    // Shows the pane of the tab and makes it current.
    void SwitchTab(int index);

    CGXTabBeam& GetBeam() const { return *m_beam; }
    QScrollBar* GetHorizontalBar() const { return m_hbar; }
    QScrollBar* GetVerticalBar() const { return m_vbar; }

    int GetBeamWidth() const { return m_beamWidth; }
    int GetBeamWidthHundredths() const { return m_beamHundredths; }
    void SetBeamWidth(int pixels);
    int GetGap() const { return m_gap; }
    void SetGap(int gap) { m_gap = gap; RecalcLayout(); }

    // The label editor over the tab, with the tab's label; null while none.
    bool BeginEditLabel(int index);
    QLineEdit* GetLabelEditor() const { return m_labelEditor; }
    // Ends the edit: the end-of-edit notice decides (store), then the editor
    // closes and, when kept, the tab shows the editor's text.
    void EndEditLabel(bool store);

    // The beam's notices.
    virtual void OnTabSelected(int newTab, int oldTab);
    virtual void OnTabDoubleClicked(int index);
    // The label edit ended with the text; false keeps the old label. The
    // editor's text may be changed here (it is what the tab then shows).
    // Calling KeepLabelEditorOpen from here leaves the editor open with its
    // text instead of closing it.
    virtual bool OnEndEditLabel(int index, std::wstring& text);
    // Dispatches a beam notice to the three above.
    void OnBeamNotice(int message, int wParam, int lParam);

    // Places beam, scroll bars and panes in the client area.
    virtual void RecalcLayout();

protected:
    // Called from OnEndEditLabel: the edit goes on (the label stays).
    void KeepLabelEditorOpen() { m_keepEditor = true; }

    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The client width the layout was last made for (0 to lay out again).
    int m_lastClientWidth = 0;
    int m_beamWidth = 200;
    int m_beamHundredths = 20000;
    int m_gap = 4;

private:
    void FollowPane(QWidget* pane);

    QStackedWidget* m_stack;
    CGXTabBeam* m_beam;
    QScrollBar* m_hbar;
    QScrollBar* m_vbar;
    QLineEdit* m_labelEditor = nullptr;
    int m_editIndex = -1;
    // Set while the end-of-edit notice runs (a message box it shows takes
    // the focus from the editor) and when the notice keeps the editor open.
    bool m_endingEdit = false;
    bool m_keepEditor = false;
    std::vector<QMetaObject::Connection> m_follow;
};
}
