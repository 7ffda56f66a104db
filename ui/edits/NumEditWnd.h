#pragma once
// The window of a number edit that a keypad or an owner drives through the
// number-edit operations (the decimal edit and the treasury price edit).

#include "ui/edits/EditColour.h"
#include "ui/edits/NumEdit.h"

class CNumEditWnd : public CEditColour
{
public:
    using CEditColour::CEditColour;

    virtual CNumEdit& GetNumEdit() = 0;
    const CNumEdit& GetNumEdit() const { return const_cast<CNumEditWnd*>(this)->GetNumEdit(); }
};
