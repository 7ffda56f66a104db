#include "trading/priceentry/DefaultsDlg.h"

#include "packages/EngineInstanceRecord.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/DateTimeCtrl.h"
#include "platform/gui/QtText.h"
#include "platform/windowing/Prompter.h"
#include "session/ComsProgressPackage.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "settings/CountdownPropertyPage.h"
#include "settings/GeneralSettings.h"
#include "settings/ToolsOptionsManager.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "settings/PriceColourSettings.h"
#include "trading/StepMultiple.h"
#include "trading/priceentry/ColouredComboBox.h"
#include "trading/priceentry/PriceStateColour.h"
#include "ui/controls/ColourStatic.h"
#include "ui/edits/DoubleEditWnd.h"
#include "ui/edits/EditColour.h"
#include "ui/edits/WindowsDTRelativeAdaptor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTextEdit>
#include <QTimer>

#include <QColor>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using Zentry::ServerConnection::COrdoSession;

namespace
{
constexpr int32_t kDisableUserDefaultsRight = 23;
constexpr int32_t kManualDealsRight = 19;
constexpr uint32_t kFirmPermission = 0x4;
// The expiry editor's range; the relative editor keeps at most a day less a
// second of it.
constexpr uint32_t kLongestExpirySeconds = 4233599;
constexpr int kDefaultsRows[] = {DefaultsRowQuantity,       DefaultsRowAllOrNone,   DefaultsRowPriceState,
                                 DefaultsRowExpiryType,     DefaultsRowExpiry,      DefaultsRowHiddenQuantity,
                                 DefaultsRowHiddenDelta,    DefaultsRowManualQuantity};
constexpr int kNumberRows[] = {DefaultsRowQuantity, DefaultsRowHiddenQuantity, DefaultsRowHiddenDelta,
                               DefaultsRowManualQuantity};
// Rows carry their label aliases: quantity, all or none, price state,
// expiry type, expiry, hidden quantity, hidden delta.
constexpr std::pair<int, int32_t> kRowAliases[] = {{DefaultsRowQuantity, 14},      {DefaultsRowAllOrNone, 15},
                                                    {DefaultsRowPriceState, 22},    {DefaultsRowExpiryType, 41},
                                                    {DefaultsRowExpiry, 40},        {DefaultsRowHiddenQuantity, 30},
                                                    {DefaultsRowHiddenDelta, 31}};

gui::COLORREF AsColour(uint32_t bgr)
{
    return static_cast<gui::COLORREF>(bgr);
}

}

