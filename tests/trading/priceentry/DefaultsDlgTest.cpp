// The per-instrument defaults dialog over a trading session's database with
// a test pane in place of the instrument selection pane: edits kept across
// selections, Cancel storing nothing, the range check returning to the
// instrument, Clear's question, the legend, the refusal of an instrument
// outside every group and the price states in the user's colours.

#include "trading/priceentry/DefaultsDlg.h"

#include "grid/objects/ZentryPrice.h"
#include "records/InstrumentPropertiesRecord.h"
#include "settings/GeneralSettings.h"
#include "trading/priceentry/PriceEntryWindows.h"

#include "records/BlobField.h"
#include "settings/PriceColourKey.h"
#include "settings/PriceColourSettings.h"
#include "settings/ToolsOptionsManager.h"
#include "trading/priceentry/ColouredComboBox.h"
#include "trading/priceentry/PriceStateColour.h"
#include "ui/controls/ColourStatic.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "tests/support/InstrumentGroupBlob.h"
#include "tests/support/TestInstSelectionPane.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingSessionFixture.h"
#include "ui/edits/DoubleEditWnd.h"
#include "ui/edits/EditColour.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace
{
using namespace tradingtest;

const CInstLocator kOther{20, 0, 0, 0, 0};

class DefaultsDialog : public TradingSessionFixture
{
protected:
    DefaultsDialog()
        : TradingSessionFixture([](staticdatatest::CStaticDataScenario&) {})
    {
        testsupport::EnsureGuiApplication();
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        m_previousMaker = SetInstSelectionPaneMaker(
            [this](Zentry::ServerConnection::COrdoCollection*, const IInstSelectionPane::COptions&,
                   IInstSelectionPane::IListener& listener) {
                auto pane = std::make_unique<testsupport::CTestInstSelectionPane>(listener);
                m_pane = pane.get();
                return std::unique_ptr<IInstSelectionPane>(std::move(pane));
            });
        CDefaultsData::ResetInstance(std::make_unique<CDefaultsData>(
            CDefaultsData::CContext{m_folder.Path().wstring(), [](int32_t) { return true; }, nullptr}));
        // Instruments 10 and 20 in group 7; quantities 10 to 100 by 5.
        CBlobField blob(4096, nullptr, 3);
        blob.WriteInt32(1);
        testsupport::WriteInstrumentGroup(blob, 7, 8, {10, 20}, L"Futures");
        blob.SeekToBegin();
        EXPECT_TRUE(Database().GetInstCollection().GetInstrumentGroups().Read(blob));
        SetProperties([](InstrumentProperties::CRecord& record) {
            record.MinQuantity = CZQRecord::CQuantity(10);
            record.MaxQuantity = CZQRecord::CQuantity(100);
            record.QuantityIncrement = CZQRecord::CQuantity(5);
        });
    }
    ~DefaultsDialog() override
    {
        CDefaultsData::ResetInstance();
        SetInstSelectionPaneMaker(std::move(m_previousMaker));
    }

    void Choose(CDefaultsDlg& dialog, const CInstLocator& locator)
    {
        m_pane->ChooseInstrument(kConnector, locator);
        dialog.FlushSelectionChange();
    }
    static void TypeQuantity(CDefaultsDlg& dialog, std::optional<double> value)
    {
        CDefaultsEditors editors = dialog.ReadEditors();
        editors.quantity = value;
        dialog.SetEditors(editors);
    }
    static std::wstring Source(CDefaultsDlg& dialog, int row)
    {
        return dynamic_cast<CEditColour*>(dialog.GetDlgItem(CDefaultsDlg::SourceId(row)))->text().toStdWString();
    }

    // A new bid as a price cell prepares it for the entry dialog, with the
    // user's order defaults of the store.
    std::optional<CZQRecord> NewOrder()
    {
        CGeneralSettings general;
        CPriceEntryWindowTools tools(CPriceEntryWindowTools::CServices{
            [&general]() -> const CGeneralSettings& { return general; }, nullptr, nullptr,
            []() -> CDefaultsData* { return &CDefaultsData::Instance(); }, nullptr, nullptr});
        CZentryPrice price(kInstrument, kBidSide, Session(), tools, general);
        price.PrepareNewPrice();
        // A hidden part the order carried before, which the dialog could
        // neither show nor change where the instrument has none.
        price.GetRecord().SetHiddenQuantity(CZQRecord::CQuantity(5), CZQRecord::CQuantity(7), CZQRecord::CPrice(0));
        price.ApplyDefaults(true);
        return price.GetRecord();
    }

    testsupport::CScopedToolsOptions m_options;
    testsupport::TempDir m_folder;
    testsupport::CTestInstSelectionPane* m_pane = nullptr;
    InstSelectionPaneMaker m_previousMaker;
};
}

