#include "features/wizard/WorkbookWizFileReader.h"

#include <gtest/gtest.h>

#include "tests/features/wizard/LayoutText.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorkCost.h"

using namespace nsWorkbookWiz;
using wizardtest::EmptyLayoutManager;
using wizardtest::LayoutBytes;
using wizardtest::ReadLayoutBytes;
using wizardtest::ValueOf;

TEST(WorkbookWizFileReader, ReadsElementsValuesAndChildrenAfterTheFirstLine)
{
    // A lone CR also ends a line, but swallows the character after it (below).
    for (const std::wstring lineBreak : {L"\r\n", L"\n"})
    {
        auto manager = EmptyLayoutManager();
        ASSERT_TRUE(ReadLayoutBytes(LayoutBytes({L"<Lost>", L"<Top>", L"  <Value Width=\"25\"/>  ", L"",
                                                 L"\t<Child>", L"<V A=\"x\"/>", L"<V A=\"y\"/>", L"</Child>",
                                                 L"<Child>", L"</Child>", L"</Top>"},
                                                lineBreak),
                                    *manager));
        ASSERT_EQ(manager->GetSectionCount(), 1u);
        const CPersistableDetails& top = *manager->GetSection(0);
        EXPECT_EQ(top.GetName(), L"<Top>");
        EXPECT_EQ(ValueOf(top, L"Width"), L"25");
        ASSERT_EQ(top.GetChildCount(), 2u);
        EXPECT_EQ(top.GetChildAt(0)->GetName(), L"<Child>");
        // A value given twice keeps the later text.
        EXPECT_EQ(ValueOf(*top.GetChildAt(0), L"A"), L"y");
    }
}

TEST(WorkbookWizFileReader, FirstLineIsDiscardedEvenWhenItIsAnElement)
{
    auto manager = EmptyLayoutManager();
    // The real element on line 1 is lost; its value line then opens an
    // element at top level, which the end line does not close.
    try
    {
        ReadLayoutBytes(LayoutBytes({L"<Top>", L"<Value Width=\"25\"/>", L"</Top>"}), *manager);
        FAIL() << "no error";
    }
    catch (const XInvalidXML& e)
    {
        EXPECT_EQ(e.GetMessage(), std::wstring(L"Invalid closing tag for item"));
        EXPECT_EQ(e.GetLineNumber(), 3);
    }
    auto one = EmptyLayoutManager();
    EXPECT_FALSE(ReadLayoutBytes(LayoutBytes({L"<Top>"}), *one));
    EXPECT_FALSE(ReadLayoutBytes(std::string(), *one));
}

TEST(WorkbookWizFileReader, CarriageReturnSwallowsTheNextCharacter)
{
    auto manager = EmptyLayoutManager();
    // "\rX" eats the X, so "X<A>" reads as "<A>".
    const std::string bytes = platform::ToUtf16LE(L"first\rX<A>\rX</A>");
    ASSERT_TRUE(ReadLayoutBytes(bytes, *manager));
    EXPECT_EQ(manager->GetSection(0)->GetName(), L"<A>");
}

TEST(WorkbookWizFileReader, ValueLineSpans)
{
    struct Case
    {
        const wchar_t* line;
        const wchar_t* name;
        const wchar_t* value;
    };
    const Case cases[] = {
        {L"<Value Text=\"a \"&<b>\"/>", L"Text", L"a \"&<b>"}, // nothing is unescaped
        {L"<Value Text=\"\"/>", L"Text", L""},
        {L"<Value Text=\"/>", L"Text", L""},                    // negative value span
        {L"<V=\"x y\"/>", L"", L"x y"},                         // first blank after the marker
        {L"<Value Name=\"abc'/>", L"Name", L"abc"},             // any closing character
    };
    for (const Case& c : cases)
    {
        auto manager = EmptyLayoutManager();
        ASSERT_TRUE(ReadLayoutBytes(LayoutBytes({L"x", L"<Top>", c.line, L"</Top>"}), *manager)) << c.line;
        EXPECT_EQ(ValueOf(*manager->GetSection(0), c.name), c.value) << c.line;
    }
}

