// The deal confirmation dialog: what each flag word shows and hides, the
// review box gating OK, the captions, the attribute pane's start values,
// the sides a confirmation may change, the expired mode and the account
// choice; screenshots of the editor's confirmations.

#include "tests/records/DealRecordTypes.h"
#include "tests/staticdata/InstrumentPropertiesTestSupport.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingDatabaseFixture.h"
#include "tests/trading/confirmation/ConfirmFormats.h"

#include "pricefmt/AttribValueChangeList.h"
#include "pricefmt/DataTypeDefInteger.h"
#include "records/DealRecord.h"
#include "trading/confirmation/DealConfirmDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QLabel>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ConfirmDlg = CDealConfirmNotificationDlg;

using confirmtest::ConfirmFormat;

class DealConfirmDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        tradingtest::LoadTradingDatabase(database, [](InstrumentProperties::CRecord& record) {
            record.SectionMask |= InstrumentProperties::InstrumentDefinition;
            record.PriceFormats = propertiestest::FormatsImage(ConfirmFormat(2), ConfirmFormat(3));
        });
        deal.SetDealKey(1, CDealId(42));
        deal.SetInstrument(tradingtest::kInstrument, L"I10");
        deal.SetSideAndPrice(1, Quintrel_Numeric::CPrecisionDouble(-101.5, 1));
        deal.SetQuantityAndUnit(Quintrel_Numeric::CPrecisionDouble(1500, 0), L"Lots");
        deal.SetInitiatorCompany(1, L"ONE");
        deal.SetAggressorCompany(9, L"Nine");
        deal.SetAttributeValues(FittingValues());
    }

    PrcFmt::CAttribValsCollection FittingValues() const
    {
        const PrcFmt::CDataTypeDefCollection& formats = Formats();
        PrcFmt::CAttribValsCollection values(formats, false);
        formats.MakeAllDefaultValues(values);
        return values;
    }
    const PrcFmt::CDataTypeDefCollection& Formats() const
    {
        return database.GetInstrumentProperties().GetOwnTree().GetPriceFormats(tradingtest::kInstrument);
    }

    std::unique_ptr<ConfirmDlg> Open(uint32_t flags, const CDealRecord* second = nullptr)
    {
        auto dialog = std::make_unique<ConfirmDlg>(flags, &deal, second ? second : &deal, database, nullptr, 2);
        EXPECT_TRUE(dialog->Create());
        return dialog;
    }

    static bool Hidden(const ConfirmDlg& dialog, int id)
    {
        QWidget* item = dialog.GetDlgItem(id);
        return !item || item->isHidden();
    }
    static bool Enabled(const ConfirmDlg& dialog, int id) { return dialog.GetDlgItem(id)->isEnabled(); }
    static std::wstring Text(const ConfirmDlg& dialog, int id)
    {
        QWidget* item = dialog.GetDlgItem(id);
        if (auto* label = qobject_cast<QLabel*>(item))
            return label->text().toStdWString();
        if (auto* button = qobject_cast<QAbstractButton*>(item))
            return button->text().toStdWString();
        return L"";
    }
    static void ClickReview(ConfirmDlg& dialog)
    {
        qobject_cast<QAbstractButton*>(dialog.GetDlgItem(ConfirmDlg::kReviewId))->click();
    }

    // Deal records can be made once their types are set up.
    bool m_dealTypes = (recordstest::EnsureDealRecordTypes(), true);
    CClientTradingDB database;
    CDealRecord deal;
};

