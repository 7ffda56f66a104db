#include "grid/workbook/TabReorderDialog.h"

#include <algorithm>
#include <utility>

#include <QAbstractButton>

#include "platform/gui/Resources.h"

namespace
{
struct CReorderButton
{
    int id;
    uint32_t icon;
};
constexpr CReorderButton kReorderButtons[] = {
    {CTabReorderDialog::kUpId, CTabReorderDialog::kUpIcon},
    {CTabReorderDialog::kDownId, CTabReorderDialog::kDownIcon},
    {CTabReorderDialog::kTopId, CTabReorderDialog::kTopIcon},
    {CTabReorderDialog::kBottomId, CTabReorderDialog::kBottomIcon},
};
}

CTabReorderDialog::CTabReorderDialog(std::vector<std::wstring> labels, QWidget* parent)
    : gui::CDialog(kTemplate, parent), m_labels(std::move(labels))
{
}

bool CTabReorderDialog::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    SubclassDlgItem(kListId, m_list);
    m_list.SetStyle(gui::LBS_NOTIFY | gui::LBS_EXTENDEDSEL);
    QObject::connect(&m_list, &QListWidget::itemSelectionChanged, &m_list, [this] { UpdateButtons(); });
    for (const CReorderButton& button : kReorderButtons)
        if (auto* widget = qobject_cast<QAbstractButton*>(GetDlgItem(button.id)))
            widget->setIcon(gui::LoadIconResource(button.icon));
    m_list.ResetContent();
    for (const std::wstring& label : m_labels)
        m_list.AddString(label);
    UpdateButtons();
    return true;
}

void CTabReorderDialog::OnDestroy()
{
    for (const CReorderButton& button : kReorderButtons)
        if (auto* widget = qobject_cast<QAbstractButton*>(GetDlgItem(button.id)))
            widget->setIcon(QIcon());
}

bool CTabReorderDialog::OnCommand(int id, int code)
{
    if (code == gui::BN_CLICKED)
        switch (id)
        {
        case kUpId: Move(EMove::Up); return true;
        case kDownId: Move(EMove::Down); return true;
        case kTopId: Move(EMove::Top); return true;
        case kBottomId: Move(EMove::Bottom); return true;
        default: break;
        }
    if (id == kListId && code == gui::LBN_SELCHANGE)
    {
        UpdateButtons();
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}

std::vector<int> CTabReorderDialog::GetSelectedIndices() const
{
    std::vector<int> selected;
    for (int i = 0; i < m_list.GetCount(); ++i)
        if (m_list.GetSel(i))
            selected.push_back(i);
    return selected;
}

void CTabReorderDialog::UpdateButtons()
{
    const std::vector<int> selected = GetSelectedIndices();
    const bool any = !selected.empty();
    const int last = m_list.GetCount() - 1;
    const auto enable = [this](int id, bool on) {
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(on);
    };
    enable(kUpId, any && selected.front() != 0);
    enable(kDownId, any && selected.back() != last);
    enable(kTopId, any);
    enable(kBottomId, any);
}

void CTabReorderDialog::MoveLabels(std::vector<std::wstring>& labels, const std::vector<int>& selected, EMove move)
{
    const int count = static_cast<int>(labels.size());
    switch (move)
    {
    case EMove::Up:
        for (const int index : selected)
            if (index > 0 && index < count)
                std::swap(labels[static_cast<size_t>(index)], labels[static_cast<size_t>(index - 1)]);
        break;
    case EMove::Down:
        for (auto it = selected.rbegin(); it != selected.rend(); ++it)
            if (*it >= 0 && *it + 1 < count)
                std::swap(labels[static_cast<size_t>(*it)], labels[static_cast<size_t>(*it + 1)]);
        break;
    case EMove::Top:
    case EMove::Bottom:
    {
        std::vector<std::wstring> moved;
        std::vector<std::wstring> rest;
        for (int i = 0; i < count; ++i)
        {
            const bool chosen = std::binary_search(selected.begin(), selected.end(), i);
            (chosen ? moved : rest).push_back(std::move(labels[static_cast<size_t>(i)]));
        }
        labels.clear();
        std::vector<std::wstring>& first = move == EMove::Top ? moved : rest;
        std::vector<std::wstring>& second = move == EMove::Top ? rest : moved;
        labels.insert(labels.end(), std::make_move_iterator(first.begin()), std::make_move_iterator(first.end()));
        labels.insert(labels.end(), std::make_move_iterator(second.begin()), std::make_move_iterator(second.end()));
        break;
    }
    }
}

bool CTabReorderDialog::Move(EMove move)
{
    const std::vector<int> selected = GetSelectedIndices();
    const int last = m_list.GetCount() - 1;
    const bool allowed = !selected.empty() && (move != EMove::Up || selected.front() != 0) &&
                         (move != EMove::Down || selected.back() != last);
    if (!allowed)
        return false;
    std::vector<std::wstring> movedLabels;
    for (const int index : selected)
        movedLabels.push_back(m_labels[static_cast<size_t>(index)]);
    MoveLabels(m_labels, selected, move);
    {
        const QSignalBlocker quiet(&m_list);
        m_list.ResetContent();
        for (const std::wstring& label : m_labels)
            m_list.AddString(label);
        m_list.clearSelection();
        // Each moved label is selected again, found by its exact text.
        for (const std::wstring& label : movedLabels)
        {
            const auto found = std::find(m_labels.begin(), m_labels.end(), label);
            m_list.SetSel(static_cast<int>(found - m_labels.begin()), true);
        }
    }
    UpdateButtons();
    return true;
}
