#pragma once
// The dialog of the workbook frame's reorder command: the tab labels in a
// list where several may be selected, and four buttons that move the
// selected labels up or down one place, or to the top or the bottom. The
// frame reads the labels back in their new order after OK.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/Dialog.h"
#include "platform/gui/ListBox.h"

class CTabReorderDialog : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplate = 251;
    static constexpr int kListId = 1769;
    static constexpr int kUpId = 1767;
    static constexpr int kDownId = 1768;
    static constexpr int kTopId = 1770;
    static constexpr int kBottomId = 1771;
    static constexpr uint32_t kUpIcon = 252;
    static constexpr uint32_t kDownIcon = 253;
    static constexpr uint32_t kBottomIcon = 254;
    static constexpr uint32_t kTopIcon = 255;

    enum class EMove
    {
        Up,
        Down,
        Top,
        Bottom,
    };

    CTabReorderDialog(std::vector<std::wstring> labels, QWidget* parent = nullptr);

    // The labels in their current order.
    const std::vector<std::wstring>& GetLabels() const noexcept { return m_labels; }
    gui::CListBox& GetList() noexcept { return m_list; }

    // Moves the selected labels when the move's button is enabled; false
    // when it is not.
    bool Move(EMove move);

    // The labels at the selected indices (ascending) moved within labels.
    static void MoveLabels(std::vector<std::wstring>& labels, const std::vector<int>& selected, EMove move);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnDestroy() override;

private:
    std::vector<int> GetSelectedIndices() const;
    void UpdateButtons();

    std::vector<std::wstring> m_labels;
    gui::CListBox m_list;
};
