#include "features/chat/SingleAttributeFilterGUI.h"

#include "features/chat/ChatMessage.h"
#include "features/chat/SingleAttributeFilter.h"
#include "platform/gui/QtText.h"
#include "settings/PersistableDetails.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <functional>

namespace nsChat
{
std::unique_ptr<CChatFilterGUI> CSingleAttributeFilter::CreateEditor()
{
    return std::make_unique<CSingleAttributeFilterGUI>(*this);
}

CSingleAttributeFilterGUI::CSingleAttributeFilterGUI(CSingleAttributeFilter& filter)
    : CChatFilterGUI(kTemplateId), m_filter(filter)
{
}

QComboBox* CSingleAttributeFilterGUI::Combo(int id) const
{
    return qobject_cast<QComboBox*>(GetDlgItem(id));
}

bool CSingleAttributeFilterGUI::OnInitDialog()
{
    CChatFilterGUI::OnInitDialog();
    m_filling = true;
    if (QComboBox* kind = Combo(kKindId))
    {
        kind->clear();
        kind->addItem(QStringLiteral("Equals"), MatchEquals);
        kind->addItem(QStringLiteral("Contains"), MatchContains);
        kind->setCurrentIndex(0);
        m_filter.SetMatchKind(MatchEquals);
    }
    // The lists hold what the messages carry; text typed and confirmed with
    // Enter only filters.
    for (const int id : {kAttributeId, kValueId})
        if (QComboBox* combo = Combo(id))
            combo->setInsertPolicy(QComboBox::NoInsert);
    if (QComboBox* names = Combo(kAttributeId))
    {
        for (const std::wstring& name : m_names)
            names->addItem(gui::ToQString(name));
        names->setCurrentIndex(-1);
        names->setEditText(gui::ToQString(m_filter.GetAttribute()));
    }
    FillValues();
    if (QComboBox* values = Combo(kValueId))
        values->setEditText(gui::ToQString(m_filter.GetValue()));
    m_filling = false;
    return true;
}

bool CSingleAttributeFilterGUI::OnCommand(int id, int code)
{
    if (m_filling)
        return true;
    if (id == kAttributeId && (code == gui::CBN_EDITCHANGE || code == gui::CBN_SELCHANGE))
    {
        QComboBox* names = Combo(kAttributeId);
        OnAttributeText(names ? gui::FromQString(names->currentText()) : std::wstring());
        return true;
    }
    if (id == kValueId && (code == gui::CBN_EDITCHANGE || code == gui::CBN_SELCHANGE))
    {
        QComboBox* values = Combo(kValueId);
        OnValueText(values ? gui::FromQString(values->currentText()) : std::wstring());
        return true;
    }
    if (id == kKindId && code == gui::CBN_SELCHANGE)
    {
        OnKindChosen();
        return true;
    }
    if (id == kClearId && code == gui::BN_CLICKED)
    {
        OnClear();
        return true;
    }
    return CChatFilterGUI::OnCommand(id, code);
}

void CSingleAttributeFilterGUI::FillValues()
{
    QComboBox* values = Combo(kValueId);
    if (!values)
        return;
    const bool filling = m_filling;
    m_filling = true;
    values->clear();
    if (const std::vector<std::wstring>* known = GetKnownValues(m_filter.GetAttribute()))
        for (const std::wstring& value : *known)
            values->addItem(gui::ToQString(value));
    values->setCurrentIndex(-1);
    values->setEditText(QString());
    m_filling = filling;
}

void CSingleAttributeFilterGUI::OnAttributeText(const std::wstring& text)
{
    m_filter.SetAttribute(text);
    m_filter.SetValue(std::wstring());
    FillValues();
    NotifyFilterChanged();
}

void CSingleAttributeFilterGUI::OnValueText(const std::wstring& text)
{
    m_filter.SetValue(text);
    NotifyFilterChanged();
}

void CSingleAttributeFilterGUI::OnKindChosen()
{
    QComboBox* kind = Combo(kKindId);
    m_filter.SetMatchKind(kind && kind->currentIndex() >= 0 ? kind->currentData().toInt() : MatchNone);
    NotifyFilterChanged();
}

void CSingleAttributeFilterGUI::OnClear()
{
    QComboBox* names = Combo(kAttributeId);
    if (names)
    {
        const bool filling = m_filling;
        m_filling = true;
        names->setCurrentIndex(-1);
        names->setEditText(QString());
        m_filling = filling;
    }
    OnAttributeText(names ? gui::FromQString(names->currentText()) : std::wstring());
}

const std::vector<std::wstring>* CSingleAttributeFilterGUI::GetKnownValues(const std::wstring& name) const
{
    const auto found = m_known.find(name);
    return found == m_known.end() ? nullptr : &found->second.values;
}

void CSingleAttributeFilterGUI::AddListEntry(int id, const std::wstring& text)
{
    if (QComboBox* combo = Combo(id))
        EditList(*combo, [&text](QComboBox& list) { list.addItem(gui::ToQString(text)); });
}

void CSingleAttributeFilterGUI::EditList(QComboBox& combo, const std::function<void(QComboBox&)>& edit)
{
    const bool filling = m_filling;
    m_filling = true;
    const QString shown = combo.currentText();
    edit(combo);
    combo.setEditText(shown);
    m_filling = filling;
}

void CSingleAttributeFilterGUI::RemoveListEntry(int id, const std::wstring& text)
{
    QComboBox* combo = Combo(id);
    if (!combo)
        return;
    const int index = combo->findText(gui::ToQString(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        EditList(*combo, [index](QComboBox& list) { list.removeItem(index); });
}

void CSingleAttributeFilterGUI::AddMessageAttributes(const CChatMessage& message)
{
    for (const std::wstring& name : message.GetAttributeNames())
    {
        auto known = m_known.find(name);
        if (known == m_known.end())
        {
            known = m_known.emplace(name, CKnownAttribute()).first;
            m_names.push_back(name);
            AddListEntry(kAttributeId, name);
        }
        CKnownAttribute& attribute = known->second;
        ++attribute.messages;
        std::wstring value;
        message.GetAttribute(name, value);
        if (attribute.counts[value]++ != 0)
            continue;
        attribute.values.push_back(value);
        if (name == m_filter.GetAttribute())
            AddListEntry(kValueId, value);
    }
}

void CSingleAttributeFilterGUI::RemoveMessageAttributes(const CChatMessage& message)
{
    std::unordered_set<std::wstring> gone;
    for (const std::wstring& name : message.GetAttributeNames())
    {
        const auto known = m_known.find(name);
        if (known == m_known.end())
            continue;
        CKnownAttribute& attribute = known->second;
        std::wstring value;
        message.GetAttribute(name, value);
        const auto counted = attribute.counts.find(value);
        if (counted != attribute.counts.end() && --counted->second == 0)
        {
            attribute.counts.erase(counted);
            attribute.values.erase(std::find(attribute.values.begin(), attribute.values.end(), value));
            if (name == m_filter.GetAttribute())
                RemoveListEntry(kValueId, value);
        }
        if (--attribute.messages == 0)
        {
            m_known.erase(known);
            gone.insert(name);
        }
    }
    if (!gone.empty())
        RemoveNames(gone);
}

void CSingleAttributeFilterGUI::RemoveNames(const std::unordered_set<std::wstring>& gone)
{
    // One pass over the names held, however many went: a message of many
    // names costs no search among all the names of the other messages.
    const auto isGone = [&gone](const std::wstring& name) { return gone.count(name) != 0; };
    QComboBox* combo = Combo(kAttributeId);
    if (!combo)
    {
        std::erase_if(m_names, isGone);
        return;
    }
    const bool filling = m_filling;
    m_filling = true;
    const QString shown = combo->currentText();
    // The list shows the names in order: the runs of gone names are cut out
    // of it, from the last, while they are few; many are cheaper rebuilt.
    std::vector<std::pair<int, int>> runs;
    const bool inStep = static_cast<size_t>(combo->count()) == m_names.size();
    for (size_t end = m_names.size(); inStep && end > 0 && runs.size() <= kMostRunsCut;)
    {
        if (!isGone(m_names[end - 1]))
        {
            --end;
            continue;
        }
        size_t begin = end - 1;
        while (begin > 0 && isGone(m_names[begin - 1]))
            --begin;
        runs.emplace_back(static_cast<int>(begin), static_cast<int>(end - begin));
        end = begin;
    }
    std::erase_if(m_names, isGone);
    if (inStep && runs.size() <= kMostRunsCut)
        for (const auto& [first, count] : runs)
            combo->model()->removeRows(first, count);
    else
        ReplaceListEntries(kAttributeId, m_names);
    combo->setEditText(shown);
    m_filling = filling;
}

void CSingleAttributeFilterGUI::ForgetMessageAttributes()
{
    m_known.clear();
    m_names.clear();
    for (const int id : {kAttributeId, kValueId})
        ReplaceListEntries(id, {});
}

void CSingleAttributeFilterGUI::ReplaceListEntries(int id, const std::vector<std::wstring>& texts)
{
    QComboBox* combo = Combo(id);
    if (!combo)
        return;
    QStringList entries;
    entries.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::wstring& text : texts)
        entries.push_back(gui::ToQString(text));
    EditList(*combo, [&entries](QComboBox& list) {
        list.clear();
        list.addItems(entries);
    });
}

void CSingleAttributeFilterGUI::Load(const CPersistableDetails& details)
{
    std::wstring text;
    if (details.GetString(L"Attribute", text))
        m_filter.SetAttribute(text);
    if (details.GetString(L"Value", text))
        m_filter.SetValue(text);
    m_filter.SetMatchKind(MatchEquals);
}

void CSingleAttributeFilterGUI::Save(CPersistableDetails& details)
{
    details.SetString(L"Attribute", m_filter.GetAttribute());
    details.SetString(L"Value", m_filter.GetValue());
}
}
