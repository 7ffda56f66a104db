#pragma once
// The up-down control: two arrow buttons that step a position within a range
// and write it into a buddy edit as a whole number. A step starts from the
// number the buddy shows (from the stored position when it shows none),
// stays within the range and sends the buddy its new text, so the buddy's
// own change handling judges it. Before a step, the control and then its
// parent hear of it (UDN_DELTAPOS: the position and the change); a control
// that answers the notification with a non-zero result keeps its position
// and leaves the buddy alone.

#include <QWidget>

class QToolButton;

namespace gui
{
inline constexpr int UDN_DELTAPOS = -722;

class CSpinButtonCtrl : public QWidget
{
    Q_OBJECT

public:
    explicit CSpinButtonCtrl(QWidget* parent = nullptr);

    // Answers the buddy there was before.
    QWidget* SetBuddy(QWidget* buddy);
    QWidget* GetBuddy() const { return m_buddy; }
    // Either end may be the larger; the up arrow moves towards upper.
    void SetRange32(int lower, int upper);
    void GetRange32(int& lower, int& upper) const;
    // Stores the position (not written to the buddy); answers the former one.
    int SetPos(int position);
    int GetPos() const { return m_position; }
    // What the arrows do: a step up (+1) or down (-1).
    void Step(int direction);

    QSize sizeHint() const override;

signals:
    // The parent's UDN_DELTAPOS.
    void DeltaPos(int position, int delta);

protected:
    // The control's own UDN_DELTAPOS: answers the notification's result (0
    // lets the step go ahead).
    virtual int OnDeltaPos(int /*position*/, int /*delta*/) { return 0; }
    // The left button went up on an arrow.
    virtual void OnLButtonUp() {}

    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_buddy = nullptr;
    int m_lower = 0;
    int m_upper = 100;
    int m_position = 0;
    QToolButton* m_up;
    QToolButton* m_down;
};
}
