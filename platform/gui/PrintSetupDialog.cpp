#include "platform/gui/PrintSetupDialog.h"

#include <algorithm>

#include <QComboBox>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/gui/QtText.h"

namespace gui
{
namespace
{
constexpr QPageSize::PageSizeId kPapers[] = {QPageSize::A3,     QPageSize::A4,     QPageSize::A5,
                                             QPageSize::B5,     QPageSize::Letter, QPageSize::Legal,
                                             QPageSize::Executive, QPageSize::Tabloid};
}

CPrintSetupDialog::CPrintSetupDialog(QPrinter& printer, QWidget* parent)
    : CDialog(kTemplate, parent), m_printer(printer), m_papers(std::begin(kPapers), std::end(kPapers))
{
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        m_printers.push_back(FromQString(name));
    m_printers.emplace_back(kPdfFile);
    const QPageSize::PageSizeId paper = printer.pageLayout().pageSize().id();
    if (paper != QPageSize::Custom && std::find(m_papers.begin(), m_papers.end(), paper) == m_papers.end())
        m_papers.push_back(paper);
    m_landscape = printer.pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
    m_portrait = 1 - m_landscape;
}

bool CPrintSetupDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* printers = qobject_cast<QComboBox*>(GetDlgItem(kPrinter)))
    {
        const bool pdf = m_printer.outputFormat() == QPrinter::PdfFormat;
        const std::wstring current = pdf ? std::wstring(kPdfFile) : FromQString(m_printer.printerName());
        for (const std::wstring& name : m_printers)
            printers->addItem(ToQString(name));
        const auto at = std::find(m_printers.begin(), m_printers.end(), current);
        printers->setCurrentIndex(at == m_printers.end() ? 0 : static_cast<int>(at - m_printers.begin()));
    }
    if (auto* papers = qobject_cast<QComboBox*>(GetDlgItem(kPaper)))
    {
        const QPageSize::PageSizeId current = m_printer.pageLayout().pageSize().id();
        for (const QPageSize::PageSizeId paper : m_papers)
            papers->addItem(QPageSize(paper).name());
        const auto at = std::find(m_papers.begin(), m_papers.end(), current);
        papers->setCurrentIndex(at == m_papers.end() ? -1 : static_cast<int>(at - m_papers.begin()));
    }
    return true;
}

void CPrintSetupDialog::DoDataExchange(CDataExchange& dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Check(dx, kPortrait, m_portrait);
    DDX_Check(dx, kLandscape, m_landscape);
}

void CPrintSetupDialog::OnOK()
{
    if (!UpdateData(true))
        return;
    if (auto* printers = qobject_cast<QComboBox*>(GetDlgItem(kPrinter)); printers && printers->currentIndex() >= 0)
    {
        const std::wstring& name = m_printers[static_cast<size_t>(printers->currentIndex())];
        if (name == kPdfFile)
            m_printer.setOutputFormat(QPrinter::PdfFormat);
        else
        {
            m_printer.setOutputFormat(QPrinter::NativeFormat);
            m_printer.setPrinterName(ToQString(name));
        }
    }
    if (auto* papers = qobject_cast<QComboBox*>(GetDlgItem(kPaper)); papers && papers->currentIndex() >= 0)
        m_printer.setPageSize(QPageSize(m_papers[static_cast<size_t>(papers->currentIndex())]));
    m_printer.setPageOrientation(m_landscape == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    EndDialog(IDOK);
}
}
