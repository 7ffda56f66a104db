#pragma once
// The program's cell format sheet over the grid kit's style sheet: the pages
// a derived sheet adds (in tab order, owned by the sheet) are filled from the
// edited style after the kit's own pages and write into it after them.

#include <memory>
#include <string>
#include <vector>

#include "grid/views/ZentryPropertyPage.h"
#include "platform/gui/GXStyleSheet.h"

class CZentryPropertySheet : public gui::CGXStyleSheet
{
public:
    CZentryPropertySheet(const std::wstring& caption, const gridmodel::CGXGridParam* param,
                         QWidget* parent = nullptr)
        : gui::CGXStyleSheet(caption, param, parent)
    {
    }

    // Adds the page to the sheet and to the pages it exchanges.
    void AddOwnedPage(std::shared_ptr<CZentryPropertyPage> page);
    const std::vector<std::shared_ptr<CZentryPropertyPage>>& GetOwnedPages() const { return m_ownedPages; }

protected:
    // Every derived sheet adds its pages here.
    void CreatePages() override = 0;
    void ExchangeStyle(bool save) override;

private:
    std::vector<std::shared_ptr<CZentryPropertyPage>> m_ownedPages;
};
