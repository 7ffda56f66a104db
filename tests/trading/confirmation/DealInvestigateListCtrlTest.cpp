// The deal field list: which rows each layout builds and in what order, the
// flag rows' visibility, the confirmation-state texts, the glyphs, the
// labels without an alias bundle, the row comparison, the list items, and
// the printed report read back from a PDF file.

#include "tests/records/DealRecordTypes.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingDatabaseFixture.h"

#include "packages/TradingStaticDataLists.h"
#include "packages/UserRecord.h"
#include "records/DealRecord.h"
#include "trading/confirmation/DealInvestigateListCtrl.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using FieldRows = CDealInvestigateListCtrl::CRows;

class DealFieldList : public ::testing::Test
{
protected:
    // The own user of the type; bundle 5 of instrument 10 names the price
    // "Px" and the trader company "Firm".
    void Load(uint8_t ownType)
    {
        database.Clear();
        tradingtest::LoadTradingDatabase(database, {}, [ownType](staticdatatest::CStaticDataScenario& scenario) {
            scenario.Answer(L"GET MY USERREC", [ownType] {
                auto user = staticdatatest::CStaticDataScenario::User(7, 6);
                dynamic_cast<CUserRecord&>(*user).SetUserType(ownType);
                return std::vector<CorePackageTypes::CPackagePtr>{user};
            });
            scenario.Answer(L"DO ZQVERBS ACTION", [] {
                auto list = CorePackageTypes::AdoptPackage(new CAliasBundleListPackage());
                CAliasBundle bundle(5, L"Five", L"");
                bundle.SetAlias(13, L"Px");
                bundle.SetAlias(69, L"Firm");
                list->GetRecords().push_back(bundle);
                return std::vector<CorePackageTypes::CPackagePtr>{list};
            });
        });
    }

    void SetUp() override { Load(2); }

    // Deal 42 of instrument 10: the initiator (company "ONE") buys 1500 Lots
    // from company "Nine".
    static CDealRecord MakeDeal(uint32_t low = 0, uint32_t high = 0)
    {
        recordstest::EnsureDealRecordTypes();
        CDealRecord deal;
        deal.SetDealKey(1, CDealId(42));
        deal.SetInstrument(tradingtest::kInstrument, L"I10");
        deal.SetSideAndPrice(1, Quintrel_Numeric::CPrecisionDouble(-101.5, 1));
        deal.SetQuantityAndUnit(Quintrel_Numeric::CPrecisionDouble(1500, 0), L"Lots");
        deal.SetInitiatorCompany(1, L"ONE");
        deal.SetInitiatorTrader(3, L"Ann");
        deal.SetAggressorCompany(9, L"Nine");
        deal.SetFlagWords(low, high);
        return deal;
    }

    FieldRows Build(const CDealRecord& first, const CDealRecord* second, uint32_t flags)
    {
        FieldRows rows;
        list.BuildRows(&first, second, flags, rows);
        return rows;
    }

    static std::vector<std::wstring> Names(const FieldRows& rows)
    {
        std::vector<std::wstring> names;
        for (const CDealFieldRow& row : rows)
            names.push_back(row.name);
        return names;
    }

    static const CDealFieldRow* Find(const FieldRows& rows, const std::wstring& name)
    {
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.name == name; });
        return found == rows.end() ? nullptr : &*found;
    }

    testsupport::CGuiApplication application;
    CClientTradingDB database;
    CDealInvestigateListCtrl list{database};
};

TEST_F(DealFieldList, OneDealRowsComeInOrderWithTheBundlesLabels)
{
    const FieldRows rows = Build(MakeDeal(), nullptr, ShowSingleDeal);
    const std::vector<std::wstring> expected = {
        L"Deal ID", L"Instrument", L"Px", L"Quantity", L"Reporting Party Buy/Sell",
        L"Reporting Party Firm", L"Reporting Party Trader Name", L"Reporting Party Broker Company",
        L"Reporting Party Broker Name", L"Reporting Party Trading Account", L"Reporting Party Sleeve",
        L"Counterparty Firm", L"Counterparty Trader Name", L"Counterparty Broker Company",
        L"Counterparty Broker Name", L"Counterparty Trading Account", L"Counterparty Sleeve", L"Deal Date",
        L"Voice", L"Synthetic", L"Manual", L"Start HVQ session", L"Auctioned Deal", L"Under Investigation", L"Deal Confirm State",
        L"HVQ", L"Forced Deal", L"Override Credit", L"From Broken Spread", L"Price-Setting", L"OTC Give Up"};
    EXPECT_EQ(Names(rows), expected);
    EXPECT_EQ(Find(rows, L"Deal ID")->value, L"42");
    EXPECT_EQ(Find(rows, L"Quantity")->value.substr(Find(rows, L"Quantity")->value.size() - 5), L" Lots");
    EXPECT_EQ(Find(rows, L"Reporting Party Buy/Sell")->value, L"Buyer");
    EXPECT_EQ(Find(rows, L"Deal Confirm State")->value, L"Not Required");
    EXPECT_EQ(Find(rows, L"Price-Setting")->value, L"Yes");
    EXPECT_EQ(Find(rows, L"Voice")->value, L"");
}

