#pragma once
// One message of a room window: a row of its message list holding a copy of
// the message record, the texts shown for it and its named attributes (the
// list's columns), its highlight and its colours. A plain message gets From,
// Company, Message and Received from the client; a message of an XML sender
// whose text is a well-formed MESSAGE element brings its own attributes and
// body. Message texts come from other users: the XML reader fetches nothing,
// reads no DTD and expands no entity.
//
// Window thread only.

#include "features/chat/ChatSettings.h"
#include "foundation/SystemTime.h"
#include "packages/Chat2Record.h"
#include "ui/lists/KxColouredListItem.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CKXListCtrl;

namespace nsChat
{
class CUserReg;

enum ChatMessageHighlight : int32_t
{
    HighlightNormal = 0,
    HighlightNew = 1,
    HighlightRecent = 2,
    HighlightNormalAfter = 3,
};

class CChatMessage : public CKxColouredListItem
{
public:
    static constexpr COLORREF kNewText = 0xFFFFFF;
    static constexpr COLORREF kNewBackground = 0x0000FF;
    static constexpr COLORREF kRecentText = 0x0000FF;
    static constexpr COLORREF kDisconnectedText = 0x808080;
    static constexpr const wchar_t* kMore = L"[more...]";
    static constexpr int kColumnWidth = 80;
    // Every row has a cell in every column of the list, and a column stays
    // until the list is filled again: names beyond this many columns get
    // none (the message's details still show them).
    static constexpr int kMostColumns = 64;

    CChatMessage(const CChatSettings& settings, const CUserReg& users, const CChat2Record& record);
    CChatMessage(const CChatMessage& other);
    CChatMessage& operator=(const CChatMessage&) = delete;
    ~CChatMessage() override;

    // Local time, sender texts, colours, then the XML form for senders of
    // kind 1 or 5 and the plain form otherwise.
    void BuildAttributes(COLORREF text, COLORREF background, uint32_t roomFlags);
    // The colours of the current highlight over the settings' colours.
    void SetHighlightColours(COLORREF text, COLORREF background);
    // 1 -> 2 -> 3 (0 and 3 stay), then the colours again; grey text while
    // not connected.
    void AdvanceHighlight(bool connected);
    void SetHighlight(ChatMessageHighlight highlight) noexcept { m_highlight = highlight; }
    ChatMessageHighlight GetHighlight() const noexcept { return m_highlight; }

    // The value of the attribute; false, value empty, without it.
    bool GetAttribute(const std::wstring& name, std::wstring& value) const;
    const std::vector<std::wstring>& GetAttributeNames() const noexcept { return m_names; }
    // The values for the names in order, joined by tabs (empty when absent).
    std::wstring GetRowText(const std::vector<std::wstring>& columns) const;
    // Inserts the item as a row at the index, making the columns it lacks
    // while the list has fewer than kMostColumns; returns the row.
    int AddRow(CKXListCtrl& list, int row);

    const CChat2Record& GetRecord() const noexcept { return m_record; }
    int32_t GetMessageId() const noexcept { return m_record.GetMessageId(); }
    const CSystemTime& GetLocalTime() const noexcept { return m_localTime; }
    // The body of an XML message, or the whole text of a plain one.
    const std::wstring& GetBodyText() const noexcept { return m_xml ? m_body : m_record.GetText(); }
    const std::wstring& GetCompanyText() const noexcept { return m_company; }
    const std::wstring& GetSenderName() const noexcept { return m_sender; }
    bool IsXml() const noexcept { return m_xml; }
    int GetRowIndex() const noexcept { return m_row; }
    void SetRowIndex(int row) noexcept { m_row = row; }

    // The XML form: true, attributes and body set, when the text is a
    // MESSAGE element with a BODY and at least one ATTRIBUTE, each with a
    // non-empty Name and a Value.
    bool ParseXml();
    void SetPlainAttributes(uint32_t roomFlags);

private:
    // A name is kept once; a second value for it is ignored.
    void AddAttribute(const std::wstring& name, const std::wstring& value);

    CChat2Record m_record;
    const CChatSettings& m_settings;
    const CUserReg& m_users;
    CSystemTime m_localTime;
    bool m_localTimeValid = false;
    std::wstring m_company;
    std::wstring m_sender;
    int m_row = -1;
    ChatMessageHighlight m_highlight = HighlightNormal;
    // The body of an XML message; a plain message's body is its record's
    // text, held once.
    std::wstring m_body;
    std::vector<std::wstring> m_names;
    std::map<std::wstring, std::wstring> m_values;
    bool m_xml = false;
};

// The order of two items by one attribute. Dates (in the user's locale) go
// later first and texts greater first; the ascending flag reverses that.
// Equal values fall back to the message ids in the same direction, so the
// order is strict: no item sorts before itself, and of two items with equal
// values and ids neither sorts first. A missing item never sorts first.
class CChatMessageLess
{
public:
    CChatMessageLess(std::wstring attribute, bool ascending) : m_attribute(std::move(attribute)), m_ascending(ascending)
    {
    }
    bool operator()(const CChatMessage* a, const CChatMessage* b) const;

private:
    // Below 0: a first in the descending order; 0 equal.
    int Compare(const CChatMessage& a, const CChatMessage& b) const;

    std::wstring m_attribute;
    bool m_ascending;
};
}
