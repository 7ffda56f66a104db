// Message items: their attributes in plain and XML form, colours, rows and
// sort order; the settings and the filter that work on them.

#include "features/chat/ChatMessage.h"
#include "features/chat/ChatSettings.h"
#include "features/chat/SingleAttributeFilter.h"
#include "features/chat/UserReg.h"
#include "packages/ChatRoomFlags.h"
#include "platform/windowing/Font.h"
#include "settings/PersistableDetails.h"
#include "tests/support/ScopedScreenResolution.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/lists/KXListCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using nsChat::CChatMessage;

CChat2Record ItemRecord(int32_t id, int32_t sender, const std::wstring& text, const CSystemTime& time = CSystemTime::Now())
{
    CChat2Record record(1, text);
    record.SetMessageId(id);
    record.SetSenderId(sender);
    record.SetTime(time);
    return record;
}

CActiveChatUserRecord Sender(int32_t id, uint8_t kind)
{
    CActiveChatUserRecord user;
    user.SetUserId(id);
    user.SetUserName(L"User" + std::to_wstring(id));
    user.SetCompanyId(100);
    user.SetCompanyName(L"Alpha");
    user.SetUserType(kind);
    return user;
}

class ChatMessages : public ::testing::Test
{
protected:
    ChatMessages()
    {
        m_users.Add(Sender(1, 2), nullptr);
        m_users.Add(Sender(5, 1), nullptr);
    }

    std::unique_ptr<CChatMessage> Item(int32_t id, int32_t sender, const std::wstring& text, uint32_t roomFlags = 0,
                                       const CSystemTime& time = CSystemTime::Now())
    {
        auto item = std::make_unique<CChatMessage>(m_settings, m_users, ItemRecord(id, sender, text, time));
        item->BuildAttributes(m_settings.GetTextColour(), m_settings.GetBackgroundColour(), roomFlags);
        return item;
    }

    static std::wstring Value(const CChatMessage& item, const std::wstring& name)
    {
        std::wstring value;
        item.GetAttribute(name, value);
        return value;
    }

    nsChat::CChatSettings m_settings;
    nsChat::CUserReg m_users;
};

TEST_F(ChatMessages, PlainMessagesShowTheirFirstLineAndTheSender)
{
    auto item = Item(1, 1, L"first line\r\nsecond line");
    EXPECT_EQ(item->GetAttributeNames(), (std::vector<std::wstring>{L"From", L"Company", L"Message", L"Received"}));
    EXPECT_EQ(Value(*item, L"Message"), L"first line[more...]");
    EXPECT_EQ(Value(*item, L"From"), L"User1");
    EXPECT_EQ(Value(*item, L"Company"), L"Alpha");
    EXPECT_EQ(item->GetBodyText(), L"first line\r\nsecond line");
    EXPECT_FALSE(Value(*item, L"Received").empty());
    // In an anonymous room the rows have no sender.
    auto anonymous = Item(2, 1, L"psst", ChatRoomFlags::Anonymous);
    EXPECT_EQ(anonymous->GetAttributeNames(), (std::vector<std::wstring>{L"Message", L"Received"}));
    EXPECT_EQ(anonymous->GetRowText({L"Message", L"From"}), L"psst\t");
}

