#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DateList.h"
#include "platform/gui/DateTimeCtrl.h"
#include "pricefmt/DataTypeControlChoicesList.h"
#include "pricefmt/DataTypeDefBool.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "pricefmt/DataTypeDefDateTime.h"
#include "pricefmt/DataTypeDefDouble.h"
#include "pricefmt/DataTypeDefInteger.h"
#include "pricefmt/DataTypeDefLookupString.h"
#include "pricefmt/DataTypeDefMultiDateTime.h"
#include "pricefmt/DataTypeDefMultiDouble.h"
#include "pricefmt/DataTypeDefString.h"
#include "pricefmt/FieldSelector.h"
#include "records/AttribValsCollection.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/dialogs/AttributesUI.h"
#include "ui/dialogs/AttributesUIImpl.h"
#include "ui/edits/DoubleEditWnd.h"
#include "ui/dialogs/OptionStrategyTerms.h"

namespace attributes_editor_test
{
using PrcFmt::CAttribValsCollection;

// Shows every attribute for the common side, except the labels it hides.
class SelectCommon : public PrcFmt::CFieldSelector
{
public:
    uint8_t Select(const CDataTypeDef& definition) const override
    {
        for (const auto& hidden : hiddenLabels)
            if (definition.Label == hidden)
                return 0;
        return hideAll ? 0 : 4;
    }
    std::vector<std::wstring> hiddenLabels;
    bool hideAll = false;
};

CSystemTime Day(int year, int month, int day)
{
    return CSystemTime(static_cast<uint16_t>(year), static_cast<uint16_t>(month), 0, static_cast<uint16_t>(day), 0,
                       0, 0, 0);
}

// A definition of each value type, valid with its default value.
std::unique_ptr<CDataTypeDef> MakeDefinition(uint32_t type)
{
    std::unique_ptr<CDataTypeDef> made;
    switch (type)
    {
    case DataTypeInteger:
        made = std::make_unique<CDataTypeDefInteger>();
        break;
    case DataTypeDouble:
        made = std::make_unique<CDataTypeDefDouble>();
        break;
    case DataTypeString:
        made = std::make_unique<CDataTypeDefString>();
        break;
    case DataTypeBool:
        made = std::make_unique<CDataTypeDefBool>();
        break;
    case DataTypeDateTime:
    {
        auto date = std::make_unique<CDataTypeDefDateTime>();
        date->Default = Day(2026, 12, 14);
        date->MinValue = Day(2000, 1, 1);
        date->MaxValue = Day(2099, 12, 31);
        made = std::move(date);
        break;
    }
    case DataTypeLookupString:
        made = std::make_unique<CDataTypeDefLookupString>();
        break;
    case DataTypeMultiDouble:
    {
        auto list = std::make_unique<CDataTypeDefMultiDouble>();
        list->Separator = L",";
        list->MaxItems = 5;
        made = std::move(list);
        break;
    }
    case DataTypeMultiDateTime:
    {
        auto list = std::make_unique<CDataTypeDefMultiDateTime>();
        list->Default = Day(2027, 3, 15);
        list->MinValue = Day(2000, 1, 1);
        list->MaxValue = Day(2099, 12, 31);
        list->MaxItems = 5;
        made = std::move(list);
        break;
    }
    }
    return made;
}

// The choices of a combo box: two, the second the default value.
void AddChoices(CDataTypeDef& definition)
{
    CDataTypeControl* control = const_cast<CDataTypeControl*>(definition.GetControl());
    if (auto* ints = dynamic_cast<CDataTypeControlChoicesList<int32_t>*>(control))
        ints->AddChoice(7, L"Seven"), ints->AddChoice(0, L"Zero");
    else if (auto* doubles = dynamic_cast<CDataTypeControlChoicesList<double>*>(control))
        doubles->AddChoice(1.5, L"One and a half"), doubles->AddChoice(0.0, L"Nothing");
    else if (auto* texts = dynamic_cast<CDataTypeControlChoicesList<std::wstring>*>(control))
        texts->AddChoice(L"A", L"Alpha"), texts->AddChoice(L"", L"None");
    else if (auto* bools = dynamic_cast<CDataTypeControlChoicesList<bool>*>(control))
        bools->AddChoice(true, L"Yes"), bools->AddChoice(false, L"No");
    else if (auto* dates = dynamic_cast<CDataTypeControlChoicesList<CSystemTime>*>(control))
        dates->AddChoice(Day(2027, 1, 1), L"Next year"), dates->AddChoice(Day(2026, 12, 14), L"Today");
}

class AttributesEditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        host = std::make_unique<QWidget>();
        host->resize(360, 420);
    }

    // Appends a definition to the primary format and answers it.
    template <typename Def = CDataTypeDef>
    Def& Add(uint32_t type, int32_t controlKind, const std::wstring& label, uint32_t flags = 0)
    {
        auto definition = MakeDefinition(type);
        definition->Label = label;
        definition->Flags = flags;
        if (controlKind != 0)
        {
            definition->CreateControl(controlKind, type);
            AddChoices(*definition);
        }
        auto* raw = definition.get();
        primary.AddDefinition(std::move(definition));
        return dynamic_cast<Def&>(*raw);
    }

    bool Make(int checkBoxMode = 1, int formatId = 77)
    {
        primary.SetFormatId(formatId);
        definitions = PrcFmt::CDataTypeDefCollection(primary);
        values = CAttribValsCollection(definitions, false);
        return editor.Create(gui::RECT{10, 10, 330, 400}, definitions, values, host.get(), selector, false,
                             checkBoxMode);
    }

    CAttributesUIImpl& Impl() { return *editor.GetEditor(); }
    CScrollingAttributesPane& Pane() { return *static_cast<CScrollingAttributesPane*>(editor.GetPane()); }
    template <typename W> W* Control(int32_t key)
    {
        CScrollingAttributesPane::CAttributeBase* row = Pane().GetAttribute(key);
        return row ? dynamic_cast<W*>(row->GetControl()) : nullptr;
    }
    void SetText(int32_t key, const wchar_t* text)
    {
        ASSERT_NE(Control<QLineEdit>(key), nullptr);
        Control<QLineEdit>(key)->setText(QString::fromWCharArray(text));
    }
    // ReadValues' answer and message.
    std::pair<bool, std::wstring> Read()
    {
        std::wstring message;
        const bool read = editor.ReadValues(out, message);
        return {read, message};
    }
    const CDataField* Stored(size_t slot) const { return out.GetPrimaryValues().GetValue(slot, 4); }

    std::unique_ptr<QWidget> host;
    CDataTypeDefContainer primary;
    PrcFmt::CDataTypeDefCollection definitions;
    CAttribValsCollection values;
    CAttribValsCollection out;
    SelectCommon selector;
    CAttributesUI editor;
};

