#include "settings/PriceColourPropertyPage.h"

#include <cstdio>

#include <QLabel>

#include "platform/windowing/Prompter.h"
#include "platform/gui/QtText.h"
#include "settings/PriceColourSettings.h"
#include "ui/lists/KXListCtrl.h"

namespace
{
constexpr COLORREF kShownWhenNoText = RGB(0, 0, 0);
constexpr COLORREF kShownWhenNoBackground = RGB(255, 255, 255);
constexpr int32_t kDurationLimits[5] = {99, 23, 59, 59, 999};
constexpr const wchar_t* kDurationTail = L" (days/hours/mins/secs/ms):";

COLORREF ShownText(COLORREF colour) { return colour == kInvalidColour ? kShownWhenNoText : colour; }
COLORREF ShownBackground(COLORREF colour) { return colour == kInvalidColour ? kShownWhenNoBackground : colour; }

// "dd-hh-mm-ss-mmm-".
std::wstring DurationLabel(const CSystemTimeSpan& span)
{
    wchar_t text[48];
    std::swprintf(text, 48, L"%02d-%02d-%02d-%02d-%03d-", static_cast<int>(span.GetDays()),
                  static_cast<int>(span.GetHours()), static_cast<int>(span.GetMinutes()),
                  static_cast<int>(span.GetSeconds()), static_cast<int>(span.GetMilliseconds()));
    return text;
}

CSystemTimeSpan SpanOfSeconds(int32_t seconds) { return CSystemTimeSpan(0, 0, 0, 0, 0).AddSeconds(seconds); }
}

CPriceColourPropertyPage::CPriceColourPropertyPage(CPriceColourSettings& settings)
    : COptionPropertyPage(kTemplateId), m_settings(settings),
      m_working(std::make_unique<CPriceColourSettings>(settings))
{
}

CPriceColourPropertyPage::~CPriceColourPropertyPage() = default;

CPriceColourInfo& CPriceColourPropertyPage::ActiveInfo() { return m_working->GetActiveInfo(); }

bool CPriceColourPropertyPage::OnInitDialog()
{
    COptionPropertyPage::OnInitDialog();
    m_applyControlChanges = false;
    SubclassDlgItem(kTree, m_tree);
    m_tree.setHeaderHidden(true);
    QObject::connect(&m_tree, &gui::CTreeCtrl::Notify, this, [this](const gui::NMHDR* header) {
        if (header && header->code == gui::TVN_SELCHANGEDW && m_applyControlChanges)
        {
            m_applyControlChanges = false;
            ShowSelection();
            m_applyControlChanges = true;
        }
    });
    m_textCombo.Initialise(*this);
    m_backCombo.Initialise(*this);
    m_myPriceCombo.Initialise(*this);
    for (int part = 0; part < 5; ++part)
    {
        m_duration[part].GetEdit().Configure(0, 0, kDurationLimits[part]);
        SubclassDlgItem(kDurationEdits[part], m_duration[part]);
        m_duration[part].GetEdit().UpdateText();
    }
    auto* example = new QLabel(this);
    example->setAutoFillBackground(true);
    example->setAlignment(Qt::AlignCenter);
    SubclassDlgItem(kExample, *example);

    const uint32_t flags = m_working->GetAgeingFlags();
    gui::CheckDlgButton(this, kPriceAgeing, (flags & CPriceColourSettings::kPriceAgeing) != 0);
    EnableDlgItem(this, kAgeingOption, (flags & CPriceColourSettings::kPriceAgeing) != 0);
    gui::CheckDlgButton(this, kAgeingOption, (flags & 0x2) != 0);
    example->setText(QStringLiteral("Example Text"));

    FillTree();
    if (gui::HTREEITEM first = m_tree.GetRootItem())
        m_tree.SelectItem(first);
    ShowSelection();
    m_applyControlChanges = true;
    return true;
}

gui::HTREEITEM CPriceColourPropertyPage::FindRoot(const PriceColourKey& key) const
{
    for (const auto& [item, rootKey] : m_roots)
        if (rootKey == key)
            return item;
    return nullptr;
}

CPriceColourPropertyPage::CSelection CPriceColourPropertyPage::Selected() const
{
    CSelection selection;
    gui::HTREEITEM item = m_tree.GetSelectedItem();
    if (!item)
        item = m_tree.GetRootItem();
    if (!item)
        return selection;
    gui::HTREEITEM parent = m_tree.GetParentItem(item);
    selection.root = parent ? parent : item;
    const auto found = m_roots.find(selection.root);
    if (found != m_roots.end())
        selection.key = found->second;
    if (parent)
    {
        size_t index = 1;
        for (gui::HTREEITEM child = m_tree.GetChildItem(parent); child && child != item;
             child = m_tree.GetNextSiblingItem(child))
            ++index;
        selection.index = index;
    }
    return selection;
}

