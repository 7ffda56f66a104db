#pragma once
// A modeless progress window with a bar, one line of text and a cancel flag.
// It has no message loop of its own: its owner works on the same thread and
// the window repaints at each step. Once cancelled, every operation refuses
// work.

#include <cstdint>
#include <string>

#include "platform/gui/Dialog.h"

class QProgressBar;

class CProgressDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 24005;
    static constexpr int kProgressId = 25011;
    static constexpr int kTextId = 25012;

    explicit CProgressDlg(QWidget* parent = nullptr, bool showCancel = false);
    ~CProgressDlg() override;

    // Makes and shows the window; false when lower is not below upper or
    // after Cancel.
    bool Start(QWidget* parent, int lower, int upper, const std::wstring& caption, const std::wstring& text);
    bool SetPos(int position);
    bool SetRange(int position, int lower, int upper);
    bool Step(const std::wstring& text);
    bool SetText(const std::wstring& text);

    bool IsCancelled() const { return m_cancelled; }
    int GetPos() const { return m_position; }
    const std::wstring& GetText() const { return m_text; }

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    void ShowText(const std::wstring& text);
    void Repaint();

    QProgressBar* m_bar = nullptr;
    bool m_cancelled = false;
    bool m_showCancel;
    int m_lower = 0;
    int m_upper = 0;
    int m_position = 0;
    std::wstring m_text;
    std::wstring m_caption;
};