TEST_F(DealFieldList, RowsFollowTheFlagWordAndTheDeal)
{
    struct Case
    {
        const char* what;
        uint32_t flags;
        uint32_t low, high;
        uint8_t userType;
        std::vector<std::wstring> present;
        std::vector<std::wstring> absent;
    };
    const Case cases[] = {
        {"no settlement price", ShowSingleDeal, 0, 0, 2, {}, {L"Settlement Price"}},
        {"settlement price", ShowSingleDeal, 0x20000000, 0, 2, {L"Settlement Price"}, {}},
        {"hidden id and state, add", ShowSingleDeal | HideDealId | HideConfirmState | AddDeal, 0, 0, 2, {},
         {L"Deal ID", L"Deal Confirm State", L"Price-Setting"}},
        {"update hides price-setting", ShowSingleDeal | UpdateDeal, 0, 0, 2, {}, {L"Price-Setting"}},
        {"counterparty side", ShowSingleDeal | ShowCounterpartySide, 0, 0, 2, {L"Counterparty Buy/Sell"}, {}},
        {"trader never sees brokerage", ShowSingleDeal, 0, 0x30, 2, {},
         {L"Reporting Party Brokerage", L"Counterparty Brokerage"}},
        {"broker sees brokerage", ShowSingleDeal, 0, 0x30, 1, {L"Reporting Party Brokerage", L"Counterparty Brokerage"},
         {}},
        {"administrator sees brokerage", ShowSingleDeal, 0, 0, 5, {L"Reporting Party Brokerage"}, {}},
        {"QRB needs a manual deal", ShowSingleDeal, 0x40000, 0, 2, {}, {L"QRB"}},
        {"QRB of a manual deal", ShowSingleDeal, 0xC0000, 0, 2, {L"QRB", L"Manual", L"Start HVQ session"}, {}},
        {"set flags only: unset rows go", ShowSingleDeal | SetFlagsOnly, 0x100000, 0, 2, {L"Voice"},
         {L"Synthetic", L"Manual", L"Start HVQ session", L"HVQ"}},
        {"set flags only: manual and its HVQ", ShowSingleDeal | SetFlagsOnly, 0x80000, 0x2, 2,
         {L"Manual", L"Start HVQ session"}, {L"Voice"}},
        {"neither layout bit builds nothing", HideDealId, 0, 0, 2, {}, {L"Instrument"}},
    };
    for (const Case& test : cases)
    {
        Load(test.userType);
        const FieldRows rows = Build(MakeDeal(test.low, test.high), nullptr, test.flags);
        for (const std::wstring& name : test.present)
            EXPECT_NE(Find(rows, name), nullptr) << test.what << ": " << std::string(name.begin(), name.end());
        for (const std::wstring& name : test.absent)
            EXPECT_EQ(Find(rows, name), nullptr) << test.what << ": " << std::string(name.begin(), name.end());
    }
}

TEST_F(DealFieldList, TwoDealRowsCompareAndMarkChanges)
{
    CDealRecord before = MakeDeal(0x40000000, 0);
    CDealRecord after = MakeDeal(0x40000000 | 0x40000, 0);
    before.SetSettlementPrice(Quintrel_Numeric::CPrecisionDouble(99.5, 1));
    after.SetQuantityAndUnit(Quintrel_Numeric::CPrecisionDouble(1500, 0), L"Tons");
    const FieldRows rows = Build(before, &after, CompareDeals | ShowSingleDeal);

    const CDealFieldRow* unit = Find(rows, L"Unit");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(*unit, (CDealFieldRow{true, L"Unit", L"Lots", L"Tons", 0}));
    EXPECT_FALSE(Find(rows, L"Quantity")->changed);
    // The settlement row is there for the first deal's price, empty for the second.
    ASSERT_NE(Find(rows, L"Settlement Price"), nullptr);
    EXPECT_EQ(Find(rows, L"Settlement Price")->newValue, L"");
    // QRB does not depend on the manual flag here; the auction row has its own label.
    EXPECT_EQ(*Find(rows, L"QRB"), (CDealFieldRow{true, L"QRB", L"", L"Yes", 0}));
    EXPECT_NE(Find(rows, L"Actioned Deal"), nullptr);
    EXPECT_EQ(Find(rows, L"Auctioned Deal"), nullptr);
    EXPECT_EQ(Find(rows, L"Deal Confirm State"), nullptr);
    // Unset flag rows show with two empty values unless only set flags are asked for.
    EXPECT_EQ(*Find(rows, L"Voice"), (CDealFieldRow{false, L"Voice", L"", L"", 0}));
    const FieldRows setOnly = Build(before, &after, CompareDeals | SetFlagsOnly);
    EXPECT_EQ(Find(setOnly, L"Voice"), nullptr);
    EXPECT_NE(Find(setOnly, L"QRB"), nullptr);
    // Without a second deal nothing is built.
    EXPECT_TRUE(Build(before, nullptr, CompareDeals).empty());
    // The single-deal auction label.
    EXPECT_NE(Find(Build(before, nullptr, ShowSingleDeal), L"Auctioned Deal"), nullptr);
}

