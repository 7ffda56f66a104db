#include "app/shell/ZentryToolbarsManager.h"

#include <algorithm>
#include <set>
#include <string>

#include <QAction>
#include <QToolBar>
#include <QToolButton>

#include "platform/gui/DocView.h"
#include "platform/gui/ReBar.h"
#include "platform/gui/Resources.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/ToolsOptionsManager.h"
#include "app/shell/HoverStyleBar.h"
#include "ui/controls/TrueColourToolbar.h"

namespace
{
constexpr gui::COLORREF kMaskColour = 0xC0C0C0;

QAction* FindButton(QToolBar& bar, uint32_t command)
{
    for (QAction* action : bar.actions())
        if (gui::CommandOf(action) == command)
            return action;
    return nullptr;
}

std::wstring Key(const wchar_t* format, int index) { return format + std::to_wstring(index); }
}

bool HideToolbarButton(QToolBar& bar, uint32_t command)
{
    QAction* button = FindButton(bar, command);
    if (!button)
        return false;
    button->setVisible(false);
    return true;
}

std::unique_ptr<CZentryToolbarsManager> CMfcBasedZentryToolbarsManager::CMyFactory::Create()
{
    return std::make_unique<CMfcBasedZentryToolbarsManager>();
}

CMfcBasedZentryToolbarsManager::CMfcBasedZentryToolbarsManager(CGeneralSettings* settings) : m_settings(settings) {}

// The bars are children of the frame's rebar and go with the frame.
CMfcBasedZentryToolbarsManager::~CMfcBasedZentryToolbarsManager() = default;