TEST_F(DefaultsDialog, EditsAreKeptAcrossSelectionsAndOnlyOkStoresThem)
{
    {
        CDefaultsDlg dialog(m_sessions, nullptr);
        ASSERT_TRUE(dialog.Create());
        Choose(dialog, kInstrument);
        TypeQuantity(dialog, 25);
        EXPECT_EQ(Source(dialog, DefaultsRowQuantity), L"25");
        Choose(dialog, kOther);
        // B shows nothing of A's; back on A its edit is there.
        EXPECT_FALSE(dialog.ReadEditors().quantity.has_value());
        Choose(dialog, kInstrument);
        EXPECT_EQ(dialog.ReadEditors().quantity, 25);
        dialog.show();
        testsupport::ProcessEvents();
        EXPECT_FALSE(testsupport::GrabToPng(dialog, "DefaultsDlg").empty());
        // Cancel: the store is untouched.
    }
    CDefaultValues stored;
    CDefaultsData::Instance().GetEffectiveDefaults(MakeDefaultsKey(kConnector, kInstrument), stored);
    EXPECT_FALSE(stored.quantity.has_value());

    CDefaultsDlg dialog(m_sessions, nullptr);
    ASSERT_TRUE(dialog.Create());
    Choose(dialog, kInstrument);
    TypeQuantity(dialog, 30);
    dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    EXPECT_EQ(dialog.result(), gui::IDOK);
    CDefaultsData::Instance().GetEffectiveDefaults(MakeDefaultsKey(kConnector, kInstrument), stored);
    EXPECT_EQ(stored.quantity, CZQRecord::CQuantity(30));
}

TEST_F(DefaultsDialog, AQuantityOutOfRangeReturnsThePaneToTheInstrument)
{
    CDefaultsDlg dialog(m_sessions, nullptr);
    ASSERT_TRUE(dialog.Create());
    Choose(dialog, kInstrument);
    TypeQuantity(dialog, 7);
    Choose(dialog, kOther);
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].caption, CDefaultsDlg::kCheckCaption);
    EXPECT_EQ(m_prompter.asked[0].text.rfind(L"The default ", 0), 0u);
    EXPECT_NE(m_prompter.asked[0].text.find(L" should be in the range (10, 100)"), std::wstring::npos)
        << sessiontest::Narrow(m_prompter.asked[0].text);
    // Back on A, with the edit as typed and nothing stored for it.
    dialog.FlushSelectionChange();
    EXPECT_EQ(m_pane->locator, kInstrument);
    EXPECT_EQ(dialog.ReadEditors().quantity, 7);
    EXPECT_EQ(dialog.GetWorkingMap().count(MakeDefaultsKey(kConnector, kInstrument)), 0u);
    // A step off the increment is refused the same way.
    TypeQuantity(dialog, 12);
    Choose(dialog, kOther);
    ASSERT_EQ(m_prompter.asked.size(), 2u);
    EXPECT_NE(m_prompter.asked[1].text.find(L" should be a multiple of 5"), std::wstring::npos);
}

// The account disconnects while the check's box is up after OK: the dialog
// ends as cancelled, stores nothing and touches nothing of the session that
// went.
TEST_F(DefaultsDialog, ADisconnectWhileTheCheckIsShownEndsTheDialogStoringNothing)
{
    CDefaultsDlg dialog(m_sessions, nullptr);
    ASSERT_TRUE(dialog.Create());
    Choose(dialog, kInstrument);
    TypeQuantity(dialog, 7);
    m_prompter.whileAsked = [this] { m_session.reset(); };
    dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].caption, CDefaultsDlg::kCheckCaption);
    EXPECT_EQ(dialog.result(), gui::IDCANCEL);
    CDefaultValues stored;
    CDefaultsData::Instance().GetEffectiveDefaults(MakeDefaultsKey(kConnector, kInstrument), stored);
    EXPECT_FALSE(stored.quantity.has_value());
}

