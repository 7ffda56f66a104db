#pragma once
// One message with all its attributes (a field list) and its whole text,
// in a modeless window of its own that deletes itself once closed. Web and
// mail addresses in the text are links; a click opens only an http, https or
// mailto address, after the user confirmed that exact address, with the
// desktop's program for it. No other address and no program named in a
// message is ever started.

#include "features/chat/ChatMessage.h"
#include "platform/gui/Dialog.h"
#include "ui/lists/KXListCtrl.h"

#include <memory>
#include <string>

class QTextBrowser;

namespace nsChat
{
class CChatSettings;

class CMsgDetailDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 147;
    static constexpr int kBodyId = 1329;
    static constexpr int kFieldsId = 1828;
    static constexpr int kCloseId = 1334;

    CMsgDetailDlg(const CChatSettings& settings, std::unique_ptr<CChatMessage> message, QWidget* parent);
    ~CMsgDetailDlg() override;

    // A link of the body was clicked: true when it was opened.
    bool OnLinkClicked(const std::wstring& address);
    // The body as shown: the text with its addresses made links.
    static QString LinkedText(const std::wstring& text);

    CKXListCtrl& GetFields() noexcept { return m_fields; }
    QTextBrowser& GetBody() noexcept { return *m_body; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnCancel() override { DestroyWindow(); }
    void OnOK() override { DestroyWindow(); }
    void PostNcDestroy() override { deleteLater(); }
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();

    QTextBrowser* m_body;
    CKXListCtrl m_fields;
    std::unique_ptr<CChatMessage> m_message;
    const CChatSettings& m_settings;
};
}
