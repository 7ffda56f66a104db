#include "settings/ToolsOptionsDialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

#include "platform/windowing/Prompter.h"
#include "settings/AppearancePropertyPage.h"
#include "settings/ConnectionsPropertyPage.h"
#include "settings/CountdownPropertyPage.h"
#include "settings/GeneralOptionPropertyPage.h"
#include "settings/PriceColourPropertyPage.h"
#include "settings/PriceColourSettings.h"
#include "settings/SoundOptionPropertyPage.h"

namespace
{
// The failure message as a posted event: the requested OCO value rides
// along.
class COcoFailedEvent : public QEvent
{
public:
    explicit COcoFailedEvent(bool enabled) : QEvent(Type()), m_enabled(enabled) {}
    static QEvent::Type Type()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    bool Enabled() const noexcept { return m_enabled; }

private:
    bool m_enabled;
};
}

class CToolsOptionsDialog::CGeneralOptionsFacade : public DialogFacade
{
public:
    using DialogFacade::DialogFacade;
    bool IsModified() const override { return m_page.IsGeneralModified(); }
    void Apply() override { m_page.ApplyGeneral(); }
};

class CToolsOptionsDialog::CCalsOptionsFacade : public DialogFacade
{
public:
    using DialogFacade::DialogFacade;
    bool IsModified() const override { return m_page.IsCalsModified(); }
    void Apply() override { m_page.ApplyCals(); }
};

class CToolsOptionsDialog::COCOPricesFacade : public DialogFacade
{
public:
    using DialogFacade::DialogFacade;
    bool IsModified() const override { return m_page.IsOcoModified(); }
    void Apply() override { m_page.ApplyOco(); }
};

namespace
{
std::map<int32_t, CToolsOptionsDialog::PageFactory>& PageMakers()
{
    static std::map<int32_t, CToolsOptionsDialog::PageFactory> factories;
    return factories;
}

// The installed page of a kind, else an empty page of the template.
std::unique_ptr<COptionPropertyPage> MakeLayerPage(int32_t kind, uint32_t templateId, CToolsOptionsManager& options)
{
    std::unique_ptr<COptionPropertyPage> page;
    const auto found = PageMakers().find(kind);
    if (found != PageMakers().end() && found->second)
        page = found->second(options);
    return page ? std::move(page) : std::make_unique<COptionPropertyPage>(templateId);
}
}

void CToolsOptionsDialog::SetPageFactory(int32_t kind, PageFactory factory)
{
    PageMakers()[kind] = std::move(factory);
}

CToolsOptionsDialog::CToolsOptionsDialog(CToolsOptionsManager& options, QWidget* parent, bool countdownOnly,
                                         const CEnvironment& environment)
    : gui::CPropertySheet(kCaption, parent), m_options(options)
{
    SetTabMode();
    CGeneralSettings& general = options.GetGeneralSettings();
    m_general = std::make_unique<CGeneralOptionPropertyPage>(general, this, environment.recentFiles,
                                                             environment.docManager);
    m_connections = std::make_unique<CConnectionsPropertyPage>(general);
    m_priceColour = std::make_unique<CPriceColourPropertyPage>(options.GetPriceColourSettings());
    m_appearance = std::make_unique<CAppearancePropertyPage>(options.GetAppearanceSettings());
    m_chat = MakeLayerPage(CToolsOptionsManager::Chat, kChatPageTemplate, options);
    m_dealConfirm = MakeLayerPage(CToolsOptionsManager::DealConfirmation, kDealConfirmPageTemplate, options);
    m_sounds = std::make_unique<Zentry::Sounds::CSoundOptionPropertyPage>(Zentry::Sounds::GetSoundSettings());
    m_countdown = std::make_unique<CCountdownPropertyPage>(options.GetCountdownSettings(), m_connections.get());

    if (countdownOnly)
    {
        AddOptionPage(CToolsOptionsManager::Countdown, m_countdown.get());
        return;
    }
    AddOptionPage(CToolsOptionsManager::General, m_general.get());
    AddOptionPage(CToolsOptionsManager::Connections, m_connections.get());
    AddOptionPage(CToolsOptionsManager::PriceColours, m_priceColour.get());
    AddOptionPage(CToolsOptionsManager::Appearance, m_appearance.get());
    AddOptionPage(CToolsOptionsManager::Chat, m_chat.get());
    AddOptionPage(CToolsOptionsManager::DealConfirmation, m_dealConfirm.get());
    AddOptionPage(CToolsOptionsManager::Sounds, m_sounds.get());
}

