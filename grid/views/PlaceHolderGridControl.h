#pragma once
// The control of a scroll-bar strip's cells after the first.

#include "grid/views/ScrollBarGridControl.h"

class CPlaceHolderGridControl : public CScrollStripControl
{
public:
    static constexpr uint32_t kId = 126;
    CPlaceHolderGridControl() : CScrollStripControl(kId) {}
};
