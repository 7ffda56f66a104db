#pragma once
// What the program's own cell controls ask of the workbook grid view they
// sit in besides its sheet: whether its workbook is in design mode (objects
// placed, moved and formatted) or in trading mode (cells route to the
// trading objects).

class IDesignModeGridWindow
{
public:
    virtual ~IDesignModeGridWindow() = default;
    virtual bool IsDesignMode() const = 0;
};