namespace
{
// The legend's rich text as the text edit shows it: the font table's face,
// the colour table, and in the body \\cfN (colour), \\fsN (half points),
// \\line and plain text; other control words and groups are skipped.
QString LegendRtfToHtml(const std::string& rtf)
{
    QString face;
    std::vector<QString> colours{QStringLiteral("#000000")};
    QString html;
    QString colour = colours[0];
    int halfPoints = 0;
    bool spanOpen = false;
    const auto closeSpan = [&] {
        if (spanOpen)
            html += QStringLiteral("</span>");
        spanOpen = false;
    };
    size_t i = 0;
    while (i < rtf.size())
    {
        const char c = rtf[i];
        if (c == '{')
        {
            ++i;
            // The two tables are read here whole.
            for (const char* table : {"\\fonttbl", "\\colortbl"})
                if (rtf.compare(i, std::strlen(table), table) == 0)
                {
                    const size_t end = rtf.find('}', i);
                    if (end == std::string::npos)
                        return html;
                    std::string body = rtf.substr(i + std::strlen(table), end - i - std::strlen(table));
                    if (table[1] == 'f')
                    {
                        const size_t close = rtf.find("}}", i);
                        const size_t nameStart = body.find(' ');
                        if (nameStart != std::string::npos)
                            face = QString::fromStdString(body.substr(nameStart + 1, body.find(';', nameStart) -
                                                                                          nameStart - 1));
                        i = close == std::string::npos ? rtf.size() : close + 2;
                    }
                    else
                    {
                        int r = 0, g = 0, b = 0;
                        size_t at = 0;
                        while ((at = body.find("\\red", at)) != std::string::npos &&
                               std::sscanf(body.c_str() + at, "\\red%d\\green%d\\blue%d", &r, &g, &b) == 3)
                        {
                            colours.push_back(QColor(r, g, b).name());
                            ++at;
                        }
                        i = end;
                    }
                    break;
                }
            continue;
        }
        if (c == '}')
        {
            ++i;
            continue;
        }
        if (c == '\\')
        {
            size_t j = i + 1;
            while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j])))
                ++j;
            const std::string word = rtf.substr(i + 1, j - i - 1);
            size_t k = j;
            if (k < rtf.size() && (rtf[k] == '-' || std::isdigit(static_cast<unsigned char>(rtf[k]))))
                ++k;
            while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[k])))
                ++k;
            const int number = k > j ? std::atoi(rtf.c_str() + j) : 0;
            if (k < rtf.size() && rtf[k] == ' ')
                ++k;
            if (word == "cf")
                colour = number >= 0 && static_cast<size_t>(number) < colours.size() ? colours[number] : colours[0];
            else if (word == "fs")
                halfPoints = number;
            else if (word == "line")
            {
                closeSpan();
                html += QStringLiteral("<br>");
            }
            i = k;
            continue;
        }
        if (!spanOpen)
        {
            html += QStringLiteral("<span style=\"color:%1").arg(colour);
            if (!face.isEmpty())
                html += QStringLiteral("; font-family:'%1'").arg(face);
            if (halfPoints > 0)
                html += QStringLiteral("; font-size:%1pt").arg(halfPoints / 2.0);
            html += QStringLiteral("\">");
            spanOpen = true;
        }
        const size_t next = rtf.find_first_of("\\{}", i);
        const size_t end = next == std::string::npos ? rtf.size() : next;
        html += QString::fromStdString(rtf.substr(i, end - i)).toHtmlEscaped();
        i = end;
    }
    closeSpan();
    return html;
}
}

std::string BuildDefaultsLegendRtf(const std::string& faceName, int pointSize, bool hasInstruments)
{
    const std::string size = std::to_string(std::abs(pointSize) * 2);
    if (!hasInstruments)
        return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 " + faceName +
               ";}}{\\colortbl ;\\red255\\green0\\blue0;}\\viewkind4\\uc1\\pard\\cf1\\f0\\fs" + size +
               "There aren't any instruments available for the current user.";
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 " + faceName +
           ";}}{\\colortbl ;\\red0\\green0\\blue255;\\red255\\green0\\blue0;\\red0\\green0\\blue0;\\red255\\green165"
           "\\blue0;}\\viewkind4\\uc1\\pard\\cf1\\f0\\fs" +
           size +
           " Default values set at a higher level that are not overridden at the current level appear in "
           "BLUE.\\line\\cf2 Default values specifically set at the current level are displayed in RED.\\line\\cf3 "
           "Application default values appear in BLACK.}";
}

CDefaultsDlg::CDefaultsDlg(Zentry::ServerConnection::COrdoCollection& sessions, QWidget* parent, int32_t serverId,
                           const CInstLocator& locator)
    : CDefaultsDlg(sessions, parent)
{
    m_session = FindSessionByServerId(sessions, CSessionLocator(serverId));
    m_givenLocator = locator;
    m_hasGivenLocator = true;
    if (m_session && !m_session->GetTradingDB().GetInstCollection().HasInstrumentGroupEntry(locator.GetInstrumentId()))
    {
        m_sessions.Unsubscribe(this);
        throw XInstrumentNotInGroup();
    }
}