TEST_F(DealFieldList, ConfirmationStatesReadAsTheirTexts)
{
    const std::pair<uint32_t, std::wstring> cases[] = {
        {0, L"Not Required"},
        {0x1, L"Confirmed"},
        {0x2, L"Timed Out"},
        {0x400, L"Aggressor Action Pending"},
        {0x10 | 0x200, L"Initiator Action Pending, Aggressor Rejected"},
        {0x20 | 0x100, L"Initiator Rejected, Aggressor Action Pending"},
        {0x40, L"Initiator Confirmed, Aggressor Confirmed"},
    };
    for (const auto& [state, text] : cases)
    {
        CDealRecord deal = MakeDeal();
        deal.SetConfirmState(state);
        EXPECT_EQ(list.GetConfirmStateText(deal), text) << state;
    }
}

TEST_F(DealFieldList, CompanyRowsCarryTheSideGlyphs)
{
    struct Case
    {
        int32_t side;
        uint32_t low;
        int32_t reporting, counterparty;
    };
    const Case cases[] = {{1, 0, 1, 2}, {2, 0, 2, 1}, {1, 0x2, 3, 2}, {2, 0x3, 4, 3}};
    for (const Case& test : cases)
    {
        CDealRecord deal = MakeDeal(test.low, 0);
        deal.SetSide(test.side);
        const FieldRows rows = Build(deal, nullptr, ShowSingleDeal);
        EXPECT_EQ(Find(rows, L"Reporting Party Firm")->glyph, test.reporting) << test.side << " " << test.low;
        EXPECT_EQ(Find(rows, L"Counterparty Firm")->glyph, test.counterparty) << test.side << " " << test.low;
        int32_t others = 0;
        for (const CDealFieldRow& row : rows)
            others += row.name.find(L"Firm") == std::wstring::npos ? row.glyph : 0;
        EXPECT_EQ(others, 0);
    }
}

TEST_F(DealFieldList, WithoutAnAliasBundleTheLabelsAreEmpty)
{
    // Instrument 77 is unknown and the server has no system default bundle.
    CDealRecord deal = MakeDeal();
    deal.SetInstrument(CInstLocator(77, 0, 0, 0, 0), L"I77");
    const FieldRows rows = Build(deal, nullptr, ShowSingleDeal);
    EXPECT_EQ(rows.at(2).name, L"");
    EXPECT_NE(Find(rows, L"Reporting Party "), nullptr);
    EXPECT_NE(Find(rows, L"Counterparty "), nullptr);
}

TEST_F(DealFieldList, RowsDifferOnValuesAndRowCounts)
{
    const CDealRecord deal = MakeDeal();
    CDealRecord sameTerms = MakeDeal();
    EXPECT_FALSE(list.RowsDiffer(deal, sameTerms, CompareDeals));
    CDealRecord otherTrader = MakeDeal();
    otherTrader.SetInitiatorTrader(4, L"Bob");
    EXPECT_TRUE(list.RowsDiffer(deal, otherTrader, CompareDeals));
    CDealRecord voice = MakeDeal(0x100000, 0);
    EXPECT_TRUE(list.RowsDiffer(deal, voice, 0));
    // A set flag that only the set-flags rule would show: a row more.
    EXPECT_TRUE(list.RowsDiffer(deal, voice, SetFlagsOnly));
}

TEST_F(DealFieldList, ListsShowTheirLayouts)
{
    const CDealRecord deal = MakeDeal();
    list.Fill(&deal, nullptr, ShowSingleDeal);
    ASSERT_EQ(list.GetColumnCount(), 2);
    // Empty values are skipped.
    for (int row = 0; row < list.GetItemCount(); ++row)
        EXPECT_FALSE(list.GetItemText(row, 1).empty()) << row;
    EXPECT_EQ(list.GetItemText(0, 0), L"Deal ID");
    EXPECT_EQ(list.GetItemText(0, 1), L"42");

    CDealInvestigateListCtrl compared(database);
    CDealRecord after = MakeDeal();
    after.SetInitiatorTrader(4, L"Bob");
    compared.Fill(&deal, &after, CompareDeals);
    ASSERT_EQ(compared.GetColumnCount(), 4);
    bool marked = false;
    for (int row = 0; row < compared.GetItemCount(); ++row)
        if (compared.GetItemText(row, 1) == L"Reporting Party Trader Name")
        {
            marked = true;
            EXPECT_EQ(compared.GetItemText(row, 0), L"*");
            EXPECT_EQ(compared.GetItemText(row, 2), L"Ann");
            EXPECT_EQ(compared.GetItemText(row, 3), L"Bob");
        }
    EXPECT_TRUE(marked);
}

