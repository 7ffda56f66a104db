#pragma once
// The separator of the hover bar: an etched vertical line, one pixel of
// shadow and one of highlight, 2 pixels short of the bar's top and bottom,
// with 2 pixels of space on either side.

#include <QWidget>

#include "platform/gui/WinTypes.h"
#include "ui/hover/HoverBarItem.h"

class CHoverSeparator : public QWidget, public CHoverBarItem
{
public:
    CHoverSeparator();

    // A shown child of the parent; false without a parent.
    bool Create(const gui::RECT& rect, QWidget* parent, unsigned id);

    int GetItemWidth() const override { return 2; }
    int GetSpaceBefore() const override { return 2; }
    int GetSpaceAfter() const override { return 2; }
    QWidget* GetItemWnd() override { return this; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