void CPriceColourPropertyPage::UpdateCaptions(const CSelection& selection)
{
    const bool ageing = (m_working->GetAgeingFlags() & CPriceColourSettings::kPriceAgeing) != 0;
    SetDlgItemTextChecked(this, kAdd, ageing ? L"Add Price Age" : L"Add Highlight");
    SetDlgItemTextChecked(this, kRemove, ageing ? L"Remove Price Age" : L"Remove Highlight");
    SetDlgItemTextChecked(this, kDurationCaption,
                          std::wstring(ageing && selection.index >= 2 ? L"Price Age " : L"Duration ") + kDurationTail);
}

void CPriceColourPropertyPage::ColourItem(gui::HTREEITEM item, COLORREF text, COLORREF background)
{
    m_tree.SetItemTextColour(item, ShownText(text));
    m_tree.SetItemBkColour(item, ShownBackground(background));
}

void CPriceColourPropertyPage::RefreshChildren(gui::HTREEITEM root, const PriceColourKey& key)
{
    const bool ageing = (m_working->GetAgeingFlags() & CPriceColourSettings::kPriceAgeing) != 0;
    const CPriceColourEntry* entry = ActiveInfo().Find(key);
    size_t index = 0;
    for (gui::HTREEITEM child = m_tree.GetChildItem(root); child; child = m_tree.GetNextSiblingItem(child), ++index)
    {
        if (!entry || index >= entry->GetHighlightCount())
            break;
        const CFlashColourProperties& highlight = entry->GetHighlights()[index];
        m_tree.SetItemText(child, !ageing       ? L"Highlight"
                                  : index == 0 ? L"Initial Flash"
                                               : DurationLabel(highlight.GetDuration()));
        ColourItem(child, highlight.GetTextColour(), highlight.GetBackgroundColour());
    }
}

void CPriceColourPropertyPage::FillTree()
{
    for (const PriceColourKey& key : GetPriceColourPageKeys())
    {
        const CPriceColourEntry* entry = ActiveInfo().Find(key);
        gui::HTREEITEM root = m_tree.InsertItem(GetPriceColourKeyLabel(key));
        m_roots[root] = entry ? entry->GetKey() : key;
        ColourItem(root, entry ? entry->GetTextColour() : kInvalidColour,
                   entry ? entry->GetBackgroundColour() : kInvalidColour);
        if (!entry)
            continue;
        for (size_t i = 0; i < entry->GetHighlightCount(); ++i)
            m_tree.InsertItem(L"", root);
        RefreshChildren(root, key);
    }
}

void CPriceColourPropertyPage::RebuildTree()
{
    const bool apply = m_applyControlChanges;
    m_applyControlChanges = false;
    m_tree.DeleteAllItems();
    m_roots.clear();
    FillTree();
    SelectAndShow(m_tree.GetRootItem());
    m_applyControlChanges = apply;
}

void CPriceColourPropertyPage::SelectAndShow(gui::HTREEITEM item)
{
    const bool apply = m_applyControlChanges;
    m_applyControlChanges = false;
    m_tree.SelectItem(item);
    ShowSelection();
    m_applyControlChanges = apply;
}

void CPriceColourPropertyPage::ShowDuration(const CSystemTimeSpan& span)
{
    const int32_t parts[5] = {span.GetDays(), span.GetHours(), span.GetMinutes(), span.GetSeconds(),
                              span.GetMilliseconds()};
    for (int part = 0; part < 5; ++part)
    {
        m_duration[part].GetEdit().SetValue(std::clamp(parts[part], 0, kDurationLimits[part]));
        m_duration[part].GetEdit().UpdateText();
    }
}

void CPriceColourPropertyPage::ShowExample(COLORREF text, COLORREF background)
{
    QWidget* example = GetDlgItem(kExample);
    if (!example)
        return;
    const COLORREF shownText = ShownText(text);
    const COLORREF shownBackground = ShownBackground(background);
    QPalette palette = example->palette();
    palette.setColor(QPalette::WindowText,
                     QColor(GetRValue(shownText), GetGValue(shownText), GetBValue(shownText)));
    palette.setColor(QPalette::Window, QColor(GetRValue(shownBackground), GetGValue(shownBackground),
                                              GetBValue(shownBackground)));
    example->setPalette(palette);
}