TEST_F(ChatMessages, XmlSendersBringTheirOwnAttributesUnlessTheTextIsNotAWholeMessage)
{
    const std::wstring xml =
        L"<MESSAGE><ATTRIBUTE Name=\"Price\" Value=\"101.5\"/><ATTRIBUTE Name=\"Message\" Value=\"m\"/>"
        L"<BODY>The whole text</BODY></MESSAGE>";
    auto item = Item(1, 5, xml);
    EXPECT_TRUE(item->IsXml());
    EXPECT_EQ(item->GetAttributeNames(), (std::vector<std::wstring>{L"Price", L"Message"}));
    EXPECT_EQ(item->GetBodyText(), L"The whole text");

    struct Case
    {
        int32_t sender;
        std::wstring text;
    };
    const Case plain[] = {
        // A plain sender's XML is text.
        {1, xml},
        {5, L"not xml at all"},
        // An ATTRIBUTE without a name.
        {5, L"<MESSAGE><ATTRIBUTE Value=\"1\"/><BODY>b</BODY></MESSAGE>"},
        {5, L"<MESSAGE><ATTRIBUTE Name=\"\" Value=\"1\"/><BODY>b</BODY></MESSAGE>"},
        // No BODY, no ATTRIBUTE, another element.
        {5, L"<MESSAGE><ATTRIBUTE Name=\"A\" Value=\"1\"/></MESSAGE>"},
        {5, L"<MESSAGE><BODY>b</BODY></MESSAGE>"},
        {5, L"<NOTE><ATTRIBUTE Name=\"A\" Value=\"1\"/><BODY>b</BODY></NOTE>"},
        // A document type and an external entity are neither fetched nor
        // expanded: the text stays plain.
        {5, L"<!DOCTYPE MESSAGE [<!ENTITY x SYSTEM \"http://127.0.0.1:9/secret\">]>"
            L"<MESSAGE><ATTRIBUTE Name=\"A\" Value=\"&x;\"/><BODY>&x;</BODY></MESSAGE>"},
    };
    for (const Case& entry : plain)
    {
        auto message = Item(2, entry.sender, entry.text);
        EXPECT_FALSE(message->IsXml()) << std::string(entry.text.begin(), entry.text.end());
        EXPECT_EQ(Value(*message, L"Message"), entry.text);
    }
}

TEST_F(ChatMessages, HighlightsStepFromNewToRecentToNormalAndGreyWhenDisconnected)
{
    auto item = Item(1, 1, L"x");
    item->SetHighlight(nsChat::HighlightNew);
    item->SetHighlightColours(0, 0xFFFFFF);
    EXPECT_EQ(item->GetTextColour(), 0xFFFFFFu);
    EXPECT_EQ(item->GetBackgroundColour(), 0x0000FFu);
    item->AdvanceHighlight(true);
    EXPECT_EQ(item->GetHighlight(), nsChat::HighlightRecent);
    EXPECT_EQ(item->GetTextColour(), 0x0000FFu);
    item->AdvanceHighlight(false);
    EXPECT_EQ(item->GetHighlight(), nsChat::HighlightNormalAfter);
    EXPECT_EQ(item->GetTextColour(), 0x808080u);
    item->AdvanceHighlight(true);
    EXPECT_EQ(item->GetHighlight(), nsChat::HighlightNormalAfter);
}

TEST_F(ChatMessages, SortingIsStrictAndFallsBackToTheMessageIds)
{
    const CSystemTime now = CSystemTime::Now();
    auto earlier = Item(9, 1, L"b", 0, now - CSystemTimeSpan(1, 0, 0, 0, 0));
    auto later = Item(3, 1, L"a", 0, now);
    auto sameText = Item(4, 1, L"a", 0, now);
    // "Received" sorts by date, not text.
    nsChat::CChatMessageLess byDate(L"Received", true);
    EXPECT_TRUE(byDate(earlier.get(), later.get()));
    EXPECT_FALSE(byDate(later.get(), earlier.get()));
    // Equal values follow the ids, reversed in descending order; nothing
    // sorts before itself.
    for (bool ascending : {true, false})
    {
        nsChat::CChatMessageLess byText(L"Message", ascending);
        EXPECT_EQ(byText(later.get(), sameText.get()), ascending);
        EXPECT_EQ(byText(sameText.get(), later.get()), !ascending);
        EXPECT_FALSE(byText(later.get(), later.get()));
        EXPECT_FALSE(byText(nullptr, later.get()));
    }
    std::vector<CChatMessage*> items{sameText.get(), earlier.get(), later.get()};
    std::sort(items.begin(), items.end(), nsChat::CChatMessageLess(L"", true));
    EXPECT_EQ(items, (std::vector<CChatMessage*>{later.get(), sameText.get(), earlier.get()}));
}

