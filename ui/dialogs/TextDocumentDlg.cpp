#include "ui/dialogs/TextDocumentDlg.h"

#include <vector>

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "foundation/FileUtility.h"
#include "platform/gui/QtText.h"

CTextDocumentDlg::CTextDocumentDlg(const std::wstring& title, QWidget* parent)
    : gui::CDialog(0, parent), m_text(new QPlainTextEdit(this))
{
    setWindowTitle(gui::ToQString(title));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { EndDialog(gui::IDCANCEL); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    resize(720, 520);
}

bool CTextDocumentDlg::Load(const std::wstring& path)
{
    std::vector<uint8_t> bytes;
    if (!kx::file::ReadFileToVector(path, kMaxBytes, bytes))
        return false;
    m_text->setPlainText(QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<qsizetype>(bytes.size())));
    return true;
}

std::wstring CTextDocumentDlg::GetText() const { return gui::FromQString(m_text->toPlainText()); }

bool ShowTextDocument(const std::wstring& path, const std::wstring& title, QWidget* parent)
{
    CTextDocumentDlg viewer(title, parent);
    if (!viewer.Load(path))
        return false;
    viewer.DoModal();
    return true;
}
