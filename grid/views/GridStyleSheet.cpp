#include "grid/views/GridStyleSheet.h"

#include "grid/views/ZentryBordersPropertyPage.h"
#include "grid/views/ZentryColourPropertyPage.h"
#include "grid/views/ZentryFontPropertyPage.h"

void CGridStyleSheet::CreatePages()
{
    AddOwnedPage(std::make_shared<CZentryFontPropertyPage>());
    AddOwnedPage(std::make_shared<CZentryColourPropertyPage>());
    AddOwnedPage(std::make_shared<CZentryBordersPropertyPage>());
    // The kit's pages in their order; the merged-cells, floating-cells and
    // user-attribute pages join between format and based-on once the kit
    // offers them.
    AddKitPage(pageAlignment);
    AddKitPage(pageFormat);
    AddKitPage(pageControl);
    AddKitPage(pageBaseStyle);
}
