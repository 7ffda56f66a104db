#pragma once
// The grid kit's header and footer dialog: the texts printed above and below
// every page ("$P" stands for the page number) and the number of the first
// page. It edits the properties it is given only when accepted.

#include <cstdint>
#include <string>

#include "platform/gridmodel/GXProperties.h"
#include "platform/gui/Dialog.h"

namespace gui
{
class CGXHeaderFooterDialog : public CDialog
{
public:
    static constexpr uint32_t kTemplate = 30260;
    static constexpr int kHeader = 30261;
    static constexpr int kFooter = 30262;
    static constexpr int kFirstPage = 30263;
    static constexpr int kMaxFirstPage = 9999;

    explicit CGXHeaderFooterDialog(gridmodel::CGXProperties& properties, QWidget* parent = nullptr);

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;

private:
    gridmodel::CGXProperties& m_properties;
    std::wstring m_header;
    std::wstring m_footer;
    int m_firstPage = 1;
};
}