CToolsOptionsDialog::~CToolsOptionsDialog()
{
    m_pageMap.clear();
    m_countdown.reset();
    m_connections.reset();
    m_dealConfirm.reset();
    m_sounds.reset();
    m_chat.reset();
    m_appearance.reset();
    m_general.reset();
    m_priceColour.reset();
}

void CToolsOptionsDialog::AddOptionPage(int32_t pageId, COptionPropertyPage* page)
{
    if (m_pageMap.count(pageId))
        return;
    page->SetOptionsManager(&m_options);
    AddPage(page);
    m_pageMap[pageId] = m_pagesAdded++;
}

int CToolsOptionsDialog::GetPageIndex(int32_t pageId) const
{
    const auto found = m_pageMap.find(pageId);
    return found == m_pageMap.end() ? 0 : found->second;
}

COptionPropertyPage* CToolsOptionsDialog::PageOfKind(int32_t kind) const
{
    switch (kind)
    {
    case CToolsOptionsManager::PriceColours: return m_priceColour.get();
    case CToolsOptionsManager::Connections: return m_connections.get();
    case CToolsOptionsManager::Appearance: return m_appearance.get();
    case CToolsOptionsManager::Chat: return m_chat.get();
    case CToolsOptionsManager::DealConfirmation: return m_dealConfirm.get();
    case CToolsOptionsManager::Countdown: return m_countdown.get();
    case CToolsOptionsManager::Sounds: return m_sounds.get();
    default: return nullptr;
    }
}

bool CToolsOptionsDialog::ApplyPageIfModified(int32_t kind)
{
    std::unique_ptr<DialogFacade> facade;
    switch (kind)
    {
    case CToolsOptionsManager::General: facade = std::make_unique<CGeneralOptionsFacade>(*m_general); break;
    case CToolsOptionsManager::CalsOptions: facade = std::make_unique<CCalsOptionsFacade>(*m_general); break;
    case CToolsOptionsManager::OcoPrices: facade = std::make_unique<COCOPricesFacade>(*m_general); break;
    default: break;
    }
    if (facade)
    {
        if (!facade->IsModified())
            return false;
        facade->Apply();
        return true;
    }
    COptionPropertyPage* page = PageOfKind(kind);
    if (!page || !page->IsModified())
        return false;
    page->Commit();
    return true;
}

void CToolsOptionsDialog::SelectPage(int32_t kind) { SetActivePage(GetPageIndex(kind)); }

void CToolsOptionsDialog::SetFocus()
{
    activateWindow();
    raise();
}

void CToolsOptionsDialog::RunModal(int32_t startKind)
{
    m_startKind = startKind;
    DoModal();
}

bool CToolsOptionsDialog::OnInitDialog()
{
    SetActivePage(GetPageIndex(m_startKind));
    return true;
}

void CToolsOptionsDialog::HoldWindow(bool hold)
{
    const int32_t count = hold ? ++m_requests : --m_requests;
    setEnabled(count == 0);
    // A pending OK or Cancel ends the sheet from the queue, after the
    // failure messages the requests posted before they ended.
    if (count == 0)
        QMetaObject::invokeMethod(this, [this] { EndPendingModal(); }, Qt::QueuedConnection);
}

void CToolsOptionsDialog::PostMessage(uint32_t message, uintptr_t wParam, intptr_t)
{
    if (message == CAsyncUserSettings::kFailedMessage)
        QCoreApplication::postEvent(this, new COcoFailedEvent(wParam != 0));
}

bool CToolsOptionsDialog::event(QEvent* event)
{
    if (event->type() == COcoFailedEvent::Type())
    {
        OnOcoFailed(static_cast<COcoFailedEvent*>(event)->Enabled());
        return true;
    }
    return gui::CPropertySheet::event(event);
}

void CToolsOptionsDialog::OnOcoFailed(bool enabled)
{
    // One batch of failures gives one box: the failures already waiting go
    // before the box opens, as its own loop would deliver them otherwise.
    QCoreApplication::removePostedEvents(this, COcoFailedEvent::Type());
    const std::wstring text = std::wstring(L"OCO prices were not ") + (enabled ? L"enabled" : L"disabled") +
                              L" on at least one of your accounts.";
    if (m_general->IsWindowCreated())
        m_general->SetOcoIndeterminate();
    platform::MessageBox(text, platform::GetApplicationTitle(), platform::MB_OK | platform::MB_ICONERROR, this);
}

void InstallToolsOptionsDialog(CToolsOptionsManager& options, const CToolsOptionsDialog::CEnvironment& environment)
{
    options.SetDialogFactory([&options, environment](void* parent, bool countdownOnly) {
        return std::unique_ptr<CToolsOptionsManager::IOptionsDialog>(
            new CToolsOptionsDialog(options, static_cast<QWidget*>(parent), countdownOnly, environment));
    });
}
