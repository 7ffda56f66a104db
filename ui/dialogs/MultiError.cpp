#include "ui/dialogs/MultiError.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>

#include "platform/gui/QtText.h"
#include "platform/windowing/Window.h"
#include "ui/lists/KXListCtrl.h"

CMultiError::CMultiError(std::wstring title, std::wstring introduction, std::wstring question, int sort,
                         const std::vector<std::wstring>& errors, QWidget* parent)
    : CResizingDialog(kTemplate, parent), m_errors(errors), m_title(std::move(title)),
      m_introduction(std::move(introduction)), m_question(std::move(question)), m_sort(sort)
{
}

CMultiError::CMultiError(std::wstring title, int sort, const std::vector<std::wstring>& errors, QWidget* parent)
    : CMultiError(std::move(title), L"", L"", sort, errors, parent)
{
}

CMultiError::CMultiError(std::wstring title, std::wstring introduction, int sort,
                         const std::vector<std::wstring>& errors, QWidget* parent)
    : CMultiError(std::move(title), std::move(introduction), L"", sort, errors, parent)
{
}

bool CMultiError::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    SubclassDlgItem(kListId, m_list);
    SetWindowText(m_title);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | gui::LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, gui::LVCOLUMN{gui::LVCF_TEXT | gui::LVCF_WIDTH, gui::LVCFMT_LEFT,
                                         m_list.contentsRect().width() - 25, L"Errors", 0, 0});
    // A sorted list keeps its rows in order of their text, without regard to case.
    std::vector<std::wstring> rows = m_errors;
    const auto byText = [](const std::wstring& a, const std::wstring& b) {
        return gui::ToQString(a).compare(gui::ToQString(b), Qt::CaseInsensitive) < 0;
    };
    if (m_sort == 1)
        std::stable_sort(rows.begin(), rows.end(), byText);
    else if (m_sort == 2)
        std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) { return byText(b, a); });
    int row = 0;
    for (const std::wstring& error : rows)
        m_list.InsertItem(gui::LVIF_TEXT, row++, error, 0, 0, -1, 0);

    std::wstring introduction = m_introduction;
    if (introduction.empty())
        introduction = m_errors.size() == 1 ? L"One error returned: "
                                            : std::to_wstring(m_errors.size()) + L" errors returned: ";
    SetDlgItemTextChecked(this, kIntroductionId, introduction);
    SetDlgItemTextChecked(this, kQuestionId, m_question);
    if (m_question.empty())
    {
        SetDlgItemTextChecked(this, kYesId, L"OK");
        ShowDlgItem(this, kNoId, false);
    }
    AddResizableControl(kIntroductionId, Stretch, Fixed);
    AddResizableControl(kListId, Stretch, Stretch);
    AddResizableControl(kYesId, m_question.empty() ? Centre : Follow, Follow);
    AddResizableControl(kNoId, Follow, Follow);
    AddResizableControl(kQuestionId, Fixed, Follow);
    m_list.SetColumnWidth(0, gui::LVSCW_AUTOSIZE);
    Widen();
    return true;
}

void CMultiError::Widen()
{
    const int needed = m_list.ApproximateViewRect().cx;
    const int client = m_list.contentsRect().width();
    if (needed <= client)
        return;
    QRect frame = geometry();
    const int largest = platform::GetWindowMetrics().GetMaximumTrackSize().cx;
    const int growth = std::min(needed - client, std::max(largest - frame.width(), 0));
    // Grown evenly on both sides.
    frame.adjust(-growth / 2, 0, growth - growth / 2, 0);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen)
    {
        const QRect desktop = screen->geometry();
        if (frame.left() < desktop.left())
            frame.moveLeft(desktop.left());
        else if (frame.right() > desktop.right())
            frame.moveRight(desktop.right());
    }
    setGeometry(frame);
}

bool CMultiError::OnCommand(int id, int code)
{
    if (code == gui::BN_CLICKED && id == kYesId)
    {
        EndDialog(IDYES);
        return true;
    }
    if (code == gui::BN_CLICKED && id == kNoId)
    {
        EndDialog(IDNO);
        return true;
    }
    return CResizingDialog::OnCommand(id, code);
}

void CMultiError::resizeEvent(QResizeEvent* event)
{
    CResizingDialog::resizeEvent(event);
    if (QWidget* introduction = GetDlgItem(kIntroductionId))
        introduction->update();
}