TEST_F(DealConfirmDialog, EditorConfirmationsKeepTheReviewBoxAndLeaveThePaneOut)
{
    CDealRecord edited = deal;
    edited.SetInitiatorTrader(4, L"Bob");
    struct Case
    {
        uint32_t flags;
        const wchar_t* caption;
        const wchar_t* instruction;
    };
    const Case cases[] = {
        {AddDeal | ShowSingleDeal, L"Confirmation - Add Deal",
         L"You are about to Add this deal. Please review your changes and confirm below."},
        {UpdateDeal | CompareDeals, L"Confirmation - Update Deal",
         L"CAUTION: You are about to Update this deal. Please review your changes and confirm below."},
        {DeleteDeal | ShowSingleDeal, L"Confirmation - Delete Deal",
         L"CAUTION: You are about to Delete this deal. Please review your changes and confirm below."},
        {RestoreDeal | ShowSingleDeal, L"Confirmation - Restore Deal",
         L"CAUTION: You are about to Restore this deal. Please review your changes and confirm below."},
    };
    for (const Case& test : cases)
    {
        auto dialog = Open(test.flags, &edited);
        EXPECT_FALSE(dialog->AreAttributesEditable()) << test.flags;
        EXPECT_EQ(dialog->GetAttributesPane().GetPane(), nullptr);
        EXPECT_FALSE(Hidden(*dialog, ConfirmDlg::kReviewId));
        EXPECT_FALSE(Hidden(*dialog, ConfirmDlg::kPrintId));
        EXPECT_TRUE(Hidden(*dialog, gui::IDCANCEL));
        EXPECT_FALSE(Enabled(*dialog, gui::IDOK));
        EXPECT_EQ(dialog->GetWindowText(), test.caption);
        EXPECT_EQ(Text(*dialog, ConfirmDlg::kInstructionId), test.instruction);
        EXPECT_GT(dialog->GetList().GetItemCount(), 0);
        // OK follows the review box both ways.
        ClickReview(*dialog);
        EXPECT_TRUE(Enabled(*dialog, gui::IDOK));
        ClickReview(*dialog);
        EXPECT_FALSE(Enabled(*dialog, gui::IDOK));
        if (test.flags & UpdateDeal)
            EXPECT_FALSE(testsupport::GrabToPng(*dialog, "DealConfirmDialogUpdate").empty());
    }
}

TEST_F(DealConfirmDialog, ACloneShowsThePaneOnlyForFittingValues)
{
    auto dialog = Open(CloneDeal | ShowSingleDeal);
    EXPECT_TRUE(dialog->AreAttributesEditable());
    ASSERT_NE(dialog->GetAttributesPane().GetPane(), nullptr);
    // The aggressor sells: only the seller's fee may change.
    EXPECT_EQ(dialog->GetAttributesPane().GetRowCount(), 1);
    EXPECT_EQ(dialog->GetWindowText(), L"Confirmation - Clone Deal");
    EXPECT_FALSE(testsupport::GrabToPng(*dialog, "DealConfirmDialogClone").empty());
    // Ticking the box locks the terms; unticking reopens them.
    ClickReview(*dialog);
    EXPECT_TRUE(Enabled(*dialog, gui::IDOK));
    ClickReview(*dialog);
    EXPECT_FALSE(Enabled(*dialog, gui::IDOK));

    PrcFmt::CAttribValsCollection other;
    other.GetEntry(1).formatId = 77;
    deal.SetAttributeValues(other);
    auto unfit = Open(CloneDeal | ShowSingleDeal);
    EXPECT_FALSE(unfit->AreAttributesEditable());
    EXPECT_EQ(unfit->GetAttributesPane().GetPane(), nullptr);
    EXPECT_GT(unfit->GetList().GetItemCount(), 0);
}

TEST_F(DealConfirmDialog, AnInformationRequestHidesTheReviewAndLeavesOkEnabled)
{
    auto dialog = Open(InformationRequest | ShowSingleDeal);
    for (int id : {ConfirmDlg::kPrintId, ConfirmDlg::kDismissId, ConfirmDlg::kReviewId, ConfirmDlg::kAccountLabelId, ConfirmDlg::kAccountComboId})
        EXPECT_TRUE(Hidden(*dialog, id)) << id;
    EXPECT_TRUE(Enabled(*dialog, gui::IDOK));
    // Side 1 and acting for the aggressor: the user sells.
    EXPECT_EQ(dialog->GetWindowText(), L"Information Request - Seller Side");
    EXPECT_EQ(Text(*dialog, ConfirmDlg::kInstructionId), L"Please enter additional terms for this deal");
    EXPECT_FALSE(testsupport::GrabToPng(*dialog, "DealConfirmDialogInformation").empty());
}

