#pragma once
// What trading objects ask of the trading grid window that shows them,
// beyond the grid engine itself: the sheet it shows (whose live links hear
// changed cells), the last row and column in view, the modified flag of its
// workbook, and the request to recalculate its formula sheet (message
// 11049, of which at most one waits in the window's queue; a waiting request
// for a full recalculation stays one when a partial request joins it).

#include "platform/gridmodel/GXRange.h"

class CGridSheet;

class ITradingGridWindow
{
public:
    virtual ~ITradingGridWindow() = default;

    // The sheet shown, or null.
    virtual CGridSheet* GetSheet() const = 0;
    // The last row and column inside the scrolled area in view.
    virtual gridmodel::ROWCOL GetLastVisibleRow() const = 0;
    virtual gridmodel::ROWCOL GetLastVisibleCol() const = 0;
    virtual bool IsDocumentModified() const = 0;
    virtual void SetDocumentModified(bool modified) = 0;
    // Queues message 11049 unless one is queued; full joins the queued one.
    virtual void PostRecalcSheet(bool full) = 0;
    // Whether values other programs send for linked cells are entered into
    // the cells as pasted text is, through each cell's control (the cells
    // stand for more than their text, as the fields of an order do), rather
    // than stored as the cells' plain text.
    virtual bool EntersLinkedValues() const { return false; }
};