// The report printed to a PDF file, the print dialog accepted (or
// cancelled) by the test; the file's text and page count read back.
class DealReportPrinting : public DealFieldList
{
protected:
    // Prints; answers whether the dialog was seen.
    bool Print(CDealInvestigateListCtrl& target, const std::wstring& title, const std::wstring& subtitle,
               bool accept = true)
    {
        QPrinter& printer = target.GetPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::A4));
        bool seen = false;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&seen, &answer, accept] {
            if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()))
            {
                seen = true;
                answer.stop();
                accept ? dialog->accept() : dialog->reject();
            }
        });
        answer.start(10);
        target.PrintDealReport(title, subtitle);
        return seen;
    }

    static QString Run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(30000) || process.exitCode() != 0)
            return QString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    QString Text() const { return Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}); }
    int Pages() const
    {
        const QString info = Run(QStringLiteral("pdfinfo"), {path});
        for (const QString& line : info.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("Pages:")))
                return line.mid(6).trimmed().toInt();
        return 0;
    }

    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("report.pdf"));
};

TEST_F(DealReportPrinting, BothLayoutsPrintTheirHeadingAndTable)
{
    const CDealRecord deal = MakeDeal();
    list.Fill(&deal, nullptr, ShowSingleDeal);
    ASSERT_TRUE(Print(list, L"Quintrel Zentry Deal Editor Report", L"Deal Insert:"));
    QString text = Text();
    EXPECT_TRUE(text.contains(QStringLiteral("Quintrel Zentry Deal Editor Report"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Deal Insert:")));
    EXPECT_TRUE(text.contains(QStringLiteral("Name")));
    EXPECT_TRUE(text.contains(QStringLiteral("=====")));
    EXPECT_TRUE(text.contains(QStringLiteral("Reporting Party Firm")));
    EXPECT_EQ(Pages(), 1);

    CDealInvestigateListCtrl compared(database);
    CDealRecord after = MakeDeal();
    after.SetInitiatorTrader(4, L"Bob");
    compared.Fill(&deal, &after, CompareDeals);
    ASSERT_TRUE(Print(compared, L"Quintrel Zentry Deal Editor Report", L"Deal Update:"));
    text = Text();
    EXPECT_TRUE(text.contains(QStringLiteral("Deal Update:")));
    EXPECT_TRUE(text.contains(QStringLiteral("Old Value")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\*\\s+Reporting Party Trader Name\\s+Ann\\s+Bob"))))
        << text.toStdString();
}

TEST_F(DealReportPrinting, ALongListGoesOnToFurtherPages)
{
    list.AddColumn(L"Name");
    list.AddColumn(L"Value");
    for (int row = 0; row < 200; ++row)
    {
        const int item = list.InsertItem(row, L"Field" + std::to_wstring(row));
        list.SetItemText(item, 1, L"v" + std::to_wstring(row));
    }
    ASSERT_TRUE(Print(list, L"Investigate Deal:", L""));
    const QString text = Text();
    for (int row = 0; row < 200; ++row)
        EXPECT_TRUE(text.contains(QStringLiteral("Field%1 ").arg(row))) << row;
    EXPECT_GT(Pages(), 1);
}

TEST_F(DealReportPrinting, EmptyListsPrintTheirHeadingOnly)
{
    ASSERT_TRUE(Print(list, L"Investigate Deal:", L""));
    EXPECT_EQ(Text().trimmed(), QStringLiteral("Investigate Deal:"));

    list.AddColumn(L"Name");
    list.AddColumn(L"Value");
    ASSERT_TRUE(Print(list, L"Investigate Deal:", L""));
    const QStringList lines = Text().trimmed().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << Text().toStdString();
    EXPECT_TRUE(lines[1].trimmed().startsWith(QStringLiteral("Name")));
    EXPECT_TRUE(lines[2].trimmed().startsWith(QStringLiteral("=====")));
}

TEST_F(DealReportPrinting, ACancelledDialogWritesNoFile)
{
    const CDealRecord deal = MakeDeal();
    list.Fill(&deal, nullptr, ShowSingleDeal);
    ASSERT_TRUE(Print(list, L"Investigate Deal:", L"", false));
    EXPECT_FALSE(QFile::exists(path));
}
}