void CPriceColourPropertyPage::ShowSelection()
{
    const CSelection selection = Selected();
    const CPriceColourEntry* entry = ActiveInfo().Find(selection.key);
    COLORREF text = kInvalidColour, background = kInvalidColour;
    CSystemTimeSpan duration;
    if (entry && selection.index == 0)
        entry->GetColours(text, background);
    else if (entry && selection.index <= entry->GetHighlightCount())
    {
        const CFlashColourProperties& highlight = entry->GetHighlights()[selection.index - 1];
        highlight.GetColours(text, background);
        duration = highlight.GetDuration();
    }
    ShowDuration(duration);
    m_textCombo.SelectColour(text);
    m_backCombo.SelectColour(background);
    m_myPriceCombo.SelectColour(m_working->GetMyPriceColour());
    ShowExample(text, background);

    const PriceColourKey& key = entry ? entry->GetKey() : selection.key;
    const bool highlight = selection.index != 0;
    const bool editsText = key.AllowsTextColour(highlight);
    const bool editsBackground = highlight && key.AllowsBackgroundColour(highlight);
    m_textCombo.setEnabled(editsText);
    EnableDlgItem(this, kTextCaption, editsText);
    EnableDlgItem(this, kTextButton, editsText);
    m_backCombo.setEnabled(editsBackground);
    EnableDlgItem(this, kBackCaption, editsBackground);
    EnableDlgItem(this, kBackButton, editsBackground);
    EnableDlgItem(this, kDurationCaption, highlight);
    for (CIntEditWnd& part : m_duration)
        part.setEnabled(highlight);
    EnableDlgItem(this, kRemove, highlight);
    EnableDlgItem(this, kAdd, true);
    if (key.status == PriceColourKey::Countdown)
    {
        // A countdown flashes for one second, once.
        if (selection.index == 1)
        {
            ShowDuration(SpanOfSeconds(1));
            EnableDlgItem(this, kDurationCaption, false);
            for (CIntEditWnd& part : m_duration)
                part.setEnabled(false);
        }
        if (entry && entry->GetHighlightCount() > 0)
            EnableDlgItem(this, kAdd, false);
    }
    UpdateCaptions(selection);
}

void CPriceColourPropertyPage::Changed()
{
    m_modified = true;
    SetModified(true);
}

bool CPriceColourPropertyPage::OnCommand(int id, int code)
{
    if (!m_applyControlChanges)
        return true;
    for (int edit : kDurationEdits)
        if (id == edit)
        {
            if (code == gui::EN_CHANGE)
                DurationChanged();
            return true;
        }
    switch (id)
    {
    case kTextCombo:
    case kBackCombo:
        if (code == gui::CBN_SELCHANGE)
            ColourChanged(id == kTextCombo);
        return true;
    case kMyPriceCombo:
        if (code == gui::CBN_SELCHANGE)
        {
            m_working->SetMyPriceColour(static_cast<COLORREF>(GetComboSelectedData(m_myPriceCombo)));
            Changed();
        }
        return true;
    case kAdd:
        if (code == gui::BN_CLICKED)
            AddHighlight();
        return true;
    case kRemove:
        if (code == gui::BN_CLICKED)
            RemoveHighlight();
        return true;
    case kReset:
        if (code == gui::BN_CLICKED)
            Reset();
        return true;
    case kPriceAgeing:
        if (code == gui::BN_CLICKED)
            AgeingChanged();
        return true;
    case kAgeingOption:
        if (code == gui::BN_CLICKED)
        {
            const uint32_t flags = m_working->GetAgeingFlags();
            m_working->SetAgeingFlags(gui::IsDlgButtonChecked(this, kAgeingOption) == 1 ? flags | 0x2 : flags & ~0x2u);
            Changed();
        }
        return true;
    default: return COptionPropertyPage::OnCommand(id, code);
    }
}

void CPriceColourPropertyPage::ColourChanged(bool text)
{
    const CSelection selection = Selected();
    CPriceColourEntry* entry = ActiveInfo().Find(selection.key);
    if (!entry || !selection.root)
        return;
    const auto colour = static_cast<COLORREF>(GetComboSelectedData(text ? m_textCombo : m_backCombo));
    CColourProperties colours;
    CFlashColourProperties highlight;
    if (selection.index == 0)
        colours = *entry;
    else if (selection.index <= entry->GetHighlightCount())
        colours = highlight = entry->GetHighlights()[selection.index - 1];
    else
        return;
    if ((text ? colours.GetTextColour() : colours.GetBackgroundColour()) == colour)
        return;
    if (text)
        colours.SetTextColour(colour);
    else
        colours.SetBackgroundColour(colour);
    gui::HTREEITEM item = m_tree.GetSelectedItem();
    if (selection.index == 0)
    {
        ActiveInfo().SetBaseColours(selection.key, colours);
        item = selection.root;
    }
    else
    {
        highlight.SetTextColour(colours.GetTextColour());
        highlight.SetBackgroundColour(colours.GetBackgroundColour());
        ActiveInfo().SetHighlight(selection.key, selection.index - 1, highlight);
    }
    if (item)
    {
        m_tree.SetItemTextColour(item, ShownText(colours.GetTextColour()));
        // No background chosen: the item keeps the one it shows.
        if (colours.GetBackgroundColour() != kInvalidColour)
            m_tree.SetItemBkColour(item, colours.GetBackgroundColour());
    }
    ShowExample(colours.GetTextColour(), colours.GetBackgroundColour());
    Changed();
}