TEST_F(AttributesEditorTest, EachTypeAndControlPairGetsItsRowAndKeysStayPaired)
{
    enum Expect
    {
        None,
        NumberEdit,
        Combo,
        LineEdit,
        CheckBox,
        Picker
    };
    struct Case
    {
        uint32_t type;
        int32_t kind;
        Expect expect;
    };
    using C = CDataTypeControl;
    const std::vector<Case> cases{
        {DataTypeInteger, C::KindText, NumberEdit},   {DataTypeInteger, C::KindCombobox, Combo},
        {DataTypeInteger, C::KindCheckbox, None},     {DataTypeInteger, C::KindListbox, None},
        {DataTypeDouble, C::KindText, NumberEdit},    {DataTypeDouble, C::KindCombobox, Combo},
        {DataTypeDouble, C::KindCalendar, None},      {DataTypeString, C::KindText, LineEdit},
        {DataTypeString, C::KindCombobox, Combo},     {DataTypeString, C::KindListbox, None},
        {DataTypeBool, C::KindCheckbox, CheckBox},    {DataTypeBool, C::KindCombobox, Combo},
        {DataTypeBool, C::KindText, None},            {DataTypeDateTime, C::KindCombobox, Combo},
        {DataTypeDateTime, C::KindCalendar, Picker},  {DataTypeDateTime, C::KindDateTime, Picker},
        {DataTypeDateTime, C::KindText, None},        {DataTypeLookupString, C::KindText, None},
        {DataTypeMultiDouble, 0, LineEdit},           {DataTypeMultiDouble, C::KindListbox, LineEdit},
        {DataTypeMultiDateTime, C::KindText, LineEdit},
    };
    int expectedRows = 0;
    for (size_t i = 0; i < cases.size(); ++i)
    {
        Add(cases[i].type, cases[i].kind, L"Term " + std::to_wstring(i),
            i == 14 ? CDataTypeDef::FlagAffectsSettlementPrice : 0);
        expectedRows += cases[i].expect != None;
    }
    ASSERT_TRUE(Make());
    EXPECT_EQ(editor.GetRowCount(), expectedRows);
    EXPECT_EQ(Pane().GetRowCount(), expectedRows);
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(i);
        const auto key = static_cast<int32_t>(i);
        switch (cases[i].expect)
        {
        case None:
            EXPECT_EQ(Pane().GetAttribute(key), nullptr);
            break;
        case NumberEdit:
            EXPECT_NE(Control<CDoubleEditWnd>(key), nullptr);
            break;
        case Combo:
            ASSERT_NE(Control<QComboBox>(key), nullptr);
            // The stored default is the second choice.
            EXPECT_EQ(Control<QComboBox>(key)->currentIndex(), 1);
            EXPECT_EQ(Control<QComboBox>(key)->count(), 2);
            break;
        case LineEdit:
            EXPECT_NE(Control<QLineEdit>(key), nullptr);
            break;
        case CheckBox:
            EXPECT_NE(Control<QCheckBox>(key), nullptr);
            EXPECT_TRUE(Pane().GetAttribute(key)->GetFlags() & CScrollingAttributesPane::HasMaxWidth);
            break;
        case Picker:
            EXPECT_NE(Control<gui::CDateTimeCtrl>(key), nullptr);
            break;
        }
        if (auto* row = Pane().GetAttribute(key))
            EXPECT_EQ(row->GetLabel(), L"Term " + std::to_wstring(i));
    }

    // The settlement read reaches the calendar row (key 14) behind the
    // row-less pairs: its new date comes back, the other terms unread.
    auto* picker = Control<gui::CDateTimeCtrl>(14);
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->SetTime(CSystemTime(2030, 6, 0, 1, 14, 35, 0, 0)));
    SetText(7, L"changed");
    ASSERT_TRUE(editor.ReadSettlementAttributes(out));
    SYSTEMTIME stored{};
    ASSERT_NE(out.GetPrimaryValues().GetValue(14, 4), nullptr);
    ASSERT_TRUE(out.GetPrimaryValues().GetValue(14, 4)->GetSystemTime(stored));
    EXPECT_EQ(CSystemTime(stored), Day(2030, 6, 1));
    std::wstring text;
    ASSERT_TRUE(out.GetPrimaryValues().GetValue(7, 4)->GetString(text));
    EXPECT_EQ(text, L"");

    editor.ShowSaveAsDefaults(true);
    host->show();
    testsupport::ProcessEvents();
    EXPECT_FALSE(testsupport::GrabToPng(*host, "attributes_editor").empty());
}

