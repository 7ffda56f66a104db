#include "grid/views/ZentryPropertySheet.h"

void CZentryPropertySheet::AddOwnedPage(std::shared_ptr<CZentryPropertyPage> page)
{
    if (!page)
        return;
    AddPage(page.get());
    m_ownedPages.push_back(std::move(page));
}

void CZentryPropertySheet::ExchangeStyle(bool save)
{
    gui::CGXStyleSheet::ExchangeStyle(save);
    for (const auto& page : m_ownedPages)
    {
        if (save)
            page->ApplyToStyle(GetStyle());
        else
            page->InitFromStyle(GetStyle());
    }
}
