#include "ui/dialogs/KXAboutBox.h"

#include <algorithm>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "foundation/FileVersionValue.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/Resources.h"
#include "platform/gui/WinApp.h"
#include "ui/lists/KXListCtrl.h"
#include "ui/dialogs/KXSystemInfoDlg.h"
#include "ui/dialogs/TextDocumentDlg.h"

namespace
{
constexpr int kStaticIds[6] = {CKXAboutBox::kDescriptionId, CKXAboutBox::kVersionId, CKXAboutBox::kLegalId,
                               CKXAboutBox::kInfoIds[0],   CKXAboutBox::kInfoIds[1], CKXAboutBox::kInfoIds[2]};

std::wstring& DocumentName()
{
    static std::wstring name = L"ReadMe.txt";
    return name;
}
}

CKXAboutBox::CKXAboutBox(const std::wstring& documentFolder, QWidget* parent)
    : gui::CDialog(kTemplate, parent),
      m_link(documentFolder + DocumentName(),
             L"Third party Licence Agreement not found!\nPlease contact your system administrator.")
{
    ReadVersionTexts();
    // A desktop without a program for text files still shows the document.
    m_link.SetFallback(
        [this](const std::wstring& target) { return ShowTextDocument(target, L"Third party Licence Agreement", this); });
}

CKXAboutBox::CKXAboutBox(QWidget* parent) : gui::CDialog(kTemplate, parent) { ReadVersionTexts(); }

const std::wstring& CKXAboutBox::GetDocumentName() { return DocumentName(); }

void CKXAboutBox::SetDocumentName(const std::wstring& name) { DocumentName() = name; }

void CKXAboutBox::ReadVersionTexts()
{
    std::wstring value;
    m_title = L"About " + GetFileVersionValue(value, L"ProductName");
    m_description = GetFileVersionValue(value, L"FileDescription");
    m_version = L"Version " + GetFileVersionValue(value, L"FileVersion");
    m_legal = GetFileVersionValue(value, L"LegalCopyright");
    std::wstring brand;
    const auto package = platform::GetResourcePackage();
    m_branded = package && package->LoadString(kBrandString, brand);
    const gui::CWinApp* application = gui::CWinApp::Get();
    const QWidget* main = application ? application->GetMainWnd() : nullptr;
    m_icon = main ? main->windowIcon() : QIcon();
}

bool CKXAboutBox::SetTitle(const std::wstring& text)
{
    m_title = text;
    return true;
}

bool CKXAboutBox::SetDescription(const std::wstring& text)
{
    m_description = text;
    return true;
}

bool CKXAboutBox::SetVersionText(const std::wstring& text)
{
    m_version = text;
    return true;
}

bool CKXAboutBox::SetLegalText(const std::wstring& text)
{
    m_legal = text;
    return true;
}

bool CKXAboutBox::SetInfoText(int id, const std::wstring& text)
{
    if (std::find(std::begin(kInfoIds), std::end(kInfoIds), id) == std::end(kInfoIds))
        return false;
    m_infoTexts.erase(id);
    return m_infoTexts.emplace(id, text).second;
}

bool CKXAboutBox::SetIcon(uint32_t iconId)
{
    if (iconId == 0)
    {
        m_icon = QIcon();
        return true;
    }
    const QIcon icon = gui::LoadIconResource(iconId);
    if (icon.isNull())
        return false;
    m_icon = icon;
    return true;
}

void CKXAboutBox::DoDataExchange(gui::CDataExchange& dx)
{
    if (!m_subclassed)
    {
        for (size_t i = 0; i < m_statics.size(); ++i)
            SubclassDlgItem(kStaticIds[i], m_statics[i]);
        SubclassDlgItem(kLinkId, m_link);
        m_subclassed = true;
    }
    gui::DDX_Text(dx, kDescriptionId, m_description);
    gui::DDX_Text(dx, kVersionId, m_version);
    gui::DDX_Text(dx, kLegalId, m_legal);
}

bool CKXAboutBox::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    SetWindowText(m_title);
    if (!m_icon.isNull())
        setWindowIcon(m_icon);
    if (!m_link.HasTarget())
        m_link.hide();
    for (const auto& [id, text] : m_infoTexts)
        SetDlgItemTextChecked(this, id, text);

    // Centred on the owner, or on the desktop without one.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QRect area;
    if (owner)
        area = owner->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
    return true;
}

bool CKXAboutBox::OnCommand(int id, int code)
{
    if (id == kSystemInfoId && code == gui::BN_CLICKED)
    {
        CKXSystemInfoDlg information(this);
        information.DoModal();
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}

bool CKXAboutBox::PaintBackground(QPainter& painter)
{
    if (!m_branded)
    {
        painter.fillRect(rect(), palette().brush(QPalette::Window));
        return true;
    }
    painter.fillRect(rect(), Qt::white);
    painter.fillRect(QRect(0, 0, width(), 6), QColor(255, 99, 0));
    painter.fillRect(QRect(0, 0, 107, height()), QColor(33, 66, 140));
    return true;
}

void CKXAboutBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintBackground(painter);
}
