#include "features/chat/MsgDetailDlg.h"

#include "features/chat/ChatSettings.h"
#include "platform/gui/QtText.h"
#include "platform/gui/Resources.h"
#include "platform/gui/ShellOpen.h"
#include "platform/windowing/Prompter.h"
#include "ui/controls/LogFontQt.h"

#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QTextBrowser>
#include <QUrl>

#include <algorithm>

namespace
{
// The schemes a click may open.
bool IsOpenableChatLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("mailto"));
}
}

namespace nsChat
{
CMsgDetailDlg::CMsgDetailDlg(const CChatSettings& settings, std::unique_ptr<CChatMessage> message, QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_body(new QTextBrowser(this)), m_message(std::move(message)),
      m_settings(settings)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
}

CMsgDetailDlg::~CMsgDetailDlg()
{
    m_fields.DeleteAllItems();
}

QString CMsgDetailDlg::LinkedText(const std::wstring& text)
{
    // Anything that looks like an address becomes a link, whatever its
    // scheme: what a click may open is decided when it is clicked.
    static const QRegularExpression address(QStringLiteral(R"(\b([A-Za-z][A-Za-z0-9+.\-]*:[^\s<>"]+|www\.[^\s<>"]+))"));
    const QString plain = gui::ToQString(text);
    QString html;
    qsizetype at = 0;
    auto matches = address.globalMatch(plain);
    while (matches.hasNext())
    {
        const QRegularExpressionMatch match = matches.next();
        html += plain.mid(at, match.capturedStart() - at).toHtmlEscaped();
        QString target = match.captured(1);
        const QString shown = target;
        if (target.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
            target = QStringLiteral("http://") + target;
        html += QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), shown.toHtmlEscaped());
        at = match.capturedEnd();
    }
    html += plain.mid(at).toHtmlEscaped();
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    html.replace(QStringLiteral("\n"), QStringLiteral("<br>"));
    return html;
}

bool CMsgDetailDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    SubclassDlgItem(kFieldsId, m_fields);
    SubclassDlgItem(kBodyId, *m_body);
    setWindowIcon(gui::LoadIconResource(266));
    setMinimumSize(300, 250);
    const std::vector<std::wstring>& names = m_message->GetAttributeNames();
    for (const std::wstring& name : names)
    {
        if (!m_message->IsXml() && name == L"Message")
            continue;
        std::wstring value;
        m_message->GetAttribute(name, value);
        const int row = m_fields.InsertItem(gui::LVIF_TEXT, 0, name + L":", 0, 0, -1, 0, L"Field", gui::LVCFMT_LEFT, 80);
        m_fields.SetItemInColumn(row, gui::LVIF_TEXT, value, -1, 0, 0, 0, L"Value", gui::LVCFMT_LEFT, 80);
    }
    m_fields.AutoSizeColumns();
    platform::LOGFONTW font;
    m_settings.GetLogFont(font);
    m_body->setFont(QFontFromLogFont(font));
    m_body->setOpenLinks(false);
    m_body->setOpenExternalLinks(false);
    m_body->setHtml(LinkedText(m_message->GetBodyText()));
    QObject::connect(m_body, &QTextBrowser::anchorClicked, this,
                     [this](const QUrl& url) { OnLinkClicked(gui::FromQString(url.toString())); });
    Layout();
    return true;
}

bool CMsgDetailDlg::OnCommand(int id, int code)
{
    if (id == kCloseId && code == gui::BN_CLICKED)
    {
        DestroyWindow();
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}

bool CMsgDetailDlg::OnLinkClicked(const std::wstring& address)
{
    const QUrl url(gui::ToQString(address), QUrl::StrictMode);
    if (!IsOpenableChatLink(url))
        return false;
    const std::wstring exact = gui::FromQString(url.toString(QUrl::FullyEncoded));
    if (platform::MessageBox(L"Open this address?\n\n" + exact, L"Open Link",
                             platform::MB_YESNO | platform::MB_ICONQUESTION, this) != platform::IDYES)
        return false;
    return gui::ShellOpen(exact) > 32;
}

void CMsgDetailDlg::Layout()
{
    const QRect client = rect();
    QWidget* close = GetDlgItem(kCloseId);
    const int buttonHeight = close ? close->height() : 0;
    if (close)
        close->move(client.width() - close->width() - 5, client.height() - buttonHeight - 5);
    const int rowHeight = m_fields.fontMetrics().height() + 6;
    int listHeight = std::max(m_fields.header()->sizeHint().height(), rowHeight) + 2 * m_fields.frameWidth() + 2;
    for (int row = 0; row < m_fields.GetItemCount(); ++row)
        listHeight += std::max(m_fields.sizeHintForRow(row), rowHeight);
    listHeight = std::min(listHeight, client.height() / 2);
    m_fields.setGeometry(5, 5, client.width() - 10, listHeight);
    const int bodyTop = 5 + listHeight + 5;
    m_body->setGeometry(5, bodyTop, client.width() - 10, std::max(0, client.height() - bodyTop - buttonHeight - 10));
}

void CMsgDetailDlg::resizeEvent(QResizeEvent* event)
{
    gui::CDialog::resizeEvent(event);
    Layout();
}
}