bool CMfcBasedZentryToolbarsManager::CreateToolbar(CTrueColourToolbar*& bar, uint32_t resourceId, bool listStyle)
{
    bar = new CTrueColourToolbar(false, m_rebar);
    bar->setObjectName(QStringLiteral("Toolbar%1").arg(resourceId));
    bar->setMovable(false);
    bar->setFloatable(false);
    if (!bar->LoadToolBarResource(resourceId, kMaskColour))
        return false;
    if (m_frame)
        m_frame->RunCommandsOf(*bar);
    // List style: the buttons' texts beside their pictures.
    if (listStyle)
    {
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        for (QToolButton* button : bar->findChildren<QToolButton*>())
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return true;
}

bool CMfcBasedZentryToolbarsManager::Create(gui::CFrameWnd& frame)
{
    CGeneralSettings& settings =
        m_settings ? *m_settings : CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings();
    m_frame = &frame;
    // The rebar sits at the top of the frame, in a strip of its own.
    auto* strip = new QToolBar(&frame);
    strip->setObjectName(QStringLiteral("ReBar%1").arg(kRebarId));
    strip->setMovable(false);
    strip->setFloatable(false);
    m_rebar = new gui::CReBar(strip);
    strip->addWidget(m_rebar);
    frame.addToolBar(Qt::TopToolBarArea, strip);

    if (!CreateToolbar(m_standard1, 128, false) || !AddDefaultBand(m_standard1))
        return false;
    if (!CreateToolbar(m_standard2, 84, false) || !AddDefaultBand(m_standard2))
        return false;
    for (auto [bar, id, all, me] : {std::tuple{&m_withdraw, 112u, "Withdraw All", "Withdraw Me"},
                                    std::tuple{&m_delete, 164u, "Delete All", "Delete Me"}})
    {
        if (!CreateToolbar(*bar, id, true))
            return false;
        const auto actions = (*bar)->actions();
        if (actions.size() > 0)
            actions[0]->setText(QString::fromLatin1(all));
        if (actions.size() > 2)
            actions[2]->setText(QString::fromLatin1(me));
        // Every button of the bar as large as its first with its text.
        const auto buttons = (*bar)->findChildren<QToolButton*>();
        for (QToolButton* button : buttons)
        {
            button->setMinimumSize(0, 0);
            button->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        if (QWidget* first = actions.isEmpty() ? nullptr : (*bar)->widgetForAction(actions[0]))
        {
            const QSize size = first->sizeHint();
            for (QToolButton* button : buttons)
                button->setFixedSize(size);
        }
        if (!AddDefaultBand(*bar))
            return false;
    }
    if (!CreateToolbar(m_energy, 2024, false))
        return false;
    if (!settings.GetEnableEnergyFeatures())
    {
        HideToolbarButton(*m_energy, 32936);
        HideToolbarButton(*m_energy, 32930);
    }
    if (!settings.GetEnableDeprecatedFeatures())
        HideToolbarButton(*m_energy, 32935);
    if (!AddDefaultBand(m_energy))
        return false;
    m_hover = new CHoverStyleBar;
    if (!m_hover->Create(gui::RECT{0, 0, 5, 23}, m_rebar, kHoverBarId) || !AddDefaultBand(m_hover))
        return false;
    // The band list: the order the persisted indexes refer to.
    m_bandList = {m_standard1, m_withdraw, m_standard2, m_hover, m_energy, m_delete};
    return true;
}

QToolBar* CMfcBasedZentryToolbarsManager::GetToolbar(int kind) const
{
    switch (kind)
    {
    case kStandard1: return m_standard1;
    case kStandard2: return m_standard2;
    case kWithdraw: return m_withdraw;
    case kEnergy: return m_energy;
    case kDelete: return m_delete;
    default: return nullptr;
    }
}

bool CMfcBasedZentryToolbarsManager::AddDefaultBand(QWidget* bar)
{
    gui::REBARBANDINFOW band;
    band.fMask = gui::RBBIM_STYLE | gui::RBBIM_CHILDSIZE;
    band.fStyle = kDefaultBandStyle;
    band.cxMinChild = static_cast<uint32_t>(CurrentWidth(bar));
    band.cyMinChild = static_cast<uint32_t>(bar->sizeHint().height());
    return m_rebar->InsertBand(-1, band, bar);
}

int CMfcBasedZentryToolbarsManager::CurrentWidth(QWidget* bar) const
{
    if (auto* toolbar = qobject_cast<QToolBar*>(bar))
        return toolbar->sizeHint().width();
    return bar->width();
}

void CMfcBasedZentryToolbarsManager::Save(CPersistableDetails& details)
{
    if (!m_rebar)
        return;
    const QRect rect(m_rebar->mapToGlobal(QPoint(0, 0)), m_rebar->size());
    const int32_t placement[4] = {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    uint8_t bytes[16];
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + b] = static_cast<uint8_t>(static_cast<uint32_t>(placement[i]) >> (8 * b));
    details.SetBinary(L"RebarPlacement", bytes, sizeof bytes);
    const int count = m_rebar->GetBandCount();
    details.SetInt32(L"BandCount", count);
    for (int i = 0; i < count; ++i)
    {
        gui::REBARBANDINFOW info;
        info.fMask = kSavedBandMask;
        m_rebar->GetBandInfo(i, info);
        const auto record = info.ToBytes();
        details.SetBinary(Key(L"Toolbar", i), record.data(), record.size());
        const auto it = std::find(m_bandList.begin(), m_bandList.end(), m_rebar->GetBandChild(i));
        details.SetInt32(Key(L"ToolbarIndex", i), it == m_bandList.end() ? 0 : static_cast<int32_t>(it - m_bandList.begin()));
    }
}

void CMfcBasedZentryToolbarsManager::Load(const CPersistableDetails& details)
{
    if (!m_rebar)
        return;
    while (m_rebar->GetBandCount() > 0)
        m_rebar->DeleteBand(0);
    std::set<size_t> placed;
    std::set<size_t> hidden;

    std::vector<uint8_t> bytes;
    if (details.GetBytes(L"BandCount", bytes))
    {
        int32_t count = 0;
        if (bytes.size() == 4)
            count = static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24);
        // A band for each bar at most, each bar in one band.
        count = std::min<int32_t>(count, static_cast<int32_t>(m_bandList.size()));
        bool fellBack = false;
        for (int32_t i = 0; i < count; ++i)
        {
            if (!details.GetBytes(Key(L"ToolbarIndex", i), bytes))
                continue;
            uint32_t index = 0;
            if (bytes.size() == 4)
                index = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
            gui::REBARBANDINFOW record;
            if (!details.GetBytes(Key(L"Toolbar", i), bytes) || !record.FromBytes(bytes) ||
                index >= m_bandList.size() || placed.count(index))
                continue;
            QWidget* bar = m_bandList[index];
            if (!fellBack && record.cxMinChild == static_cast<uint32_t>(CurrentWidth(bar)))
                m_rebar->InsertBand(i, record, bar);
            else
            {
                AddDefaultBand(bar);
                fellBack = true;
            }
            placed.insert(index);
            if (record.fStyle & gui::RBBS_HIDDEN)
                hidden.insert(index);
        }
    }
    for (size_t index = 0; index < m_bandList.size(); ++index)
        if (!placed.count(index))
        {
            AddDefaultBand(m_bandList[index]);
            hidden.insert(index);
        }
    for (size_t index : hidden)
        ShowBar(m_bandList[index], false);
}

bool CMfcBasedZentryToolbarsManager::IsBarVisible(int kind) const
{
    if (kind == kHover)
        return m_hover && !m_hover->isHidden();
    QToolBar* bar = GetToolbar(kind);
    return bar && !bar->isHidden();
}

void CMfcBasedZentryToolbarsManager::ToggleBar(int kind)
{
    if (kind == kHover)
    {
        if (!m_rebar || !m_hover)
            return;
        for (int i = m_rebar->GetBandCount() - 1; i >= 0; --i)
            if (m_rebar->GetBandChild(i) == m_hover)
            {
                m_rebar->ShowBand(i, m_hover->isHidden());
                return;
            }
        return;
    }
    if (QToolBar* bar = GetToolbar(kind))
        ShowBar(bar, bar->isHidden());
}

void CMfcBasedZentryToolbarsManager::ShowBar(QWidget* bar, bool show)
{
    // A bar in a band is shown or hidden with its band, so that the band's
    // style, which the saved layout keeps, says whether the bar is shown.
    for (int i = m_rebar ? m_rebar->GetBandCount() - 1 : -1; i >= 0; --i)
        if (m_rebar->GetBandChild(i) == bar)
        {
            m_rebar->ShowBand(i, show);
            return;
        }
    bar->setVisible(show);
}

void CMfcBasedZentryToolbarsManager::CheckButton(int kind, unsigned command, bool pressed)
{
    QToolBar* bar = GetToolbar(kind);
    QAction* button = bar ? FindButton(*bar, command) : nullptr;
    if (!button)
        return;
    button->setCheckable(true);
    button->setChecked(pressed);
}

int CMfcBasedZentryToolbarsManager::HideAllBands()
{
    if (!m_rebar)
        return 0;
    for (int i = 0; i < m_rebar->GetBandCount(); ++i)
        m_rebar->ShowBand(i, false);
    return m_rebar->GetBandCount();
}

bool CMfcBasedZentryToolbarsManager::AreAllBandsHidden() const
{
    if (!m_rebar)
        return true;
    for (int i = 0; i < m_rebar->GetBandCount(); ++i)
        if (QWidget* child = m_rebar->GetBandChild(i); child && !child->isHidden())
            return false;
    return true;
}
