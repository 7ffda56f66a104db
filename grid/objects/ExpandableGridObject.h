#pragma once
// A grid object whose rows below its first can be shown and hidden by a
// double click or a pane's collapse message (an expandable
// instrument-details object in a pane of a split price sheet).

class IExpandableGridObject
{
public:
    virtual ~IExpandableGridObject() = default;
    virtual bool IsExpandable() const = 0;
};
