#include "app/accounts/ZQMsgBox.h"

#include <algorithm>

#include <QCursor>
#include <QFontMetrics>
#include <QShortcut>
#include <QStandardItemModel>

#include "platform/gui/ModalLoops.h"
#include "platform/gui/QtWindow.h"
#include "platform/gui/Resources.h"
#include "ui/controls/LogFontQt.h"

platform::LOGFONTW CZQMsgBox::DefaultListFont()
{
    platform::LOGFONTW font;
    font.lfHeight = -14;
    font.lfWeight = 700;
    font.lfClipPrecision = 2;
    font.lfQuality = 3;
    font.lfPitchAndFamily = 34;
    platform::SetFaceName(font, L"Arial");
    return font;
}

CZQMsgBox::CZQMsgBox(QWidget* parent)
    : gui::CDialog(kTemplateId, parent), CTopLevelAndFlashWindowDlgBase(this), m_parent(parent),
      m_fontRecord(DefaultListFont())
{
}

CZQMsgBox::~CZQMsgBox()
{
    if (IsWindowCreated())
        DestroyWindow();
}

bool CZQMsgBox::CreateBox()
{
    return IsWindowCreated() || Create(m_parent);
}

bool CZQMsgBox::OnInitDialog()
{
    SubclassDlgItem(kDetailsId, m_details);
    gui::CDialog::OnInitDialog();
    m_details.AddColumn(L"Details");
    m_details.SetExtendedStyle(m_details.GetExtendedStyle() | gui::LVS_EX_FULLROWSELECT);
    m_details.setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_details.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&m_details, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& at) { OnListRightClick(m_details.viewport()->mapToGlobal(at)); });
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    QObject::connect(copy, &QShortcut::activated, this, [this] { OnCommand(kCopyCommand, gui::BN_CLICKED); });
    SetListFont(m_fontRecord);
    const QIcon icon = gui::LoadIconResource(kSmallIconId);
    m_hasSmallIcon = !icon.isNull();
    if (m_hasSmallIcon)
        setWindowIcon(icon);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    AddSystemMenuItem(true);
    PlaceList();
    return true;
}

void CZQMsgBox::DoDataExchange(gui::CDataExchange& dx)
{
    gui::CDialog::DoDataExchange(dx);
}

bool CZQMsgBox::SetListFont(const platform::LOGFONTW& font)
{
    m_fontRecord = font;
    if (!IsWindowCreated() || !GetDlgItem(kDetailsId))
        return false;
    m_details.setFont(QFontFromLogFont(m_fontRecord));
    m_details.viewport()->update();
    return true;
}

int CZQMsgBox::MeasureText(const std::wstring& text) const
{
    return QFontMetrics(m_details.font()).horizontalAdvance(QString::fromStdWString(text));
}

void CZQMsgBox::AddMessage(const std::wstring& text)
{
    int widest = 0;
    int last = -1;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find(L'\n', start);
        const std::wstring line = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        last = m_details.InsertItem(m_details.GetItemCount(), line);
        widest = std::max(widest, MeasureText(line));
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    FitWidth(widest);
    if (last >= 0)
        m_details.scrollTo(m_details.Model()->index(last, 0));
    ActivateBox();
}

void CZQMsgBox::FitWidth(int textWidth)
{
    m_details.SetColumnWidth(0, gui::LVSCW_AUTOSIZE);
    if (!m_growToFit)
        return;
    const int x = m_details.geometry().left();
    const int wanted = textWidth + 2 * x + 35;
    if (wanted > width())
        resize(wanted, height());
}

void CZQMsgBox::FitWidthToItems()
{
    int widest = 0;
    for (int row = 0; row < m_details.GetItemCount(); ++row)
        widest = std::max(widest, MeasureText(m_details.GetItemText(row, 0)));
    FitWidth(widest);
}

void CZQMsgBox::ShowBox()
{
    show();
    raise();
}

void CZQMsgBox::ActivateBox()
{
    if (!m_activate)
        return;
    if (isMinimized())
        showNormal();
    show();
    ForceForegroundWindow(this);
}

platform::Menu CZQMsgBox::BuildContextMenu() const
{
    platform::Menu menu;
    platform::MenuItem copy;
    copy.id = kCopyCommand;
    copy.text = L"Copy\tCtrl+C";
    copy.grayed = m_details.GetSelectedCount() == 0;
    menu.AppendItem(std::move(copy));
    return menu;
}

void RunPopupMenuCommand(gui::CDialog& dialog, const platform::Menu& menu, const QPoint& at)
{
    platform::IMenuPlatform* menus = platform::GetMenuPlatform();
    if (!menus)
        return;
    const int command =
        menus->TrackPopupMenu(menu, platform::TPM_RETURNCMD, at.x(), at.y(), gui::WindowOf(&dialog), nullptr);
    if (command != 0)
        dialog.SendCommand(command, gui::BN_CLICKED);
}

void CZQMsgBox::OnListRightClick(const QPoint& at)
{
    RunPopupMenuCommand(*this, BuildContextMenu(), at);
}

bool CZQMsgBox::CopySelection()
{
    return m_details.GetSelectedCount() > 0 && m_details.CopyToClipboard(true);
}

bool CZQMsgBox::OnCommand(int id, int code)
{
    if (id == static_cast<int>(kCopyCommand))
    {
        CopySelection();
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}

void CZQMsgBox::OnCancel()
{
    m_details.DeleteAllItems();
    hide();
}

void CZQMsgBox::OnDestroy()
{
    if (m_hasSmallIcon)
        setWindowIcon(QIcon());
    m_hasSmallIcon = false;
}

void CZQMsgBox::PlaceList()
{
    if (!IsWindowCreated() || !GetDlgItem(kDetailsId))
        return;
    m_details.SetColumnWidth(0, gui::LVSCW_AUTOSIZE);
    m_details.setGeometry(2, 2, std::max(0, width() - 4), std::max(0, height() - 4));
}

void CZQMsgBox::resizeEvent(QResizeEvent* event)
{
    gui::CDialog::resizeEvent(event);
    PlaceList();
}
