#include "platform/gui/GXHeaderFooterDialog.h"

namespace gui
{
CGXHeaderFooterDialog::CGXHeaderFooterDialog(gridmodel::CGXProperties& properties, QWidget* parent)
    : CDialog(kTemplate, parent), m_properties(properties), m_header(properties.GetHeaderText()),
      m_footer(properties.GetFooterText()), m_firstPage(properties.GetFirstPageNumber())
{
}

void CGXHeaderFooterDialog::DoDataExchange(CDataExchange& dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kHeader, m_header);
    DDX_Text(dx, kFooter, m_footer);
    DDX_Text(dx, kFirstPage, m_firstPage);
    DDV_MinMaxInt(dx, kFirstPage, m_firstPage, 0, kMaxFirstPage);
}

void CGXHeaderFooterDialog::OnOK()
{
    if (!UpdateData(true))
        return;
    m_properties.SetHeaderText(m_header);
    m_properties.SetFooterText(m_footer);
    m_properties.SetFirstPageNumber(m_firstPage);
    EndDialog(IDOK);
}
}