CDefaultsDlg::CDefaultsDlg(Zentry::ServerConnection::COrdoCollection& sessions, QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_sessions(sessions)
{
    IInstSelectionPane::COptions options;
    options.mode = 0;
    options.accountFilter = -1;
    m_pane = MakeInstSelectionPane(&sessions, options, *this);
    m_sessions.Subscribe(this);
}

CDefaultsDlg::~CDefaultsDlg()
{
    m_sessions.Unsubscribe(this);
}

COrdoSession* CDefaultsDlg::PaneSession() const
{
    if (!m_pane)
        return nullptr;
    const int32_t account = m_pane->GetSelectedAccount();
    return account > 0 ? FindSessionByServerId(m_sessions, CSessionLocator(account)) : nullptr;
}

CDoubleEditWnd* CDefaultsDlg::NumberEdit(int row) const
{
    return dynamic_cast<CDoubleEditWnd*>(GetDlgItem(EditorId(row)));
}

QComboBox* CDefaultsDlg::Combo(int row) const
{
    return dynamic_cast<QComboBox*>(GetDlgItem(EditorId(row)));
}

bool CDefaultsDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    CDefaultsData::Instance().GetAll(m_working);
    m_filling = true;
    for (const int row : kDefaultsRows)
    {
        auto* source = new CEditColour(AsColour(kSourceBackground), 0, this);
        source->setReadOnly(true);
        source->SetReadOnlyBackgroundColour(AsColour(kSourceBackground));
        if (!SubclassDlgItem(SourceId(row), *source))
            delete source;
    }
    for (const int row : kNumberRows)
    {
        const bool delta = row == DefaultsRowHiddenDelta;
        auto* edit = new CDoubleEditWnd(0, 0, 7, delta ? -1e9 : 0, 1e9, this);
        if (!SubclassDlgItem(EditorId(row), *edit))
            delete edit;
    }
    // Labels are black colour statics; the price states are drawn in the
    // user's colours.
    for (const int row : kDefaultsRows)
    {
        auto* label = new CColourStatic(this);
        label->SetTextColour(AsColour(0));
        if (!SubclassDlgItem(LabelId(row), *label))
            delete label;
    }
    {
        auto* states = new CColouredComboBox(this);
        if (!SubclassDlgItem(EditorId(DefaultsRowPriceState), *states))
            delete states;
    }
    if (QComboBox* allOrNone = Combo(DefaultsRowAllOrNone))
        for (int item = 0; item < 3; ++item)
            allOrNone->addItem(gui::ToQString(CDefaultsRows::AllOrNoneText(item)));
    m_expiryTime = new gui::CDateTimeCtrl(this, true);
    if (SubclassDlgItem(kExpiryTime, *m_expiryTime))
    {
        // A duration of up to a day less a second, counted from the midnight
        // of the server's day.
        m_expiryAdaptor = std::make_unique<CWindowsDTRelativeAdaptor>(*m_expiryTime);
        const CSystemTime base = m_session ? m_session->GetTradingDB().GetServerTime() : CSystemTime::Now();
        m_expiryAdaptor->Setup(1, kLongestExpirySeconds,
                               CToolsOptionsManager::Instance(nullptr, nullptr)
                                   .GetGeneralSettings()
                                   .GetPriceExpiryDefaultInsertDuration(),
                               base, true);
    }
    else
    {
        delete m_expiryTime;
        m_expiryTime = nullptr;
    }
    auto* legend = new QTextEdit(this);
    legend->setReadOnly(true);
    legend->setFrameShape(QFrame::NoFrame);
    if (!SubclassDlgItem(kLegend, *legend))
        delete legend;
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { FlushSelectionChange(); });

    // Where the template puts each row's controls, before any row moves.
    for (const int row : kDefaultsRows)
        for (const int id : {LabelId(row), EditorId(row), SourceId(row)})
            if (QWidget* control = GetDlgItem(id))
                m_homeRows[id] = control->y();
    for (const int id : {kExpiryCheck, kExpiryTime})
        if (QWidget* control = GetDlgItem(id))
            m_homeRows[id] = control->y();

    bool anyInstruments = false;
    if (m_pane)
        m_pane->CreateNested(this, GetDlgItem(kPanePlaceholder));
    for (const auto& [id, session] : m_sessions.GetSessions())
    {
        if (!session)
            continue;
        if (session->GetTradingDB().GetPermissions().HasUserRight(kDisableUserDefaultsRight, 2))
        {
            if (m_pane)
                m_pane->RemoveSessionBranch(id);
            continue;
        }
        for (const auto& group : session->GetTradingDB().GetInstCollection().GetInstrumentGroups().GetGroups())
            if (!group.GetMembers().empty())
                anyInstruments = true;
    }
    m_filling = false;
    if (!anyInstruments || !m_pane)
    {
        HideRows();
        ShowLegend(false);
        if (QWidget* ok = GetDlgItem(gui::IDOK))
            ok->setEnabled(false);
        return true;
    }
    if (m_session && m_hasGivenLocator)
        m_pane->ChooseInstrument(m_session->GetConnectorId().Get(), m_givenLocator);
    else if (QWidget* pane = m_pane->GetPaneWindow())
        pane->setFocus();
    if (CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().GetEnableLargeVolumeEntryShortcuts())
        for (const int row : {DefaultsRowQuantity, DefaultsRowHiddenQuantity})
            if (CDoubleEditWnd* edit = NumberEdit(row))
                edit->GetEdit().SetMultiplierKeys(true);
    ShowSelection(false);
    return false;
}

