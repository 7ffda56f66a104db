#include "features/chat/SingleAttributeFilterGUI.h"

#include "features/chat/ChatMessage.h"
#include "features/chat/SingleAttributeFilter.h"
#include "platform/gui/QtText.h"
#include "settings/PersistableDetails.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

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
    return found == m_known.end() ? nullptr : &found->second;
}

void CSingleAttributeFilterGUI::AddMessageAttributes(const CChatMessage& message)
{
    for (const std::wstring& name : message.GetAttributeNames())
    {
        auto known = m_known.find(name);
        if (known == m_known.end())
        {
            known = m_known.emplace(name, std::vector<std::wstring>()).first;
            m_names.push_back(name);
            if (QComboBox* names = Combo(kAttributeId))
            {
                const bool filling = m_filling;
                m_filling = true;
                const QString text = names->currentText();
                names->addItem(gui::ToQString(name));
                names->setEditText(text);
                m_filling = filling;
            }
        }
        std::wstring value;
        message.GetAttribute(name, value);
        if (std::find(known->second.begin(), known->second.end(), value) != known->second.end())
            continue;
        known->second.push_back(value);
        if (name == m_filter.GetAttribute())
            if (QComboBox* values = Combo(kValueId))
            {
                const bool filling = m_filling;
                m_filling = true;
                const QString text = values->currentText();
                values->addItem(gui::ToQString(value));
                values->setEditText(text);
                m_filling = filling;
            }
    }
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
