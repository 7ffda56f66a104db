#pragma once
// The framework's print setup dialog: the printer the program prints on (an
// installed printer, or PDF files, whose name the print dialog asks for),
// the paper size and the orientation. It changes the printer it is given
// only when accepted. Where the printed cells sit on the paper (margins,
// headers, page order) is the page setup of each grid.

#include <cstdint>
#include <string>
#include <vector>

#include <QPageSize>

#include "platform/gui/Dialog.h"

class QPrinter;

namespace gui
{
class CPrintSetupDialog : public CDialog
{
public:
    static constexpr uint32_t kTemplate = 30310;
    static constexpr int kPrinter = 30311;
    static constexpr int kPaper = 30312;
    static constexpr int kPortrait = 30313;
    static constexpr int kLandscape = 30314;
    // The printer entry that prints to PDF files.
    static constexpr const wchar_t* kPdfFile = L"PDF file";

    explicit CPrintSetupDialog(QPrinter& printer, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;

private:
    QPrinter& m_printer;
    // The installed printers, then PDF files.
    std::vector<std::wstring> m_printers;
    std::vector<QPageSize::PageSizeId> m_papers;
    int m_portrait = 1;
    int m_landscape = 0;
};
}
