#pragma once
// The up-down control: two arrow buttons that step a position within a range
// and write it into a buddy edit as a whole number. A step starts from the
// number the buddy shows (from the stored position when it shows none),
// stays within the range and sends the buddy its new text, so the buddy's
// own change handling judges it.

#include <QWidget>

class QToolButton;

namespace gui
{
class CSpinButtonCtrl : public QWidget
{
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

protected:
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