TEST(WorkbookWizFileReader, SyntaxErrorsCarryMessageLineAndNumber)
{
    const std::wstring longLine = L"<" + std::wstring(198, L'F') + L">";
    struct Case
    {
        std::vector<std::wstring> lines;
        const wchar_t* message;
        std::wstring line;
        int number;
    };
    const Case cases[] = {
        {{L"x", L"Field>"}, L"Invalid Begin Tag", L"Field>", 2},
        {{L"x", L"<Field"}, L"Invalid Closing Tag", L"<Field", 2},
        {{L"x", L"Field"}, L"Invalid Closing Tag", L"Field", 2},
        {{L"x", L"<Top>", L"", L"<Child"}, L"Invalid Closing Tag", L"<Child", 4},
        {{L"x", L"<Top>", L"<ValueWidth=\"25\"/>"}, L"Invalid Attribute Format", L"<ValueWidth=\"25\"/>", 3},
        {{L"x", L"<Top>", L"<Value Width=\"25\"/ >"}, L"Invalid Attribute Format", L"<Value Width=\"25\"/ >", 3},
        {{L"x", L"<Top>", L"<Value Width=\"25\">"}, L"Invalid Attribute Format", L"<Value Width=\"25\">", 3},
        {{L"x", L"<Top>", L"<Value Width=\"25\"/> "}, L"No closing tag for item", L"Top", 3},
        {{L"x", L"<Top>", L"</Other>"}, L"Invalid closing tag for item", L"</Other>", 3},
        {{L"x", L"<Top>", L"<Child>", L"</Top2>"}, L"Invalid closing tag for item", L"</Top2>", 4},
        {{L"x", L"<Top>", L"<Child>", L"</Child>"}, L"No closing tag for item", L"Top", 4},
        // Without quotes the value line is a begin tag that is never closed.
        {{L"x", L"<Top>", L"<Value Width=25/>", L"</Top>"}, L"Invalid closing tag for item", L"</Top>", 4},
        {{L"x", L"<Top>", L"<Value Width=25/>"}, L"No closing tag for item", L"Value Width=25/", 3},
        // A stray end line opens an element at top level.
        {{L"x", L"</Field>"}, L"No closing tag for item", L"/Field", 2},
        {{L"x", longLine}, L"No closing tag for item", longLine.substr(1, 198), 2},
    };
    for (const Case& c : cases)
    {
        auto manager = EmptyLayoutManager();
        try
        {
            ReadLayoutBytes(LayoutBytes(c.lines), *manager);
            ADD_FAILURE() << "no error for " << platform::ToUtf8(c.line);
        }
        catch (const XInvalidXML& e)
        {
            EXPECT_EQ(e.GetMessage(), std::wstring(c.message)) << platform::ToUtf8(c.line);
            EXPECT_EQ(e.GetLine(), c.line);
            EXPECT_EQ(e.GetLineNumber(), c.number) << platform::ToUtf8(c.line);
        }
    }
}

TEST(WorkbookWizFileReader, EndLineClosesAnElementThatItsTagOccursIn)
{
    auto manager = EmptyLayoutManager();
    // "</FieldItem>" holds "Field" and so closes "<Field>"; the empty tag of
    // "<>" occurs in every line.
    ASSERT_TRUE(ReadLayoutBytes(
        LayoutBytes({L"x", L"<Top>", L"<Field>", L"</FieldItem>", L"<>", L"</anything>", L"</Top>", L"<Second>",
                     L"</Second>"}),
        *manager));
    ASSERT_EQ(manager->GetSectionCount(), 2u);
    const CPersistableDetails* top = manager->GetSection(1);
    ASSERT_EQ(top->GetName(), L"<Top>");
    ASSERT_EQ(top->GetChildCount(), 2u);
    EXPECT_EQ(top->GetChildAt(1)->GetName(), L"<>");
    // Sections come in name order: "<Second>" sorts before "<Top>".
    EXPECT_EQ(manager->GetSection(0)->GetName(), L"<Second>");
}

