#pragma once
// The "Connection status" notice window: it tells the user when a server
// session drops, comes back after an automatic reconnection, could not be
// fully restored, or was ended by an administrator. It listens to the session
// collection and shows itself when there is something to say and the general
// setting "ShowConnectionNotification" is on. Its colours, font,
// bring-to-front and flashing follow the deal-confirmation display settings.
// Window thread only.

#include <cstdint>
#include <set>
#include <string>

#include "app/shell/MwiMarshaller.h"
#include "app/accounts/ZQMsgBox.h"
#include "session/ServerSubscriber.h"
#include "settings/PersistableWindow.h"
#include "settings/ToolsOptionsManager.h"

class CDealConfirmSettings;
class CGeneralSettings;

namespace Zentry::ServerConnection
{
class COrdoCollection;
}

class CConnectionMsgBox : public CZQMsgBox,
                          public CMwiTopLevelPopup,
                          public IPersistableWindow,
                          public Zentry::ServerConnection::COrdoSubscriber,
                          public CToolsOptionsManager::COptionsListener
{
public:
    static constexpr const wchar_t* kPersistName = L"ConnectionMsgBox";
    static constexpr const wchar_t* kOnTopKey = L"OnTop";
    static constexpr int kHiddenControlId = 1681;
    static constexpr int32_t kDealConfirmKind = 7;

    // Registers with the marshaller, the collection and (for kind 7) the
    // tools options; the window is made on demand.
    CConnectionMsgBox(CMwiMarshaller* marshaller, Zentry::ServerConnection::COrdoCollection& collection,
                      CDealConfirmSettings& display, QWidget* parent, CGeneralSettings* general = nullptr);
    ~CConnectionMsgBox() override;

    // Adds "<account>(<server>) has reconnected." or "... has disconnected. "
    // with the general disconnect message.
    void ShowSessionNotice(int32_t connectorId, bool reconnected);
    // Colours and font of the display settings; true.
    bool ApplyAppearance();

    void ShowBox() override;

    // COrdoSubscriber.
    bool OnConnectionProgress(const CComsProgressPackage& progress) override;
    bool OnInternalNotification(Zentry::ServerConnection::COrdoSession& session,
                                const CZentryInternalNotification& notification) override;
    void OnDisconnectCommand(Zentry::ServerConnection::COrdoSession& session) override;

    // COptionsListener.
    void OnOptionsChanged(int32_t kind) override;

    // CMwiTopLevelPopup.
    void OnEnable(bool enable) override { EnableMainWindow(enable); }

    // IPersistableWindow: only the always-on-top state.
    std::wstring GetPersistName() const override { return kPersistName; }
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;

    const std::set<int32_t>& GetReconnecting() const { return m_reconnecting; }
    const std::set<int32_t>& GetConnected() const { return m_connected; }

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;
    void changeEvent(QEvent* event) override;

private:
    bool IsOn() const;
    // "<account>(<server>" for a session of the collection; false otherwise.
    bool DescribeSession(int32_t connectorId, std::wstring& text) const;
    void Notify(const std::wstring& text);

    CDealConfirmSettings& m_display;
    CGeneralSettings& m_general;
    Zentry::ServerConnection::COrdoCollection& m_collection;
    std::set<int32_t> m_reconnecting;
    std::set<int32_t> m_connected;
};
