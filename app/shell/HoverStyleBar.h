#pragma once
// The hover bar of a workbook frame's toolbars, in the last band of its
// rebar. The cell-style items it offers belong to the workbook's sheets,
// which add them.

#include "ui/hover/HoverBar.h"

class CHoverStyleBar : public CHoverBar
{
};