TEST_F(AttributesEditorTest, ValidatorMessagesUnderTheAttributesLabel)
{
    auto& integer = Add<CDataTypeDefInteger>(DataTypeInteger, CDataTypeControl::KindText, L"Lots");
    integer.MinStepping = 0;
    auto& price = Add<CDataTypeDefDouble>(DataTypeDouble, CDataTypeControl::KindText, L"Strike");
    price.MinStepping = 0.5;
    price.MinNumOfDecimal = 1;
    price.MaxNumOfDecimal = 2;
    price.MinValue = 0;
    price.MaxValue = 10;
    auto& choice = Add(DataTypeString, CDataTypeControl::KindCombobox, L"Venue");
    choice.ValidationText = L"Pick a venue";
    Add(DataTypeMultiDouble, 0, L"Legs");
    auto& dates = Add<CDataTypeDefMultiDateTime>(DataTypeMultiDateTime, 0, L"Expiries");
    auto& text = Add<CDataTypeDefString>(DataTypeString, CDataTypeControl::KindText, L"Note");
    text.MaxLength = 4;
    Add(DataTypeBool, CDataTypeControl::KindCheckbox, L"Firm");
    auto& day = Add<CDataTypeDefDateTime>(DataTypeDateTime, CDataTypeControl::KindDateTime, L"Settle");
    ASSERT_TRUE(Make());
    ASSERT_EQ(editor.GetRowCount(), 8);

    // Step 0: every integer fails with the tick-size text filled with 0.
    auto [read, message] = Read();
    EXPECT_FALSE(read);
    EXPECT_EQ(message, L"The Lots additional term is incorrect:\nInvalid tick size.\nThe value must be in increments of 0");
    const_cast<CDataTypeDefInteger&>(
        dynamic_cast<const CDataTypeDefInteger&>(*Impl().GetDefinitions().GetPrimaryFormat().GetDefinition(0)))
        .MinStepping = 1;

    // 0.7 within the bounds but off the 0.5 step.
    Control<CDoubleEditWnd>(1)->GetEdit().SetValue(0.7);
    std::tie(read, message) = Read();
    EXPECT_EQ(message, L"The Strike additional term is incorrect:\nInvalid tick size. The value must be in increments of 0.5");
    // On the step (within 1e-7) but out of bounds: the range text.
    Control<CDoubleEditWnd>(1)->GetEdit().SetValue(11.00000001);
    std::tie(read, message) = Read();
    EXPECT_EQ(message, L"The Strike additional term is incorrect:\nThe value must be between 0.0 and 10.0");
    Control<CDoubleEditWnd>(1)->GetEdit().SetValue(2.5);

    // No selection: the combo's own text, never the definition's.
    Control<QComboBox>(2)->setCurrentIndex(-1);
    std::tie(read, message) = Read();
    EXPECT_EQ(message, L"The Venue additional term is incorrect:\nYou have not selected a value");
    Control<QComboBox>(2)->setCurrentIndex(0);

    struct ListCase
    {
        const wchar_t* text;
        int32_t minimum, maximum;
        const wchar_t* message; // null: read
    };
    const std::vector<ListCase> listCases{
        {L"1.5,,2", 0, 5, L"Unable to read field list. Use numbers seperated by ','"},
        {L"1.5,", 0, 5, nullptr},
        {L"1.5", 2, 2, L"2 field(s) are required."},
        {L"1,2,3", 1, 2, L"Between 1 and 2 items(s) are required."},
        {L"1", 3, 2, L"The field could not be validated"},
        {L"1,0.015", 0, 5, L"Invalid tick size. The item values must be in increments of 0.01"},
    };
    for (const auto& c : listCases)
    {
        SCOPED_TRACE(std::wstring(c.text));
        auto& own = const_cast<CDataTypeDefMultiDouble&>(
            dynamic_cast<const CDataTypeDefMultiDouble&>(*Impl().GetDefinitions().GetPrimaryFormat().GetDefinition(3)));
        own.MinItems = c.minimum;
        own.MaxItems = c.maximum;
        SetText(3, c.text);
        std::tie(read, message) = Read();
        if (c.message)
            EXPECT_EQ(message, std::wstring(L"The Legs additional term is incorrect:\n") + c.message);
        else
            EXPECT_TRUE(read) << message;
    }
    std::vector<double> items;
    ASSERT_TRUE(Stored(3)->GetDoubleList(items));
    EXPECT_EQ(items, std::vector<double>{1.5});
    SetText(3, L"1.5,2");

    // An unreadable date list has no text of its own.
    SetText(4, L"notadate");
    std::tie(read, message) = Read();
    EXPECT_EQ(message, L"The Expiries additional term is incorrect:\nThe field could not be validated");
    SetText(4, L"15Mar2027");
    (void)dates;

    SetText(5, L"Too long");
    std::tie(read, message) = Read();
    EXPECT_EQ(message, L"The Note additional term is incorrect:\nThe value must be at most 4 characters long");
    // The definition's own validation text takes the built text's place.
    const_cast<CDataTypeDef&>(*Impl().GetDefinitions().GetPrimaryFormat().GetDefinition(5)).ValidationText =
        L"Keep it short";
    std::tie(read, message) = Read();
    EXPECT_EQ(message, L"The Note additional term is incorrect:\nKeep it short");
    SetText(5, L"ok");

    // The check box never fails; the picker's time of day is dropped.
    Control<QCheckBox>(6)->setChecked(true);
    ASSERT_TRUE(Control<gui::CDateTimeCtrl>(7)->SetTime(CSystemTime(2027, 2, 0, 3, 14, 35, 0, 0)));
    std::tie(read, message) = Read();
    ASSERT_TRUE(read) << message;
    SYSTEMTIME settle{};
    ASSERT_TRUE(Stored(7)->GetSystemTime(settle));
    EXPECT_EQ(CSystemTime(settle), CSystemTime(2027, 2, 0, 3, 0, 0, 0, 0));
    EXPECT_EQ(settle.wHour + settle.wMinute + settle.wSecond + settle.wMilliseconds, 0);
    bool firm = false;
    ASSERT_TRUE(Stored(6)->GetBool(firm));
    EXPECT_TRUE(firm);
    std::wstring venue;
    ASSERT_TRUE(Stored(2)->GetString(venue));
    EXPECT_EQ(venue, L"A");
    CDateList expiries;
    ASSERT_TRUE(GetDateListValue(*Stored(4), expiries));
    ASSERT_EQ(expiries.GetDates().size(), 1u);
    EXPECT_EQ(expiries.GetDates().front().GetDate(), Day(2027, 3, 15));
    (void)day;
}

