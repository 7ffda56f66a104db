#pragma once
// A page of the program's cell format sheets: it fills its values from the
// edited style when the sheet opens and writes them back when it is accepted.

#include <cstdint>

#include "platform/gridmodel/GXStyle.h"
#include "platform/gui/PropertySheet.h"

class CZentryPropertyPage : public gui::CPropertyPage
{
public:
    explicit CZentryPropertyPage(uint32_t templateId) : gui::CPropertyPage(templateId) {}
    virtual void InitFromStyle(const gridmodel::CGXStyle& style) = 0;
    virtual void ApplyToStyle(gridmodel::CGXStyle& style) = 0;
};
