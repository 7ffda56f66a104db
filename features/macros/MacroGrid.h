#pragma once
// What a macro needs of the grid it runs on: the rows and columns with their
// hidden state and the user attributes of their base styles, the document's
// modified flag, the redraw lock, the window, the picture object covering a
// cell, and the splitter view above a pane. The grid views fill it in; the
// steps touch the grid through nothing else.
//
// Window thread only.

#include <cstdint>

namespace ZqMacro
{
// A picture object that shows whether the rows or columns its macro toggles
// are hidden.
class IMacroPicture
{
public:
    virtual ~IMacroPicture() = default;
    virtual void SetState(bool hidden) = 0;
};

class IMacroGrid
{
public:
    virtual ~IMacroGrid() = default;

    // Rows (rows true) or columns; index 0 is the header.
    virtual int32_t GetCount(bool rows) const = 0;
    virtual bool IsHidden(bool rows, int32_t index) const = 0;
    // Hides or shows one row or column, redrawn by invalidation.
    virtual void SetHidden(bool rows, int32_t index, bool hide) = 0;
    // Whether the row or column has a base style of its own.
    virtual bool HasBaseStyle(bool rows, int32_t index) const = 0;
    // A user attribute of the base style; false when the style or the
    // attribute is missing.
    virtual bool GetUserAttribute(bool rows, int32_t index, int32_t id, int32_t& value) const = 0;
    // Sets it, making the base style when there is none.
    virtual void SetUserAttribute(bool rows, int32_t index, int32_t id, int32_t value) = 0;

    // The modified flag of the document the grid shows (false and ignored
    // without a document).
    virtual bool GetDocumentModified() const = 0;
    virtual void SetDocumentModified(bool modified) = 0;

    // The grid's redraw lock, and a redraw of the whole grid.
    virtual bool IsLockUpdate() const = 0;
    virtual void SetLockUpdate(bool locked) = 0;
    virtual void Redraw() = 0;

    // The grid's window and its top-level parent (windows of the GUI layer).
    virtual void* GetWindow() const = 0;
    virtual void* GetTopLevelParent() const = 0;

    // The picture object of the grid's sheet covering the cell; null when
    // the grid shows no sheet or the object there is no picture.
    virtual IMacroPicture* FindPicture(int32_t row, int32_t column) = 0;
    // When the grid is a pane of a splitter sheet, posts the message (with
    // wParam, and the grid view as lParam) to the splitter view and answers
    // true; otherwise false.
    virtual bool PostToSplitterView(uint32_t message, uintptr_t wParam) = 0;
};
}
