#pragma once
// The sheet that edits a cell style of a grid: the program's font, colour and
// border pages in front of the grid kit's pages.

#include "grid/views/ZentryPropertySheet.h"

class CGridStyleSheet : public CZentryPropertySheet
{
public:
    CGridStyleSheet(const std::wstring& caption, const gridmodel::CGXGridParam* param, QWidget* parent = nullptr)
        : CZentryPropertySheet(caption, param, parent)
    {
    }

protected:
    void CreatePages() override;
};