TEST_F(ChatMessages, RowsGoIntoTheColumnsOfTheirNames)
{
    testsupport::CGuiApplication application;
    CKXListCtrl list;
    auto plain = Item(1, 1, L"hello");
    auto xml = Item(2, 5, L"<MESSAGE><ATTRIBUTE Name=\"Desk\" Value=\"Rates\"/><BODY>b</BODY></MESSAGE>");
    EXPECT_EQ(plain->AddRow(list, 0), 0);
    EXPECT_EQ(xml->AddRow(list, 1), 1);
    EXPECT_EQ(list.GetColumnCount(), 5);
    EXPECT_EQ(list.GetItemText(0, list.FindColumn(L"From")), L"User1");
    EXPECT_EQ(list.GetItemText(1, list.FindColumn(L"Desk")), L"Rates");
    EXPECT_EQ(list.GetItemText(1, list.FindColumn(L"From")), L"");
    EXPECT_EQ(list.GetItemText(0, list.FindColumn(L"Desk")), L"");
    EXPECT_EQ(list.GetItemData(1), reinterpret_cast<intptr_t>(xml.get()));
}

TEST(ChatSettings, LoadAndSaveKeepTheirForms)
{
    testsupport::ScopedScreenResolution screen(96);
    nsChat::CChatSettings settings;
    CPersistableDetails saved(L"Chat");
    settings.Save(saved);
    std::wstring text;
    ASSERT_TRUE(saved.GetString(L"FontSize", text));
    EXPECT_EQ(text, L"10");

    CPersistableDetails stored(L"Chat");
    stored.SetString(L"TextColour", L"255");
    stored.SetString(L"BackgroundColour", L"16777215");
    stored.SetString(L"FontName", std::wstring(40, L'F'));
    stored.SetString(L"FontSize", L"12");
    stored.SetString(L"FontBold", L"True");
    stored.SetString(L"Gridlines", L"false");
    settings.Load(stored);
    platform::LOGFONTW font;
    settings.GetLogFont(font);
    EXPECT_EQ(std::wstring(font.lfFaceName), std::wstring(31, L'F'));
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_EQ(font.lfItalic, 0);
    EXPECT_EQ(font.lfHeight, -16);
    EXPECT_EQ(settings.GetTextColour(), 255u);
    EXPECT_FALSE(settings.GetGridlines());
    EXPECT_TRUE(settings.GetFlashOnNewMsg());

    // A colour that is no number changes nothing.
    stored.SetString(L"TextColour", L"red");
    EXPECT_THROW(settings.Load(stored), nsChat::CChatSettings::XConversion);
    EXPECT_EQ(settings.GetTextColour(), 255u);

    CSystemTime now(2026, 12, 2, 15, 12, 0, 30, 123);
    const CSystemTime start = settings.GetHistoryStart(now);
    EXPECT_EQ(start.wDay, 14);
    EXPECT_EQ(start.wHour, 0);
    EXPECT_EQ(start.wSecond, 30);
    EXPECT_EQ(start.wMilliseconds, 750);
    EXPECT_EQ(start.wDayOfWeek, 1);
}

TEST_F(ChatMessages, TheFilterComparesOneAttributeIgnoringCase)
{
    auto upper = Item(1, 1, L"x");
    CActiveChatUserRecord longer = Sender(7, 2);
    longer.SetCompanyName(L"Alpha Capital");
    m_users.Add(longer, nullptr);
    auto longerItem = Item(2, 7, L"y");
    nsChat::CSingleAttributeFilter filter;
    EXPECT_TRUE(filter.Matches(*upper));
    filter.SetAttribute(L"Company");
    filter.SetValue(L"alpha");
    EXPECT_TRUE(filter.Matches(*upper));
    EXPECT_FALSE(filter.Matches(*longerItem));
    filter.SetMatchKind(nsChat::MatchContains);
    EXPECT_TRUE(filter.Matches(*longerItem));
    filter.SetAttribute(L"Desk");
    EXPECT_FALSE(filter.Matches(*upper));
    filter.SetAttribute(L"Company");
    filter.SetMatchKind(nsChat::MatchNone);
    EXPECT_FALSE(filter.Matches(*upper));
}
}