void CDefaultsDlg::OnSelectionChanged(bool)
{
    m_selectionPending = true;
    if (m_timer)
        m_timer->start(kSelectionDelayMs);
}

void CDefaultsDlg::FlushSelectionChange()
{
    if (m_timer)
        m_timer->stop();
    if (!m_selectionPending)
        return;
    m_selectionPending = false;
    ShowSelection(true);
}

CDefaultsRowsContext CDefaultsDlg::MakeContext() const
{
    CDefaultsRowsContext context;
    const CGeneralSettings& general = CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings();
    context.defaultExpirySeconds = general.GetPriceExpiryDefaultInsertDuration();
    const CPriceColourSettings* colours =
        &CToolsOptionsManager::Instance(nullptr, nullptr).GetPriceColourSettings();
    context.stateColour = [colours](uint32_t state) { return PriceStateTextColour(*colours, state); };
    if (!m_session)
        return context;
    const CClientTradingDB& database = m_session->GetTradingDB();
    const CInstLocator locator = m_locator.value_or(CInstLocator());
    const CInstrumentPropertiesTree& tree = database.GetInstrumentProperties().GetOwnTree();
    const InstrumentProperties::CRecord& record = tree.GetRecord(locator);
    context.hasSession = true;
    context.locatorSelected = m_locator.has_value() && locator.GetInstrumentId() != 0;
    context.flags = tree.GetPropertyFlags(locator);
    context.extendedFlags = tree.GetExtendedFlags(locator);
    const uint32_t instrumentId = locator.GetInstrumentId();
    context.alias = [&database, instrumentId](int32_t field) {
        return database.GetAliasForInstrument(instrumentId, field);
    };
    if (const CEngineInstanceRecord* engine =
            database.FindEngineInstance(database.GetInstCollection().GetEngineId(locator)))
        context.engineKind = engine->GetEngineType();
    const uint8_t type = database.GetOwnUserRecord().GetUserType();
    context.brokerUser = type == 1 || type == 5;
    context.firmPermission = database.GetPermissions().HasInstrumentPermission(locator, kFirmPermission);
    context.manualDealRight = database.GetPermissions().HasUserRight(kManualDealsRight, 1);
    context.hasManualBlock = record.UseManualDealQuantities;
    context.quantityDecimals = tree.GetQuantityDisplayFormat(locator).maxDecimals;
    context.priceDecimals = tree.GetPriceDisplayFormat(locator).maxDecimals;
    context.defaultQuantity = tree.GetDefaultQuantity(locator, true).ToDouble();
    context.manualDefaultQuantity = record.ManualDefaultQuantity.ToDouble();
    context.hiddenQuantityValue = tree.GetHiddenQuantityValue(locator).ToDouble();
    return context;
}

