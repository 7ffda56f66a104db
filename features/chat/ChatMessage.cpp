#include "features/chat/ChatMessage.h"

#include "features/chat/UserReg.h"
#include "foundation/ValueText.h"
#include "foundation/XMLDocument.h"
#include "packages/ChatRoomFlags.h"
#include "platform/locale/UserLocale.h"
#include "platform/text/OleDateTime.h"
#include "platform/text/Variant.h"
#include "ui/lists/KXListCtrl.h"

#include <list>
#include <locale>

namespace
{
// The sender kinds whose messages may be XML messages.
bool IsXmlSenderKind(uint8_t kind)
{
    return kind == 1 || kind == 5;
}

// The text as a date-time in the user's locale.
bool ParseChatDate(const std::wstring& text, double& date)
{
    return !text.empty() && platform::VarDateFromStr(text, LOCALE_USER_DEFAULT, date);
}

int CompareChatTexts(const std::wstring& a, const std::wstring& b)
{
    const std::locale locale = platform::GetUserDefaultLocale();
    const auto& collate = std::use_facet<std::collate<wchar_t>>(locale);
    return collate.compare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size());
}
}

namespace nsChat
{
CChatMessage::CChatMessage(const CChatSettings& settings, const CUserReg& users, const CChat2Record& record)
    : CKxColouredListItem(settings.GetTextColour(), settings.GetBackgroundColour()), m_record(record),
      m_settings(settings), m_users(users)
{
}

CChatMessage::CChatMessage(const CChatMessage& other)
    : CKxColouredListItem(other), m_record(other.m_record), m_settings(other.m_settings), m_users(other.m_users),
      m_localTime(other.m_localTime), m_localTimeValid(other.m_localTimeValid), m_company(other.m_company),
      m_sender(other.m_sender), m_row(other.m_row), m_highlight(other.m_highlight), m_body(other.m_body),
      m_names(other.m_names), m_values(other.m_values), m_xml(other.m_xml)
{
}

CChatMessage::~CChatMessage() = default;

void CChatMessage::BuildAttributes(COLORREF text, COLORREF background, uint32_t roomFlags)
{
    SYSTEMTIME local;
    if (UtcToLocalSystemTime(m_record.GetTime(), local))
        m_localTime = local;
    else
        m_localTime = m_record.GetTime();
    m_localTimeValid = true;
    m_company = m_users.GetCompanyText(m_record.GetSenderId());
    m_sender = m_users.GetUserName(m_record.GetSenderId());
    SetHighlightColours(text, background);
    if (IsXmlSenderKind(m_users.GetUserKind(m_record.GetSenderId())) && ParseXml())
        return;
    SetPlainAttributes(roomFlags);
}

void CChatMessage::SetHighlightColours(COLORREF text, COLORREF background)
{
    switch (m_highlight)
    {
    case HighlightNew:
        SetTextColour(kNewText);
        SetBackgroundColour(kNewBackground);
        break;
    case HighlightRecent:
        SetTextColour(kRecentText);
        SetBackgroundColour(background);
        break;
    default:
        SetTextColour(text);
        SetBackgroundColour(background);
        break;
    }
}

void CChatMessage::AdvanceHighlight(bool connected)
{
    if (m_highlight == HighlightNew)
        m_highlight = HighlightRecent;
    else if (m_highlight == HighlightRecent)
        m_highlight = HighlightNormalAfter;
    SetHighlightColours(m_settings.GetTextColour(), m_settings.GetBackgroundColour());
    if (!connected)
        SetTextColour(kDisconnectedText);
}

void CChatMessage::AddAttribute(const std::wstring& name, const std::wstring& value)
{
    if (m_values.emplace(name, value).second)
        m_names.push_back(name);
}

bool CChatMessage::GetAttribute(const std::wstring& name, std::wstring& value) const
{
    const auto found = m_values.find(name);
    if (found == m_values.end())
    {
        value.clear();
        return false;
    }
    value = found->second;
    return true;
}

bool CChatMessage::ParseXml()
{
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    std::wstring body;
    try
    {
        nsXMLParser::CDocument document;
        if (!document.LoadXml(m_record.GetText()))
            return false;
        std::wstring name;
        document.root.GetBaseName(name);
        if (name != L"MESSAGE")
            return false;
        nsXMLParser::CElement bodyElement;
        if (!document.root.SelectSingleNode(L"./BODY", bodyElement))
            return false;
        std::list<nsXMLParser::CElement> elements;
        document.root.SelectNodes(L"./ATTRIBUTE", elements);
        if (elements.empty())
            return false;
        for (const nsXMLParser::CElement& element : elements)
        {
            std::wstring attributeName;
            std::wstring value;
            if (!element.GetStringAttribute(L"Name", attributeName) || attributeName.empty() ||
                !element.GetStringAttribute(L"Value", value))
                return false;
            attributes.emplace_back(std::move(attributeName), std::move(value));
        }
        if (!bodyElement.GetText(body))
            body.clear();
    }
    catch (...)
    {
        return false;
    }
    m_names.clear();
    m_values.clear();
    for (const auto& [name, value] : attributes)
        AddAttribute(name, value);
    m_body = std::move(body);
    m_xml = true;
    return true;
}

void CChatMessage::SetPlainAttributes(uint32_t roomFlags)
{
    const std::wstring& text = m_record.GetText();
    const size_t lineEnd = text.find(L"\r\n");
    const std::wstring shortText = lineEnd == std::wstring::npos ? text : text.substr(0, lineEnd) + kMore;
    if ((roomFlags & ChatRoomFlags::Anonymous) == 0)
    {
        AddAttribute(L"From", m_sender);
        AddAttribute(L"Company", m_company);
    }
    AddAttribute(L"Message", shortText);
    std::wstring received;
    int64_t seconds = 0;
    if (LocalSystemTimeToCTime(m_localTime, seconds))
        FormatCTimeWithLocale(seconds, received);
    AddAttribute(L"Received", received);
    m_body.clear();
    m_xml = false;
}

std::wstring CChatMessage::GetRowText(const std::vector<std::wstring>& columns) const
{
    std::wstring line;
    for (size_t i = 0; i < columns.size(); ++i)
    {
        if (i)
            line += L'\t';
        const auto found = m_values.find(columns[i]);
        if (found != m_values.end())
            line += found->second;
    }
    return line;
}

int CChatMessage::AddRow(CKXListCtrl& list, int row)
{
    const intptr_t data = reinterpret_cast<intptr_t>(this);
    const uint32_t mask = gui::LVIF_TEXT | gui::LVIF_PARAM;
    const std::wstring* firstColumn = list.GetColumnCount() > 0 ? list.Columns().GetColumnKey(0) : nullptr;
    int made = -1;
    size_t written = 0;
    if (!m_names.empty() && (list.GetColumnCount() == 0 || (firstColumn && *firstColumn == m_names.front())))
    {
        made = list.InsertItem(mask, row, m_values.at(m_names.front()), 0, 0, -1, data, m_names.front(),
                               gui::LVCFMT_LEFT, kColumnWidth);
        written = 1;
    }
    else
        made = list.InsertItem(mask, row, std::wstring(), 0, 0, -1, data, firstColumn ? *firstColumn : std::wstring(),
                               gui::LVCFMT_LEFT, kColumnWidth);
    if (made < 0)
        return made;
    for (; written < m_names.size(); ++written)
    {
        const std::wstring& name = m_names[written];
        if (list.GetColumnCount() >= kMostColumns && list.FindColumn(name) < 0)
            continue;
        list.SetItemInColumn(made, gui::LVIF_TEXT, m_values.at(name), -1, 0, 0, 0, name, gui::LVCFMT_LEFT,
                             kColumnWidth);
    }
    m_row = made;
    return made;
}

int CChatMessageLess::Compare(const CChatMessage& a, const CChatMessage& b) const
{
    std::wstring first;
    std::wstring second;
    a.GetAttribute(m_attribute, first);
    b.GetAttribute(m_attribute, second);
    int order = 0;
    double firstDate = 0;
    double secondDate = 0;
    if (ParseChatDate(first, firstDate) && ParseChatDate(second, secondDate))
        order = firstDate > secondDate ? -1 : firstDate < secondDate ? 1 : 0;
    else
    {
        const int compared = CompareChatTexts(first, second);
        order = compared > 0 ? -1 : compared < 0 ? 1 : 0;
    }
    if (order == 0)
        order = a.GetMessageId() > b.GetMessageId() ? -1 : a.GetMessageId() < b.GetMessageId() ? 1 : 0;
    return order;
}

bool CChatMessageLess::operator()(const CChatMessage* a, const CChatMessage* b) const
{
    if (!a)
        return false;
    if (!b)
        return true;
    if (a == b)
        return false;
    const int order = Compare(*a, *b);
    return m_ascending ? order > 0 : order < 0;
}
}
