#pragma once
// The editor of a room window's filter: a nested dialog inside the room
// window that learns the attributes of the messages the window keeps and
// tells its listener whenever the filter changed. Its state is kept with the
// room window's under "ChatFilter"'s derived names.

#include "settings/PersistableObject.h"
#include "ui/dialogs/NestedDlg.h"

namespace nsChat
{
class CChatMessage;

class CChatFilterGUI : public CNestedDlg, public IPersistableObject
{
public:
    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnFilterChanged() = 0;
    };

    explicit CChatFilterGUI(uint32_t templateId) : CNestedDlg(templateId) {}

    std::wstring GetPersistName() const override { return L"ChatFilter"; }
    void SetListener(IListener* listener) noexcept { m_listener = listener; }
    // A message the window now holds, and one it no longer holds (after it
    // was added).
    virtual void AddMessageAttributes(const CChatMessage& message) = 0;
    virtual void RemoveMessageAttributes(const CChatMessage& message) = 0;
    // The window holds no message any more.
    virtual void ForgetMessageAttributes() = 0;

protected:
    void NotifyFilterChanged()
    {
        if (m_listener)
            m_listener->OnFilterChanged();
    }

private:
    IListener* m_listener = nullptr;
};
}