TEST_F(AttributesEditorTest, OptionStrategyNameSetsTheLegCounts)
{
    Add(DataTypeString, CDataTypeControl::KindText, L"Strategy");
    auto& strikes = Add<CDataTypeDefMultiDouble>(DataTypeMultiDouble, 0, L"Strikes");
    strikes.MaxItems = 10;
    auto& dates = Add<CDataTypeDefMultiDateTime>(DataTypeMultiDateTime, 0, L"Expiries");
    dates.MaxItems = 10;
    auto& delta = Add<CDataTypeDefMultiDouble>(DataTypeMultiDouble, 0, L"Delta");
    delta.AuxCode = 3;
    ASSERT_TRUE(Make(1, CAttributesUIImpl::kOptionStrategyFormatId));
    ASSERT_EQ(editor.GetRowCount(), 4);
    // The delta-spot edit stays empty and is never read.
    EXPECT_EQ(Control<QLineEdit>(3)->text(), QString());

    struct Case
    {
        const wchar_t* name;
        const wchar_t* strikes;
        const wchar_t* dates;
        const wchar_t* message; // null: read
    };
    const std::vector<Case> cases{
        {L"Butterfly", L"1,2,3", L"15Mar2027", nullptr},
        {L"Butterfly", L"1,2", L"15Mar2027", L"The Strikes additional term is incorrect:\n3 field(s) are required."},
        {L"Condor", L"1,2,3,4", L"15Mar2027", nullptr},
        {L"Condor", L"1,2,3,4", L"15Mar2027/16Mar2027",
         L"The Expiries additional term is incorrect:\n1 field(s) are required."},
        {L"CalPutSpread", L"1", L"15Mar2027/16Mar2027", nullptr},
        {L"CalPutSpread", L"1", L"15Mar2027", L"The Expiries additional term is incorrect:\n2 field(s) are required."},
        // Case matters; an unknown name leaves the counts as the last
        // strategy left them in the editor's copy.
        {L"butterfly", L"1", L"15Mar2027/16Mar2027", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::wstring(c.name) + L" " + c.strikes + L" " + c.dates);
        SetText(0, c.name);
        SetText(1, c.strikes);
        SetText(2, c.dates);
        auto [read, message] = Read();
        if (c.message)
            EXPECT_EQ(message, c.message);
        else
            EXPECT_TRUE(read) << message;
    }
    // The caller's formats keep their counts.
    EXPECT_EQ(strikes.MinItems, 0);
    EXPECT_EQ(strikes.MaxItems, 10);

    EXPECT_EQ(COptionStrategyTerms::StrategyFromName(L"R/R"), 11);
    EXPECT_EQ(COptionStrategyTerms::StrategyFromName(L"Seagull"), 13);
    EXPECT_EQ(COptionStrategyTerms::StrategyFromName(L"Spread"), -1);
}

