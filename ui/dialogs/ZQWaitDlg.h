#pragma once
// A modeless "please wait" window with a message, a caption and an icon,
// shown while long work runs on the window thread.

#include <string>

#include <QIcon>

#include "platform/gui/Dialog.h"

class CZQWaitDlg : public gui::CDialog
{
public:
    // The template of the server-action wait, and its texts.
    static constexpr uint32_t kServerActionsTemplate = 10115;
    static constexpr uint32_t kServerActionsIcon = 128;

    CZQWaitDlg(std::wstring message, std::wstring caption, uint32_t iconId,
               uint32_t templateId = kServerActionsTemplate);
    CZQWaitDlg(std::wstring message, std::wstring caption, QIcon icon, uint32_t templateId = kServerActionsTemplate);
    ~CZQWaitDlg() override;

    // Stores the message and shows it when the window exists.
    void SetMessage(const std::wstring& message);
    const std::wstring& GetMessage() const { return m_message; }

    static constexpr int kMessageId = 11022;
    static constexpr int kIconId = 10124;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(gui::CDataExchange& dx) override;

private:
    std::wstring m_message;
    std::wstring m_caption;
    QIcon m_icon;
};

// A string of the current resource package by id; empty when none has it.
std::wstring LoadStringResource(uint32_t id);