void CDefaultsDlg::ShowSelection(bool store)
{
    if (m_session)
    {
        if (m_revertPending)
        {
            // The pane is back on the rows' own selection: the rows keep
            // what the user typed.
            m_revertPending = false;
            return;
        }
        if (CheckRows())
        {
            if (store)
                StoreRows();
        }
        else
            // The pane goes back to the rows' instrument; its change comes
            // back here and clears the mark.
            return;
    }
    m_session = PaneSession();
    if (!m_session)
        return;
    m_locator.reset();
    m_key.reset();
    if (!m_pane->GetSelectedInstrument() && m_pane->GetChosenLocator() == CInstLocator())
        return;
    m_groupSelected = m_pane->GetChosenLocator() == CInstLocator() && m_pane->IsGroupChosen();
    if (m_groupSelected)
    {
        HideRows();
        ShowLegend(true);
        if (QWidget* legend = GetDlgItem(kLegend))
            legend->show();
        return;
    }
    m_locator = m_pane->GetChosenLocator();
    m_key = MakeDefaultsKey(DefaultsAccountOf(*m_session), *m_locator);
    CDefaultValues own;
    FindLevelValues(m_working, *m_key, own);
    // The levels above, most specific first.
    m_inherited.Clear();
    for (CDefaultsKey parent = m_key->ParentLevel(); parent.level >= DefaultsGlobal; parent = parent.ParentLevel())
    {
        FindLevelValues(m_working, parent, m_inherited);
        if (parent.level == DefaultsGlobal)
            break;
    }
    m_rows = std::make_unique<CDefaultsRows>(MakeContext());
    for (const auto& [row, alias] : kRowAliases)
        if (QWidget* label = GetDlgItem(LabelId(row)))
            gui::SetWindowTextOf(label, m_rows->Context().alias(alias));
    // The number edits show the instrument's decimals.
    for (const int row : kNumberRows)
        if (CDoubleEditWnd* edit = NumberEdit(row))
            edit->GetEdit().SetDecimals(0, row == DefaultsRowHiddenDelta ? m_rows->Context().priceDecimals
                                                                          : m_rows->Context().quantityDecimals);
    m_filling = true;
    for (const auto& [row, items] :
         {std::pair{DefaultsRowPriceState, m_rows->PriceStateItems()}, std::pair{DefaultsRowExpiryType, m_rows->ExpiryTypeItems()}})
        if (QComboBox* combo = Combo(row))
        {
            combo->clear();
            auto* coloured = dynamic_cast<CColouredComboBox*>(combo);
            for (const CDefaultsRows::CItem& item : items)
            {
                if (!coloured)
                {
                    combo->addItem(gui::ToQString(item.text), QVariant::fromValue<uint32_t>(item.data));
                    continue;
                }
                const int index = coloured->AddItem(item.text, AsColour(item.colour));
                combo->setItemData(index, QVariant::fromValue<uint32_t>(item.data));
            }
        }
    m_filling = false;
    LayOutRows();
    SetEditors(m_rows->Fill(own));
    ShowLegend(true);
}