TEST_F(AttributesEditorTest, HiddenStrategyStillReadsEveryRow)
{
    Add(DataTypeString, CDataTypeControl::KindText, L"Strategy");
    Add(DataTypeMultiDouble, 0, L"Strikes");
    selector.hiddenLabels = {L"Strategy"};
    ASSERT_TRUE(Make(1, CAttributesUIImpl::kOptionStrategyFormatId));
    SetText(1, L"4.5");
    auto [read, message] = Read();
    ASSERT_TRUE(read) << message;
    std::vector<double> items;
    ASSERT_TRUE(Stored(1)->GetDoubleList(items));
    EXPECT_EQ(items, std::vector<double>{4.5});
}

TEST_F(AttributesEditorTest, AValueThatCannotBeStoredFailsTheRead)
{
    Add(DataTypeString, CDataTypeControl::KindText, L"Note");
    Add(DataTypeInteger, CDataTypeControl::KindText, L"Lots");
    ASSERT_TRUE(Make());
    SetText(0, L"new");
    // The slot now holds a value of another kind, which refuses the integer.
    auto& own = const_cast<CAttribValsCollection&>(Impl().GetValues());
    CDataField& lots = own.GetPrimaryValues().GetWritableValue(1, 4);
    lots.Clear();
    ASSERT_TRUE(lots.SetString(L"x"));
    out = values;
    const CAttribValsCollection before = out;
    auto [read, message] = Read();
    EXPECT_FALSE(read);
    EXPECT_EQ(message, L"Additional terms are invalid");
    EXPECT_TRUE(out == before);

    CAttributesUI none;
    std::wstring text;
    EXPECT_FALSE(none.ReadValues(out, text));
    EXPECT_EQ(text, L"Attributes unavailable");
    EXPECT_EQ(none.GetHeight(), 0);
    EXPECT_FALSE(none.SetEditMode(1));
}

