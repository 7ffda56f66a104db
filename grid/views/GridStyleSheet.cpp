#include "grid/views/GridStyleSheet.h"

#include "grid/views/ZentryBordersPropertyPage.h"
#include "grid/views/ZentryColourPropertyPage.h"
#include "grid/views/ZentryFontPropertyPage.h"

void CGridStyleSheet::CreatePages()
{
    AddOwnedPage(std::make_shared<CZentryFontPropertyPage>());
    AddOwnedPage(std::make_shared<CZentryColourPropertyPage>());
    AddOwnedPage(std::make_shared<CZentryBordersPropertyPage>());
    // Then the kit's own pages, as the grid's modes and styles map call for.
    gui::CGXStyleSheet::CreatePages();
}