void CDefaultsDlg::SetEditors(const CDefaultsEditors& editors)
{
    m_filling = true;
    const std::pair<int, const std::optional<double>*> numbers[] = {
        {DefaultsRowQuantity, &editors.quantity},
        {DefaultsRowHiddenQuantity, &editors.hiddenQuantity},
        {DefaultsRowHiddenDelta, &editors.hiddenDelta},
        {DefaultsRowManualQuantity, &editors.manualQuantity}};
    for (const auto& [row, value] : numbers)
        if (CDoubleEditWnd* edit = NumberEdit(row))
        {
            if (*value)
            {
                edit->GetEdit().SetValues(**value, **value);
                edit->GetEdit().UpdateText();
            }
            else
                edit->setText(QString());
        }
    if (QComboBox* allOrNone = Combo(DefaultsRowAllOrNone))
        allOrNone->setCurrentIndex(editors.allOrNone);
    for (const auto& [row, data] : {std::pair{DefaultsRowPriceState, editors.priceState},
                                    std::pair{DefaultsRowExpiryType, editors.expiryType}})
        if (QComboBox* combo = Combo(row))
        {
            const int index = combo->findData(QVariant::fromValue<uint32_t>(data));
            combo->setCurrentIndex(index >= 0 ? index : 0);
        }
    gui::CheckDlgButton(this, kExpiryCheck, editors.expiryChecked);
    if (m_expiryAdaptor)
        m_expiryAdaptor->SetDuration(editors.expirySeconds);
    m_filling = false;
    UpdateExpiryEnabling();
    UpdateSources();
}

CDefaultsEditors CDefaultsDlg::ReadEditors() const
{
    CDefaultsEditors editors;
    const std::pair<int, std::optional<double>*> numbers[] = {
        {DefaultsRowQuantity, &editors.quantity},
        {DefaultsRowHiddenQuantity, &editors.hiddenQuantity},
        {DefaultsRowHiddenDelta, &editors.hiddenDelta},
        {DefaultsRowManualQuantity, &editors.manualQuantity}};
    for (const auto& [row, value] : numbers)
        if (CDoubleEditWnd* edit = NumberEdit(row); edit && !edit->text().trimmed().isEmpty())
            *value = edit->GetEdit().GetValue();
    if (QComboBox* allOrNone = Combo(DefaultsRowAllOrNone))
        editors.allOrNone = std::max(allOrNone->currentIndex(), 0);
    if (QComboBox* states = Combo(DefaultsRowPriceState); states && states->currentIndex() >= 0)
        editors.priceState = states->currentData().value<uint32_t>();
    if (QComboBox* expiries = Combo(DefaultsRowExpiryType); expiries && expiries->currentIndex() >= 0)
        editors.expiryType = expiries->currentData().value<uint32_t>();
    editors.expiryChecked = gui::IsDlgButtonChecked(this, kExpiryCheck) == 1;
    if (m_expiryAdaptor)
        editors.expirySeconds = m_expiryAdaptor->GetDuration();
    return editors;
}

void CDefaultsDlg::UpdateSources()
{
    if (!m_rows || m_filling)
        return;
    const CDefaultsEditors editors = ReadEditors();
    for (const int row : kDefaultsRows)
        if (auto* source = dynamic_cast<CEditColour*>(GetDlgItem(SourceId(row))))
        {
            const CDefaultsRows::CSource shown = m_rows->Source(row, editors, m_inherited);
            source->SetReadOnlyTextColour(AsColour(shown.colour));
            source->SetTextColour(AsColour(shown.colour));
            source->setText(gui::ToQString(shown.text));
        }
}

void CDefaultsDlg::UpdateExpiryEnabling()
{
    if (!m_rows)
        return;
    const auto [check, time] = m_rows->ExpiryEnabling(ReadEditors());
    if (QWidget* box = GetDlgItem(kExpiryCheck))
        box->setEnabled(check);
    if (m_expiryTime)
        m_expiryTime->setEnabled(time);
}

void CDefaultsDlg::HideRows()
{
    for (const int id : {kHeaderValue, kHeaderSource, kLegend, kClear, kExpiryCheck, kExpiryTime})
        if (QWidget* control = GetDlgItem(id))
            control->hide();
    for (const int row : kDefaultsRows)
        for (const int id : {LabelId(row), EditorId(row), SourceId(row)})
            if (QWidget* control = GetDlgItem(id))
                control->hide();
}