// Tags whose beginnings repeat inside them are found where a match starts
// over part-way, and only where the whole tag stands.
TEST(WorkbookWizFileReader, AnEndLineClosesOnlyWhereTheWholeTagStands)
{
    struct Case
    {
        const wchar_t* begin;
        const wchar_t* end;
        bool closes;
    };
    const Case cases[] = {
        {L"<aab>", L"</aaab>", true},   {L"<abac>", L"</ababac>", true}, {L"<abac>", L"</ababa c>", false},
        {L"<aaaa>", L"</aaa>", false},  {L"<a<b>c>", L"x</abc", true},  {L"<ab>", L"</a>b", false},
    };
    for (const Case& c : cases)
    {
        auto manager = EmptyLayoutManager();
        const std::string bytes = LayoutBytes({L"x", c.begin, c.end});
        if (c.closes)
            EXPECT_TRUE(ReadLayoutBytes(bytes, *manager)) << platform::ToUtf8(c.end);
        else
            EXPECT_THROW(ReadLayoutBytes(bytes, *manager), XInvalidXML) << platform::ToUtf8(c.end);
    }
}

// An end line is searched for the element's tag in time in proportion to the
// line, however much of the tag each place in the line begins to match.
TEST(WorkbookWizFileReader, ALongTagIsFoundInItsEndLineInTimeInProportionToTheLine)
{
    const auto layout = [](size_t length) {
        const std::wstring run(length, L'a');
        return LayoutBytes({L"x", L"<" + run + L"b>", L"</" + run + run + L"b>", L"<Next>", L"</Next>"});
    };
    const auto reading = [](const std::string& bytes) {
        return [&bytes] {
            auto manager = EmptyLayoutManager();
            ASSERT_TRUE(ReadLayoutBytes(bytes, *manager));
            ASSERT_EQ(manager->GetSectionCount(), 2u);
        };
    };
    constexpr size_t kSmall = 16000;
    const std::string small = layout(kSmall);
    const std::string large = layout(4 * kSmall);
    const double ratio = testsupport::CostRatio(reading(small), reading(large));
    EXPECT_LT(ratio, 8.0) << "four times the line costs " << ratio << " times as much";
}

TEST(WorkbookWizFileReader, ElementsAddedBeforeAnErrorStay)
{
    auto manager = EmptyLayoutManager();
    EXPECT_THROW(ReadLayoutBytes(LayoutBytes({L"x", L"<A>", L"</A>", L"<B>"}), *manager), XInvalidXML);
    EXPECT_EQ(manager->GetSectionCount(), 1u);
}

TEST(WorkbookWizFileReader, NestingIsBounded)
{
    const auto nested = [](int depth) {
        std::vector<std::wstring> lines{L"x"};
        for (int i = 0; i < depth; ++i)
            lines.push_back(L"<E" + std::to_wstring(i) + L">");
        for (int i = depth - 1; i >= 0; --i)
            lines.push_back(L"</E" + std::to_wstring(i) + L">");
        return LayoutBytes(lines);
    };
    auto manager = EmptyLayoutManager();
    EXPECT_TRUE(ReadLayoutBytes(nested(CWorkbookWizFileReader::kMaxDepth), *manager));
    try
    {
        ReadLayoutBytes(nested(CWorkbookWizFileReader::kMaxDepth + 1), *manager);
        FAIL() << "no error";
    }
    catch (const XInvalidXML& e)
    {
        EXPECT_EQ(e.GetLineNumber(), CWorkbookWizFileReader::kMaxDepth + 2);
    }
    // Far deeper input fails the same way instead of exhausting the stack.
    EXPECT_THROW(ReadLayoutBytes(nested(5000), *manager), XInvalidXML);
}

TEST(WorkbookWizFileReader, ReadsFilesAndRefusesUnreadableOnes)
{
    testsupport::TempDir dir;
    const auto path = dir / "FieldOptions.xml";
    testsupport::WriteFileBytes(path, LayoutBytes({L"<?xml?>", L"<Top>", L"</Top>"}));
    CPersistableDataManager manager(std::make_unique<CWorkbookWizFileReader>(path.wstring()),
                                    CPersistableDataManager::kNeither);
    EXPECT_TRUE(manager.Load());
    EXPECT_EQ(manager.GetReader().GetPath(), path.wstring());
    EXPECT_FALSE(const_cast<CReader&>(manager.GetReader()).Save(manager));

    CPersistableDataManager missing(std::make_unique<CWorkbookWizFileReader>((dir / "none.xml").wstring()),
                                    CPersistableDataManager::kNeither);
    EXPECT_THROW(missing.Load(), CReader::XInvalidReadOperation);
    EXPECT_FALSE(missing.TryLoad());
}