TEST_F(DefaultsDialog, ClearAsksOnlyAtTheAccountLevel)
{
    CDefaultsDlg dialog(m_sessions, nullptr);
    ASSERT_TRUE(dialog.Create());
    Choose(dialog, kInstrument);
    TypeQuantity(dialog, 20);
    Choose(dialog, CInstLocator());
    TypeQuantity(dialog, 15);
    // The account level: asked, and No keeps everything.
    m_prompter.answers.push_back(platform::IDNO);
    dialog.SendCommand(CDefaultsDlg::kClear, gui::BN_CLICKED);
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text, CDefaultsDlg::kClearQuestion);
    EXPECT_EQ(m_prompter.asked[0].flags & platform::MB_DEFMASK, platform::MB_DEFBUTTON2);
    EXPECT_EQ(dialog.ReadEditors().quantity, 15);
    // The instrument: cleared without a question.
    Choose(dialog, kInstrument);
    EXPECT_EQ(dialog.ReadEditors().quantity, 20);
    dialog.SendCommand(CDefaultsDlg::kClear, gui::BN_CLICKED);
    EXPECT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_FALSE(dialog.ReadEditors().quantity.has_value());
    EXPECT_EQ(dialog.GetWorkingMap().count(MakeDefaultsKey(kConnector, kInstrument)), 0u);
}

TEST_F(DefaultsDialog, AnInstrumentOutsideEveryGroupIsRefused)
{
    EXPECT_THROW(CDefaultsDlg(m_sessions, nullptr, kConnector, CInstLocator(30, 0, 0, 0, 0)), XInstrumentNotInGroup);
    try
    {
        CDefaultsDlg(m_sessions, nullptr, kConnector, CInstLocator(30, 0, 0, 0, 0));
    }
    catch (const XInstrumentNotInGroup& e)
    {
        EXPECT_EQ(GetExceptionMessage(e), L"The selected instrument does not belong to a group");
    }
    EXPECT_NO_THROW(CDefaultsDlg(m_sessions, nullptr, kConnector, kInstrument));
}