void CDefaultsDlg::LayOutRows()
{
    HideRows();
    for (const int id : {kHeaderValue, kHeaderSource, kClear})
        if (QWidget* control = GetDlgItem(id))
            control->show();
    // Each visible row below the previous one, from the first row's place.
    if (m_homeRows.empty())
        return;
    const int top = m_homeRows[LabelId(DefaultsRowQuantity)];
    const int pitch = m_homeRows[LabelId(DefaultsRowAllOrNone)] - top;
    int index = 0;
    for (const int row : m_rows->VisibleRows())
    {
        if (row == DefaultsRowTakeOverFirst || row == DefaultsRowTakeOverSecond)
        {
            ++index;
            continue;
        }
        const int y = top + index * pitch;
        std::vector<int> ids{LabelId(row), EditorId(row), SourceId(row)};
        if (row == DefaultsRowExpiry)
            ids = {LabelId(row), kExpiryCheck, kExpiryTime, SourceId(row)};
        const auto home = [this](int id) {
            const auto found = m_homeRows.find(id);
            return found == m_homeRows.end() ? 0 : found->second;
        };
        for (const int id : ids)
            if (QWidget* control = GetDlgItem(id))
            {
                control->move(control->x(), y + home(id) - home(LabelId(row)));
                control->show();
            }
        ++index;
    }
}

void CDefaultsDlg::ShowLegend(bool hasInstruments)
{
    auto* legend = dynamic_cast<QTextEdit*>(GetDlgItem(kLegend));
    if (!legend)
        return;
    legend->setReadOnly(true);
    // The rich text in the dialog's font: its pixel height in points.
    const QFont font = this->font();
    const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    const int points = font.pointSizeF() > 0 ? static_cast<int>(std::lround(font.pointSizeF()))
                                             : std::abs(static_cast<int>(std::lround(font.pixelSize() * 72.0 / dpi)));
    m_legendRtf = BuildDefaultsLegendRtf(font.family().toStdString(), points, hasInstruments);
    legend->setHtml(LegendRtfToHtml(m_legendRtf));
    legend->show();
}

bool CDefaultsDlg::CheckRows()
{
    if (!m_session || !m_rows || !m_locator || m_groupSelected || !m_key)
        return true;
    const CDefaultValues values = m_rows->Read(ReadEditors());
    const CClientTradingDB& database = m_session->GetTradingDB();
    const CInstLocator& locator = *m_locator;
    const CInstrumentPropertiesTree& tree = database.GetInstrumentProperties().GetOwnTree();
    const auto quantityText = [&](const CZQRecord::CQuantity& value) {
        const InstrumentProperties::CDisplayFormat format = tree.GetQuantityDisplayFormat(locator);
        std::wstring text;
        database.FormatQuantity(locator, value.numerator(), value.denominator(), text, false);
        (void)format;
        return text;
    };
    const uint32_t id = locator.GetInstrumentId();
    const bool hidden = tree.HasPropertyFlags(locator, InstrumentProperties::Flags::ENABLE_HIDDENQTY);
    std::wstring message;
    if (values.quantity)
    {
        const auto [minimum, maximum] = tree.GetQuantityLimits(locator, true);
        const CZQRecord::CQuantity increment = tree.GetQuantityIncrement(locator, true);
        if (*values.quantity < minimum || maximum < *values.quantity)
            message = L"The default " + database.GetAliasForInstrument(id, 14) + L" should be in the range (" +
                      quantityText(minimum) + L", " + quantityText(maximum) + L")";
        else if (!IsStepMultiple(*values.quantity, increment))
            message = L"The default " + database.GetAliasForInstrument(id, 14) + L" should be a multiple of " +
                      quantityText(increment);
    }
    if (message.empty() && hidden && values.hiddenQuantity &&
        !IsStepMultiple(*values.hiddenQuantity, tree.GetQuantityIncrement(locator, true)))
        message = L"The default " + database.GetAliasForInstrument(id, 30) + L" should be a multiple of " +
                  quantityText(tree.GetQuantityIncrement(locator, true));
    if (message.empty() && hidden && values.hiddenPriceDelta &&
        !IsStepMultiple(*values.hiddenPriceDelta, tree.GetPriceTick(locator)))
    {
        std::wstring tick;
        database.FormatPrice(locator, tree.GetPriceTick(locator), tick, 0);
        message = L"The default " + database.GetAliasForInstrument(id, 31) + L" should be a multiple of " + tick;
    }
    if (message.empty())
        return true;
    const int32_t account = m_session->GetConnectorId().Get();
    const CInstLocator shown = locator;
    platform::MessageBox(message, kCheckCaption, platform::MB_OK | platform::MB_ICONERROR, this);
    // The session may have gone while the box was up: the dialog then ends
    // and nothing more is checked or stored.
    if (!m_session)
        return false;
    m_revertPending = true;
    if (!m_pane->ChooseInstrument(account, shown))
        m_pane->ChooseInstrument(account, CInstLocator());
    return false;
}