TEST_F(AttributesEditorTest, EditModesLockRowsAndTheCheckBoxFollowsTheLocks)
{
    Add(DataTypeString, CDataTypeControl::KindText, L"Locked", CDataTypeDef::FlagReadOnly);
    Add(DataTypeBool, CDataTypeControl::KindCheckbox, L"Open");
    ASSERT_TRUE(Make(0));
    auto* locked = Control<QLineEdit>(0);
    auto* open = Control<QCheckBox>(1);
    EXPECT_TRUE(locked->isReadOnly());
    EXPECT_TRUE(open->isEnabled());
    EXPECT_TRUE(editor.SetEditMode(0));
    EXPECT_FALSE(open->isEnabled());
    editor.SetEditMode(2);
    EXPECT_FALSE(locked->isReadOnly());
    EXPECT_TRUE(open->isEnabled());
    editor.SetEditMode(1);
    EXPECT_TRUE(locked->isReadOnly());

    QCheckBox* box = editor.GetSaveAsDefaultsButton();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(editor.IsSaveAsDefaultsChecked());
    EXPECT_FALSE(box->isVisibleTo(host.get()));
    editor.ShowSaveAsDefaults(true);
    EXPECT_TRUE(box->isVisibleTo(host.get()));
    EXPECT_GT(Impl().GetReserve(), 0);
    EXPECT_EQ(editor.GetHeight(), Pane().GetClientHeight() + Impl().GetReserve());
    EXPECT_GE(box->y(), 10 + Pane().GetClientHeight());

    // Only locked attributes shown: the box stays hidden.
    CAttributesUI second;
    CDataTypeDefContainer onlyLocked;
    auto note = MakeDefinition(DataTypeString);
    note->CreateControl(CDataTypeControl::KindText, DataTypeString);
    note->Flags = CDataTypeDef::FlagDisallowUserDefaults;
    onlyLocked.AddDefinition(std::move(note));
    PrcFmt::CDataTypeDefCollection lockedFormats(onlyLocked);
    ASSERT_TRUE(second.Create(gui::RECT{0, 0, 200, 200}, lockedFormats, CAttribValsCollection(lockedFormats, false),
                              host.get(), selector, false, 1));
    second.ShowSaveAsDefaults(true);
    ASSERT_NE(second.GetSaveAsDefaultsButton(), nullptr);
    EXPECT_FALSE(second.GetSaveAsDefaultsButton()->isVisibleTo(host.get()));

    // Mode 2: no box and no room kept for one.
    ASSERT_TRUE(second.Create(gui::RECT{0, 0, 200, 200}, lockedFormats, CAttribValsCollection(lockedFormats, false),
                              host.get(), selector, false, 2));
    EXPECT_EQ(second.GetSaveAsDefaultsButton(), nullptr);
    EXPECT_EQ(second.GetEditor()->GetReserve(), 0);

    // Nothing shown: no rows and no box even in mode 0.
    selector.hideAll = true;
    ASSERT_TRUE(second.Create(gui::RECT{0, 0, 200, 200}, lockedFormats, CAttribValsCollection(lockedFormats, false),
                              host.get(), selector, false, 0));
    EXPECT_EQ(second.GetRowCount(), 0);
    EXPECT_EQ(second.GetSaveAsDefaultsButton(), nullptr);
    EXPECT_EQ(second.GetHeight(),
              static_cast<CScrollingAttributesPane*>(second.GetPane())->GetClientHeight() +
                  second.GetEditor()->GetReserve());
}
}

namespace attributes_editor_test
{
TEST_F(AttributesEditorTest, AParentDestroyedFirstTakesTheEditorsWindowsWithIt)
{
    Add(DataTypeString, CDataTypeControl::KindText, L"Note");
    auto parent = std::make_unique<QWidget>();
    primary.SetFormatId(77);
    definitions = PrcFmt::CDataTypeDefCollection(primary);
    CAttributesUI second;
    ASSERT_TRUE(second.Create(gui::RECT{0, 0, 200, 200}, definitions, CAttribValsCollection(definitions, false),
                              parent.get(), selector, false, 0));
    ASSERT_NE(second.GetSaveAsDefaultsButton(), nullptr);
    parent.reset();
    EXPECT_EQ(second.GetPane(), nullptr);
    EXPECT_EQ(second.GetSaveAsDefaultsButton(), nullptr);
    second.Destroy();
}
}