TEST_F(DefaultsDialog, ANewOrderTakesTheDefaultsWrittenHereAsFarAsItsInstrumentAllowsThem)
{
    namespace Flags = InstrumentProperties::Flags;
    const auto properties = [this](uint64_t flags) {
        SetProperties([flags](InstrumentProperties::CRecord& record) {
            record.SectionMask |= InstrumentProperties::CorePropertyFlags;
            record.PropertyFlags = flags;
            record.MinQuantity = CZQRecord::CQuantity(10);
            record.MaxQuantity = CZQRecord::CQuantity(100);
            record.QuantityIncrement = CZQRecord::CQuantity(5);
        });
    };
    const uint64_t all = Flags::ENABLE_AON | Flags::ALLOW_GOOD_TILL_DATE | Flags::ENABLE_HIDDENQTY;
    // Written for the instrument while it offers every row.
    properties(all);
    {
        CDefaultsDlg dialog(m_sessions, nullptr);
        ASSERT_TRUE(dialog.Create());
        Choose(dialog, kInstrument);
        CDefaultsEditors editors = dialog.ReadEditors();
        editors.quantity = 30;
        editors.allOrNone = CDefaultsEditors::AllOrNoneEnabled;
        editors.expiryType = TIF_GoodTillDate;
        editors.expiryChecked = true;
        editors.expirySeconds = 1800;
        editors.hiddenQuantity = 20;
        editors.hiddenDelta = 0;
        dialog.SetEditors(editors);
        dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
        ASSERT_EQ(dialog.result(), gui::IDOK);
    }
    CDefaultValues stored;
    CDefaultsData::Instance().GetEffectiveDefaults(MakeDefaultsKey(kConnector, kInstrument), stored);
    ASSERT_EQ(stored.quantity, CZQRecord::CQuantity(30));
    ASSERT_EQ(stored.timeInForce, TIF_GoodTillDate);
    ASSERT_EQ(stored.hiddenQuantity, CZQRecord::CQuantity(20));

    // The instrument may lose what it allowed; the store keeps the entry
    // until it is sanitised, the new order never takes it.
    struct Case
    {
        const char* name;
        uint64_t flags;
        bool allOrNone;
        ETimeInForce timeInForce;
        uint32_t duration;
        bool hidden;
    } cases[] = {
        {"all allowed", all, true, TIF_GoodTillDate, 1800, true},
        {"nothing allowed", 0, false, TIF_GoodTillCancelled, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        properties(c.flags);
        const std::optional<CZQRecord> opened = NewOrder();
        ASSERT_TRUE(opened.has_value());
        EXPECT_EQ(CZQRecord::CQuantity(30), opened->GetQuantity());
        EXPECT_EQ(c.allOrNone, opened->IsAllOrNone());
        EXPECT_EQ(c.timeInForce, opened->GetTimeInForce());
        if (c.timeInForce == TIF_GoodTillDate)
            EXPECT_EQ(c.duration, opened->GetDuration());
        EXPECT_EQ(c.hidden, opened->HasPresence(ZQP_HIDDEN_QUANTITY));
        if (c.hidden)
            EXPECT_EQ(CZQRecord::CQuantity(20), opened->GetHiddenQuantity());
    }

    // An entry for every instrument of the account knows no instrument, so
    // nothing in the store drops what this instrument does not allow.
    CDefaultsMap map;
    CDefaultValues accountWide;
    accountWide.allOrNone = 1;
    accountWide.timeInForce = TIF_FillOrKill;
    accountWide.hiddenQuantity = CZQRecord::CQuantity(20);
    SetLevelValues(map, MakeDefaultsKey(kConnector, CInstLocator()), accountWide);
    CDefaultsData::Instance().ReplaceAll(map);
    properties(0);
    const std::optional<CZQRecord> opened = NewOrder();
    ASSERT_TRUE(opened.has_value());
    EXPECT_FALSE(opened->IsAllOrNone());
    EXPECT_EQ(TIF_GoodTillCancelled, opened->GetTimeInForce());
    EXPECT_FALSE(opened->HasPresence(ZQP_HIDDEN_QUANTITY));
}

TEST(DefaultsLegend, TheRichTextIsBuiltExactly)
{
    EXPECT_EQ(BuildDefaultsLegendRtf("MS Shell Dlg", -8, false),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 MS Shell Dlg;}}"
              "{\\colortbl ;\\red255\\green0\\blue0;}\\viewkind4\\uc1\\pard\\cf1\\f0\\fs16There aren't any "
              "instruments available for the current user.");
    const std::string legend = BuildDefaultsLegendRtf("Arial", 9, true);
    EXPECT_TRUE(legend.ends_with("\\cf3 Application default values appear in BLACK.}"));
    EXPECT_NE(legend.find("\\fs18 Default values set at a higher level"), std::string::npos);
}