void CDefaultsDlg::StoreRows()
{
    if (!m_session || !m_rows || !m_key || m_key->level == DefaultsGlobal)
        return;
    SetLevelValues(m_working, *m_key, m_rows->Read(ReadEditors()));
}

void CDefaultsDlg::Clear()
{
    if (!m_key)
        return;
    if (m_key->level <= DefaultsAccount &&
        platform::MessageBox(kClearQuestion, L"Warning",
                             platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2, this) !=
            platform::IDYES)
        return;
    for (auto entry = m_working.begin(); entry != m_working.end();)
        if (CDefaultsKey::Matches(*m_key, entry->first))
            entry = m_working.erase(entry);
        else
            ++entry;
    m_working.erase(*m_key);
    // Shown again as the map now holds it; nothing is stored first.
    const std::optional<CDefaultsKey> key = m_key;
    CDefaultValues own;
    FindLevelValues(m_working, *key, own);
    SetEditors(m_rows->Fill(own));
}

void CDefaultsDlg::OnOK()
{
    if (!CheckRows())
    {
        m_revertPending = false;
        return;
    }
    StoreRows();
    CDefaultsData::Instance().ReplaceAll(m_working);
    EndDialog(gui::IDOK);
}

bool CDefaultsDlg::OnCommand(int id, int code)
{
    if (id == kClear && code == gui::BN_CLICKED)
    {
        Clear();
        return true;
    }
    if (id == kExpiryCheck && code == gui::BN_CLICKED)
    {
        UpdateExpiryEnabling();
        UpdateSources();
        return true;
    }
    if (id == kExpiryTime && code == gui::DTN_DATETIMECHANGE)
    {
        UpdateSources();
        return true;
    }
    for (const int row : kDefaultsRows)
        if (id == EditorId(row))
        {
            if (code == gui::EN_CHANGE || code == gui::CBN_SELCHANGE)
            {
                if (row == DefaultsRowExpiryType)
                    UpdateExpiryEnabling();
                UpdateSources();
            }
            return true;
        }
    return gui::CDialog::OnCommand(id, code);
}

bool CDefaultsDlg::OnConnectionProgress(const CComsProgressPackage& progress)
{
    const auto serverId = static_cast<int32_t>(progress.GetOwnerWord());
    switch (progress.GetProgressCode())
    {
    case CComsProgressPackage::SessionRemoved:
        // Nothing of a session that goes is checked or stored.
        if (m_session && m_session->GetConnectorId().Get() == serverId)
            m_session = nullptr;
        if (m_pane && m_pane->GetSelectedAccount() == serverId)
        {
            m_session = nullptr;
            EndDialog(gui::IDCANCEL);
        }
        else if (m_pane)
            m_pane->RemoveSessionBranch(serverId);
        break;
    case CComsProgressPackage::SessionStarted:
        if (m_pane)
            m_pane->RefreshSessionBranch(serverId);
        break;
    default: break;
    }
    return true;
}
