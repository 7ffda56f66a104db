#include "trading/orderbook/OrderBookDoc.h"

#include "grid/workbook/GridSheet.h"

COrderBookDoc::COrderBookDoc()
{
    OnNewDocument();
    CZentryDoc::SetModifiedFlag(false);
}

COrderBookDoc::COrderBookDoc(IWorkbookServices& services) : CZentryDoc(services)
{
    OnNewDocument();
    CZentryDoc::SetModifiedFlag(false);
}

void COrderBookDoc::SetModifiedFlag(bool) { CZentryDoc::SetModifiedFlag(false); }

CGridSheet* COrderBookDoc::GetGridSheet() const { return dynamic_cast<CGridSheet*>(GetSheets().GetAt(0)); }