TEST_F(DefaultsDialog, PriceStatesShowInTheUsersColoursAndLabelsInBlack)
{
    SetProperties([](InstrumentProperties::CRecord& record) {
        record.AllowedPriceStates = ZQS_FIRM | ZQS_INDICATIVE | ZQS_WITHHELD;
    });
    CPriceColourSettings& colours = m_options.Get().GetPriceColourSettings();
    // Out of the box each state has a visible colour of its own (an
    // indicative or withheld price is never tradable: its colour is that of
    // its class).
    EXPECT_EQ(PriceStateTextColour(colours, ZQS_FIRM), RGB(0, 0, 0));
    EXPECT_EQ(PriceStateTextColour(colours, ZQS_INDICATIVE), RGB(0, 128, 128));
    EXPECT_EQ(PriceStateTextColour(colours, ZQS_WITHHELD), RGB(160, 160, 160));
    EXPECT_EQ(PriceStateTextColour(colours, ZQS_REFERENCE), RGB(128, 0, 128));
    const struct
    {
        uint32_t status;
        uint32_t condition;
        COLORREF colour;
    } userColours[] = {{PriceColourKey::Firm, PriceColourKey::Tradable, RGB(0, 128, 0)},
                       {PriceColourKey::Indicative, PriceColourKey::NonTradable, RGB(200, 0, 0)},
                       {PriceColourKey::Withheld, PriceColourKey::NonTradable, RGB(0, 0, 210)}};
    for (const auto& c : userColours)
        colours.GetActiveInfo().Ensure(PriceColourKey(c.status, c.condition)).SetTextColour(c.colour);

    CDefaultsDlg dialog(m_sessions, nullptr);
    ASSERT_TRUE(dialog.Create());
    Choose(dialog, kInstrument);
    auto* states = dynamic_cast<CColouredComboBox*>(dialog.GetDlgItem(CDefaultsDlg::EditorId(DefaultsRowPriceState)));
    ASSERT_NE(states, nullptr);
    const struct
    {
        const wchar_t* text;
        COLORREF colour;
    } shown[] = {{L"Default", RGB(0, 0, 0)},
                 {L"Firm", RGB(0, 128, 0)},
                 {L"Indicative", RGB(200, 0, 0)},
                 {L"Withheld", RGB(0, 0, 210)}};
    ASSERT_EQ(states->count(), static_cast<int>(std::size(shown)));
    for (int i = 0; i < states->count(); ++i)
    {
        EXPECT_EQ(states->GetLBText(i), shown[i].text);
        EXPECT_EQ(states->GetTextColour(shown[i].text), shown[i].colour) << i;
    }
    // The chosen state still reads back as its item's data.
    states->setCurrentIndex(2);
    EXPECT_EQ(dialog.ReadEditors().priceState, uint32_t(ZQS_INDICATIVE));
    for (const int row : {DefaultsRowQuantity, DefaultsRowPriceState, DefaultsRowHiddenDelta})
    {
        auto* label = dynamic_cast<CColourStatic*>(dialog.GetDlgItem(CDefaultsDlg::LabelId(row)));
        ASSERT_NE(label, nullptr) << row;
        EXPECT_EQ(label->GetTextColour(), RGB(0, 0, 0));
        EXPECT_FALSE(label->text().isEmpty()) << row;
    }
    dialog.show();
    testsupport::ProcessEvents();
    states->showPopup();
    testsupport::ProcessEvents();
    EXPECT_FALSE(testsupport::GrabToPng(*states->view()->window(), "DefaultsDlgPriceStates").empty());
    states->hidePopup();
}

TEST_F(DefaultsDialog, TheLegendTakesTheDialogsFontAndTheExpiryIsADurationOfLessThanADay)
{
    CDefaultsDlg dialog(m_sessions, nullptr);
    ASSERT_TRUE(dialog.Create());
    // The template's font, whatever it is, is the legend's.
    QFont font = dialog.font();
    font.setPointSize(11);
    dialog.setFont(font);
    Choose(dialog, kInstrument);
    EXPECT_EQ(dialog.GetLegendRtf(), BuildDefaultsLegendRtf(font.family().toStdString(), 11, true));
    EXPECT_NE(dialog.GetLegendRtf().find("\\fs22 Default values"), std::string::npos);
    auto* legend = dynamic_cast<QTextEdit*>(dialog.GetDlgItem(CDefaultsDlg::kLegend));
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->toPlainText(),
              QStringLiteral("Default values set at a higher level that are not overridden at the current level "
                             "appear in BLUE.\nDefault values specifically set at the current level are displayed in "
                             "RED.\nApplication default values appear in BLACK."));
    // Each line in its colour, in the dialog's face and size.
    const struct
    {
        const char* words;
        QColor colour;
    } lines[] = {{"appear in BLUE", QColor(0, 0, 255)},
                 {"displayed in RED", QColor(255, 0, 0)},
                 {"appear in BLACK", QColor(0, 0, 0)}};
    for (const auto& line : lines)
    {
        QTextCursor cursor = legend->document()->find(QString::fromLatin1(line.words));
        ASSERT_FALSE(cursor.isNull()) << line.words;
        EXPECT_EQ(cursor.charFormat().foreground().color(), line.colour) << line.words;
        EXPECT_EQ(cursor.charFormat().fontPointSize(), 11.0) << line.words;
        EXPECT_EQ(cursor.charFormat().fontFamilies().toStringList().value(0), dialog.font().family());
    }

    // The expiry edits seconds after midnight, within a day less a second.
    const struct
    {
        uint32_t given;
        uint32_t shown;
    } expiries[] = {{3661, 3661}, {86399, 86399}, {90000, 86399}, {0, 1}};
    for (const auto& c : expiries)
    {
        CDefaultsEditors editors = dialog.ReadEditors();
        editors.expiryChecked = true;
        editors.expirySeconds = c.given;
        dialog.SetEditors(editors);
        EXPECT_EQ(dialog.ReadEditors().expirySeconds, c.shown) << c.given;
    }
}
