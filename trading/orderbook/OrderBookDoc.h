#pragma once
// The document behind the order book window: one grid sheet, which the view
// fills with the order book object. It is never dirty and never asks to be
// saved.

#include "app/shell/ZentryDoc.h"

class CGridSheet;

class COrderBookDoc : public CZentryDoc
{
public:
    COrderBookDoc();
    explicit COrderBookDoc(IWorkbookServices& services);

    // Always clears the flag: nothing of the book is the user's to save.
    void SetModifiedFlag(bool modified = true) override;
    CGridSheet* GetGridSheet() const;
};
