#pragma once
// A resizable dialog listing several error texts, one row each, under an
// introduction ("One error returned: ", "2 errors returned: " unless the
// caller gives one), with an optional question answered Yes or No. Without a
// question it is a notice with a lone "OK". A text too wide for the list
// widens the dialog on both sides, within the largest window size, and keeps
// it on the desktop.

#include <string>
#include <vector>

#include "platform/gui/ListCtrl.h"
#include "ui/layout/ResizingDialog.h"

class CMultiError : public CResizingDialog
{
public:
    static constexpr uint32_t kTemplate = 10139;
    static constexpr int kListId = 11065;
    static constexpr int kNoId = 11066;
    static constexpr int kYesId = 11067;
    static constexpr int kIntroductionId = 11068;
    static constexpr int kQuestionId = 11069;
    static constexpr int IDYES = 6;
    static constexpr int IDNO = 7;

    // sort: 1 ascending, 2 descending, anything else the given order. The
    // errors are the caller's and must outlive the dialog.
    CMultiError(std::wstring title, std::wstring introduction, std::wstring question, int sort,
                const std::vector<std::wstring>& errors, QWidget* parent = nullptr);
    CMultiError(std::wstring title, int sort, const std::vector<std::wstring>& errors, QWidget* parent = nullptr);
    CMultiError(std::wstring title, std::wstring introduction, int sort, const std::vector<std::wstring>& errors,
                QWidget* parent = nullptr);

    gui::CListCtrl& GetList() { return m_list; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    // Enter answers Yes, Escape No.
    void OnOK() override { EndDialog(IDYES); }
    void OnCancel() override { EndDialog(IDNO); }
    void resizeEvent(QResizeEvent* event) override;

private:
    void Widen();

    const std::vector<std::wstring>& m_errors;
    std::wstring m_title;
    std::wstring m_introduction;
    std::wstring m_question;
    gui::CListCtrl m_list;
    int m_sort;
};
