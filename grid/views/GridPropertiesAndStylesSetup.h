#pragma once
// The steps that give a grid window the program's look and behaviour: its
// formula support, parameter object, cell controls, standard style, the
// shape of a new grid and its formula engine. A trading grid view runs the
// first four when its window is made (parameter object first) and the last
// two on its initial update.

namespace gui
{
class CGXGridView;
}

class CGridPropertiesAndStylesSetup
{
public:
    virtual ~CGridPropertiesAndStylesSetup() = default;

    // formulaMode 1 makes the grid's cells formula data.
    virtual void InitFormulaSupport(gui::CGXGridView& grid, int formulaMode) = 0;
    virtual void CreateParam(gui::CGXGridView& grid) = 0;
    virtual void RegisterControls(gui::CGXGridView& grid) = 0;
    virtual void SetupStandardStyle(gui::CGXGridView& grid) = 0;
    virtual void InitGridShape(gui::CGXGridView& grid) = 0;
    virtual void InitFormulaEngine(gui::CGXGridView& grid) = 0;
};
