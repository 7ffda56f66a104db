#pragma once
// What a price entry cell asks of the trading object under it (the
// instrument details object, which allows typing prices and quantities
// straight into its cells): whether it allows direct entry at all and for a
// cell, that editing of a cell begins, the typed value to commit, and the
// double-click of an object that takes no typed prices.

#include "platform/gridmodel/GXRange.h"

class CGXPriceEditControl;

class IDirectPriceEntryObject
{
public:
    virtual ~IDirectPriceEntryObject() = default;

    virtual bool AllowsDirectPriceEntry() const = 0;
    virtual bool CanEditCell(gridmodel::ROWCOL row, gridmodel::ROWCOL col) const = 0;
    // Remembers the price the cell shows, for the commit's check.
    virtual void BeginCellEdit(gridmodel::ROWCOL row, gridmodel::ROWCOL col) = 0;
    virtual void CommitCellValue(gridmodel::ROWCOL row, gridmodel::ROWCOL col, double value, bool starAllowed,
                                 bool endsWithStar, CGXPriceEditControl& control) = 0;
    // True when the object handled the double-click.
    virtual bool OnPriceCellDoubleClick(gridmodel::ROWCOL row, gridmodel::ROWCOL col, bool designMode,
                                        CGXPriceEditControl& control) = 0;
};