TEST_F(DealConfirmDialog, ConfirmationRequestsNameTheUsersSideAndExpire)
{
    const std::pair<uint32_t, std::wstring> cases[] = {
        {ConfirmationRequest | ShowSingleDeal, L"Deal Confirmation Request - Seller Side"},
        {ConfirmationRequest | ShowSingleDeal | ActingForInitiator, L"Deal Confirmation Request - Buyer Side"},
    };
    for (const auto& [flags, caption] : cases)
    {
        auto dialog = Open(flags);
        EXPECT_EQ(dialog->GetWindowText(), caption);
        EXPECT_EQ(Text(*dialog, ConfirmDlg::kInstructionId), L"Please review the deal and confirm below");
        EXPECT_FALSE(Hidden(*dialog, gui::IDCANCEL));
    }
    auto dialog = Open(ConfirmationRequest | ShowSingleDeal);
    dialog->SetExpired(true);
    EXPECT_EQ(dialog->GetWindowText(), L"Deal Confirmation Period Expired");
    EXPECT_EQ(Text(*dialog, gui::IDCANCEL), L"Close");
    for (int id : {gui::IDOK, ConfirmDlg::kDismissId, ConfirmDlg::kReviewId})
        EXPECT_TRUE(Hidden(*dialog, id)) << id;
    dialog->SetExpired(false);
    EXPECT_EQ(dialog->GetWindowText(), L"Deal Confirmation Request - Seller Side");
    EXPECT_EQ(Text(*dialog, gui::IDCANCEL), L"Respond Later");
    EXPECT_FALSE(Hidden(*dialog, ConfirmDlg::kReviewId));
}

TEST_F(DealConfirmDialog, AnInitiatorsInformationRequestStartsFromTheDefaultFirstEntry)
{
    PrcFmt::CAttribValsCollection values = FittingValues();
    values.GetEntry(0) = PrcFmt::CAttribValsCollection().GetEntry(0);
    deal.SetAttributeValues(values);
    deal.SetConfirmState(0x1000);
    auto dialog = Open(InformationRequest | ShowSingleDeal | ActingForInitiator);
    EXPECT_TRUE(dialog->AreAttributesEditable());
    EXPECT_EQ(dialog->GetStartValues().GetEntry(0).formatId, 2);
    EXPECT_TRUE(dialog->GetStartValues().GetEntry(0).values == FittingValues().GetEntry(0).values);

    // Without the state bit the deal's own entry stays, and no longer fits.
    deal.SetConfirmState(0x10);
    auto plain = Open(InformationRequest | ShowSingleDeal | ActingForInitiator);
    EXPECT_FALSE(plain->AreAttributesEditable());
}

TEST(ModifiableAttributes, ASideChangesOnlyItsOwnDealTerms)
{
    struct Case
    {
        int32_t side;
        bool information;
        int32_t category, sides;
        uint8_t selected;
    };
    const Case cases[] = {
        {1, false, 1, 1, 1}, {1, false, 1, 3, 1}, {1, false, 1, 2, 0}, {2, false, 0, 3, 2},
        {2, false, 1, 2, 2}, {1, false, 2, 3, 0}, {1, false, 100, 1, 0}, {1, false, 1, 4, 0},
        {1, true, 1, 4, 4},  {2, true, 0, 4, 0},
    };
    for (const Case& test : cases)
    {
        CDataTypeDefInteger definition;
        definition.SetPhase(test.category);
        definition.SetCounterparty(test.sides);
        EXPECT_EQ(CModifiableAttributes(test.side, test.information).GetSelectedSides(definition), test.selected)
            << test.side << " " << test.information << " " << test.category << " " << test.sides;
    }
}