void CPriceColourPropertyPage::DurationChanged()
{
    const CSelection selection = Selected();
    if (selection.index == 0)
        return;
    CFlashColourProperties highlight;
    if (!ActiveInfo().GetHighlight(selection.key, selection.index - 1, highlight))
        return;
    const auto part = [this](int i) { return m_duration[i].GetEdit().GetValue(); };
    const CSystemTimeSpan duration(part(0), static_cast<int16_t>(part(1)), static_cast<int16_t>(part(2)),
                                   static_cast<int16_t>(part(3)), static_cast<int16_t>(part(4)));
    if (duration == highlight.GetDuration())
        return;
    highlight.SetDuration(duration);
    const int index = ActiveInfo().SetHighlight(selection.key, selection.index - 1, highlight);
    RefreshChildren(selection.root, selection.key);
    if (index >= 0 && static_cast<size_t>(index) + 1 != selection.index)
    {
        gui::HTREEITEM child = m_tree.GetChildItem(selection.root);
        for (int i = 0; child && i < index; ++i)
            child = m_tree.GetNextSiblingItem(child);
        m_applyControlChanges = false;
        m_tree.SelectItem(child);
        UpdateCaptions(Selected());
        m_applyControlChanges = true;
    }
    else
        UpdateCaptions(selection);
    Changed();
}

void CPriceColourPropertyPage::AddHighlight()
{
    const CSelection selection = Selected();
    if (!selection.root)
        return;
    CPriceColourEntry& entry = ActiveInfo().Ensure(selection.key);
    const bool ageing = (m_working->GetAgeingFlags() & CPriceColourSettings::kPriceAgeing) != 0;
    CFlashColourProperties highlight(entry.GetTextColour(), entry.GetBackgroundColour(), SpanOfSeconds(2));
    if (!ageing)
    {
        // A flash shows the base colours the other way round.
        highlight.SetTextColour(entry.GetBackgroundColour());
        highlight.SetBackgroundColour(entry.GetTextColour());
    }
    else if (entry.GetHighlightCount() > 0)
        highlight.SetDuration(entry.GetHighlights().back().GetDuration() + SpanOfSeconds(2));
    const int index = ActiveInfo().AddHighlight(selection.key, highlight);
    if (index < 0)
        return;
    m_tree.InsertItem(L"", selection.root);
    RefreshChildren(selection.root, selection.key);
    gui::HTREEITEM child = m_tree.GetChildItem(selection.root);
    for (int i = 0; child && i < index; ++i)
        child = m_tree.GetNextSiblingItem(child);
    SelectAndShow(child);
    m_tree.setFocus();
    Changed();
}

void CPriceColourPropertyPage::RemoveHighlight()
{
    const CSelection selection = Selected();
    gui::HTREEITEM item = m_tree.GetSelectedItem();
    if (selection.index == 0 || !item)
        return;
    gui::HTREEITEM next = m_tree.GetNextSiblingItem(item);
    if (!next)
        next = m_tree.GetPrevSiblingItem(item);
    if (!next)
        next = selection.root;
    {
        const bool apply = m_applyControlChanges;
        m_applyControlChanges = false;
        m_tree.DeleteItem(item);
        m_applyControlChanges = apply;
    }
    ActiveInfo().RemoveHighlight(selection.key, selection.index - 1);
    RefreshChildren(selection.root, selection.key);
    SelectAndShow(next);
    Changed();
}

void CPriceColourPropertyPage::Reset()
{
    const std::wstring question =
        std::wstring(L"You will lose your current settings by doing this.") + L"\r\nDo you want to continue?";
    if (platform::MessageBox(question, platform::GetApplicationTitle(),
                             platform::MB_YESNO | platform::MB_ICONWARNING, this) != platform::IDYES)
        return;
    m_working->ResetColourTables();
    RebuildTree();
    Changed();
}

void CPriceColourPropertyPage::AgeingChanged()
{
    const bool on = gui::IsDlgButtonChecked(this, kPriceAgeing) == 1;
    const uint32_t flags = m_working->GetAgeingFlags();
    m_working->SetAgeingFlags(on ? flags | CPriceColourSettings::kPriceAgeing
                                 : flags & ~CPriceColourSettings::kPriceAgeing);
    EnableDlgItem(this, kAgeingOption, on);
    RebuildTree();
    Changed();
}

void CPriceColourPropertyPage::Commit()
{
    if (!m_modified)
        return;
    m_settings = *m_working;
    m_modified = false;
}
