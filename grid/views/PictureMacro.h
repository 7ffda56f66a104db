#pragma once
// What a picture object needs of the workbook's macros: a macro found by
// name, run when its picture is clicked in trading mode, that hears of the
// picture's life events; and the chooser the properties dialog offers. The
// macro layer fills these in at start-up; whether a macro that came with a
// workbook may run at all is the macro layer's own question to the user.

#include <cstdint>
#include <memory>
#include <string>

class QWidget;
namespace gridmodel
{
class CGXGridCore;
}

// The events a picture object sends its macro.
enum class PictureMacroEvent : int32_t
{
    styleApplied = 0,
    placed = 1,
    removed = 2,
    refresh = 3,
    erased = 4,
};

class IPictureMacro
{
public:
    virtual ~IPictureMacro() = default;
    virtual std::wstring GetName() const = 0;
    // Runs the macro for the picture at the cell (column, row from 1).
    virtual void Run(gridmodel::CGXGridCore& grid, int32_t column, int32_t row) = 0;
    virtual void NotifyGridEvent(gridmodel::CGXGridCore& grid, int32_t column, int32_t row,
                                 PictureMacroEvent event) = 0;
};

class IPictureMacroCollection
{
public:
    virtual ~IPictureMacroCollection() = default;
    // Null when no macro has the name (or the name is empty).
    virtual std::shared_ptr<IPictureMacro> FindMacro(const std::wstring& name) const = 0;
    // Lets the user choose a macro, starting from macro (may be null); false
    // when cancelled, macro unchanged.
    virtual bool ChooseMacro(QWidget* parent, std::shared_ptr<IPictureMacro>& macro) = 0;
};