// A confirmation that offers accounts 30 and 31, 31 chosen.
class AccountChoosingDialog : public ConfirmDlg
{
public:
    using ConfirmDlg::ConfirmDlg;

protected:
    bool ShowAccountChoice() override
    {
        if (GetAccountCombo().GetCount() == 0)
            for (int32_t account : {30, 31})
            {
                const int index = GetAccountCombo().AddString(L"Account " + std::to_wstring(account));
                GetAccountCombo().SetItemData(index, account);
            }
        GetAccountCombo().SetCurSel(1);
        return true;
    }
};

TEST_F(DealConfirmDialog, TheAccountChoiceChangesTheUsersOwnSide)
{
    struct Case
    {
        uint32_t flags;
        int32_t initiatorAccount, aggressorAccount;
        CDealAccountChange expected;
    };
    CDealAccountChange initiator31, aggressor31;
    initiator31.SetInitiatorAccount(31);
    aggressor31.SetAggressorAccount(31);
    const Case cases[] = {
        {ActingForInitiator, 30, 30, initiator31},
        {ActingForInitiator, 31, 30, CDealAccountChange()},
        {0, 30, 30, aggressor31},
        {0, 30, 31, CDealAccountChange()},
    };
    for (const Case& test : cases)
    {
        AccountChoosingDialog dialog(ConfirmationRequest | ShowSingleDeal | test.flags, &deal, nullptr, database,
                                     nullptr, 2);
        ASSERT_TRUE(dialog.Create());
        EXPECT_TRUE(dialog.IsAccountChoiceShown());
        CDealParty initiator, aggressor;
        initiator.AccountId = test.initiatorAccount;
        aggressor.AccountId = test.aggressorAccount;
        CDealAccountChange change;
        change.SetAggressorAccount(99);
        EXPECT_TRUE(dialog.ReadAccountChoice(change, initiator, aggressor));
        EXPECT_EQ(change, test.expected) << test.flags << " " << test.initiatorAccount;
        // The review box locks the choice.
        qobject_cast<QAbstractButton*>(dialog.GetDlgItem(ConfirmDlg::kReviewId))->click();
        EXPECT_FALSE(dialog.GetAccountCombo().isEnabled());
    }
}

TEST_F(DealConfirmDialog, ReadingTermsOfALockedDealChangesNothing)
{
    auto dialog = Open(AddDeal | ShowSingleDeal);
    CAttribValueChangeList primary, first;
    primary.GetChanges().push_back({});
    std::wstring error;
    EXPECT_TRUE(dialog->ReadModifiedAttributes(primary, &first, error));
    EXPECT_TRUE(primary.IsEmpty());
    EXPECT_TRUE(first.IsEmpty());

    auto clone = Open(CloneDeal | ShowSingleDeal);
    EXPECT_TRUE(clone->ReadModifiedAttributes(primary, &first, error)) << std::string(error.begin(), error.end());
    EXPECT_TRUE(primary.IsEmpty());
}

TEST_F(DealConfirmDialog, TheEditorsConfirmationEndsWithOkOnlyAfterTheReview)
{
    // Each answer clicks the buttons of the modal dialog in turn.
    const auto run = [this](std::vector<int> clicks) {
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&answer, &clicks] {
            auto* dialog = dynamic_cast<ConfirmDlg*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            answer.stop();
            for (int id : clicks)
                qobject_cast<QAbstractButton*>(dialog->GetDlgItem(id))->click();
        });
        answer.start(10);
        IDealConfirmNotificationDlg::CParams params;
        params.code = AddDeal | ShowSingleDeal | 0x4;
        params.shown = &deal;
        params.edited = &deal;
        params.database = &database;
        CModalDealConfirmation confirmation;
        return confirmation.DoModal(params);
    };
    // OK does nothing before the review box is ticked.
    EXPECT_EQ(run({gui::IDOK, ConfirmDlg::kDismissId}), gui::IDCANCEL);
    EXPECT_EQ(run({ConfirmDlg::kReviewId, gui::IDOK}), gui::IDOK);
}
}
