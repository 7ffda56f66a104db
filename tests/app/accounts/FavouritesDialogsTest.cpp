// The trading-account combo with its favourite accounts dialog, and the
// company and trader selection with its favourite selection dialog, over a
// trading database loaded from a small scenario.

#include "app/accounts/CompanyTraderSelectionUI.h"
#include "app/accounts/FavouriteAccountsDlg.h"
#include "app/accounts/ZQFavoriteSelectDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "packages/AliasBundle.h"
#include "packages/StaticDataLists.h"
#include "packages/TradingStaticDataLists.h"
#include "platform/gui/QtText.h"
#include "foundation/BitBucket.h"
#include "platform/gui/Dialog.h"
#include "settings/FavouriteBroker.h"
#include "settings/FavouriteCompanies.h"
#include "settings/FavouriteSelectionManager.h"
#include "staticdata/tradingdb/PermissionsMgr.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "tests/staticdata/StaticDataScenario.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/RecordingStaticDataQuerier.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/session/SessionFakes.h"
#include "settings/FavouritesAccount.h"

namespace
{
using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackagePtr;

CPackagePtr User(int32_t id, int32_t company, uint8_t type, const wchar_t* name)
{
    auto user = AdoptPackage(new CUserRecord());
    user->SetUserId(id);
    user->SetCompanyId(company);
    user->SetUserType(type);
    user->SetUserName(name);
    return user;
}

QStringList Texts(const QComboBox& combo)
{
    QStringList texts;
    for (int index = 0; index < combo.count(); ++index)
        texts << combo.itemText(index);
    return texts;
}

QStringList Texts(const QListWidget& list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts << list.item(row)->text();
    return texts;
}

void SelectRows(QListWidget& list, std::initializer_list<int> rows)
{
    list.clearSelection();
    for (const int row : rows)
        list.item(row)->setSelected(true);
}

// Runs the dialog modally with the steps done inside its run; a dialog still
// open afterwards is cancelled.
template <typename Dialog> int RunModal(Dialog& dialog, const std::function<void()>& steps)
{
    QTimer::singleShot(0, [&] {
        steps();
        if (dialog.isVisible())
            static_cast<QDialog&>(dialog).reject();
    });
    return dialog.DoModal();
}

// The open modal dialog of a run, by its type.
template <typename Dialog> Dialog* OpenDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<Dialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}
}

// Trader companies ONE (1), ONA (2) and TWO (3), the own company OWN (6), and
// the broker company BRK (9); the user 7 of OWN is a broker or a trader as a
// test asks. OWN has the accounts Main (1), Hedge (2), Spec (3) and one
// without a name (4); ONE has Alpha (21). Alias bundle -2 calls trading
// accounts "Book".
class FavouritesDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    }

    void Load(uint8_t ownType, uint32_t serverFlags = 0)
    {
        staticdatatest::CStaticDataScenario scenario;
        scenario.serverFlags = serverFlags;
        scenario.Answer(L"GET COMPANIES", [] {
            return std::vector<CPackagePtr>{AdoptPackage(new CCompanyRecord(1, L"ONE", L"First", L"", 0x1)),
                                            AdoptPackage(new CCompanyRecord(2, L"ONA", L"Onward", L"", 0x1)),
                                            AdoptPackage(new CCompanyRecord(3, L"TWO", L"Second", L"", 0x1)),
                                            AdoptPackage(new CCompanyRecord(6, L"OWN", L"Own", L"", 0x4)),
                                            AdoptPackage(new CCompanyRecord(9, L"BRK", L"Broker", L"", 0x2))};
        });
        scenario.Answer(L"GET USERS", [] {
            return std::vector<CPackagePtr>{User(11, 1, 2, L"ann"), User(12, 1, 6, L"bob"),
                                            User(13, 2, 2, L"cat"), User(14, 1, 5, L"dan"),
                                            User(15, 3, 2, L"eve")};
        });
        scenario.Answer(L"GET MY USERREC", [ownType] { return std::vector<CPackagePtr>{User(7, 6, ownType, L"me")}; });
        scenario.Answer(L"GET ACCOUNTS", [] {
            auto list = AdoptPackage(new CCompanyAccountsListPackage());
            TrAcc::CAccountSet own;
            own.emplace(CAccountId(1), L"Main");
            own.emplace(CAccountId(2), L"Hedge");
            own.emplace(CAccountId(3), L"Spec");
            own.emplace(CAccountId(4), L"");
            list->GetRecords().push_back(std::make_unique<TrAcc::CCompanyAccounts>(6, own));
            TrAcc::CAccountSet first;
            first.emplace(CAccountId(21), L"Alpha");
            list->GetRecords().push_back(std::make_unique<TrAcc::CCompanyAccounts>(1, first));
            return std::vector<CPackagePtr>{list};
        });
        scenario.Answer(L"DO ZQVERBS ACTION", [] {
            auto list = AdoptPackage(new CAliasBundleListPackage());
            CAliasBundle bundle(-2, L"Accounts", L"");
            bundle.SetAlias(CFavouriteAccountsDlg::kTradingAccountField, L"Book");
            list->GetRecords().push_back(bundle);
            return std::vector<CPackagePtr>{list};
        });
        scenario.Serve(querier);
        std::wstring error;
        ASSERT_TRUE(database.Load(CClientTradingDB::LoadCompanies | CClientTradingDB::LoadUsers |
                                      CClientTradingDB::LoadOwnUser | CClientTradingDB::LoadCompanyAccounts |
                                      CClientTradingDB::LoadAliasBundles,
                                  querier, error))
            << sessiontest::Narrow(error);
        // The user may act for every trading company and trader.
        for (const int32_t company : {1, 2, 3})
            database.GetPermissions().AddMask(CPermissionsMgr::KindCompany, company, kActForMask);
        for (const int32_t user : {11, 12, 13, 14, 15})
            database.GetPermissions().AddMask(CPermissionsMgr::KindUser, user, kActForMask);
    }

    const TrAcc::CCompanyAccounts* OwnAccounts() const { return database.GetCompanyAccounts().at(6).get(); }
    CFavouriteAccountsDlg::CAccountsHandle HeldAccounts() const { return database.HoldCompanyAccounts(6); }

    static CFavouriteTradingAccounts Favourites(std::initializer_list<int32_t> ids)
    {
        CFavouriteTradingAccounts favourites;
        for (const int32_t id : ids)
            favourites.Add(id);
        return favourites;
    }

    testsupport::CGuiApplication application;
    testsupport::AnsweringPrompter prompter;
    testsupport::CRecordingStaticDataQuerier querier;
    CClientTradingDB database;
    QWidget host;
    QComboBox combo{&host};
};

TEST_F(FavouritesDialogs, TheTradersAccountComboOffersTheFavouritesNoneAndEdit)
{
    Load(2);
    struct Case
    {
        const char* what;
        CFavouriteTradingAccounts favourites;
        int32_t selected;
        QStringList texts;
        QString current;
        bool filled;
    };
    const Case cases[] = {
        {"the default list", Favourites({}), 0, {"<None>", "<Edit...>"}, "<None>", false},
        {"gone and unnamed accounts skipped", Favourites({2, 99, 1, 4}), 1, {"<None>", "Hedge", "Main", "<Edit...>"},
         "Main", true},
        {"a selected account that is no favourite", Favourites({2}), 3,
         {"Spec", "<None>", "Hedge", "<Edit...>"}, "Spec", true},
        {"a selected id of no account", Favourites({2}), 99, {"<None>", "Hedge", "<Edit...>"}, "<None>", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FillFavouriteAccountCombo(combo, OwnAccounts(), c.favourites, c.selected), c.filled);
        EXPECT_EQ(Texts(combo), c.texts);
        EXPECT_EQ(combo.currentText(), c.current);
    }
    EXPECT_EQ(combo.itemData(combo.count() - 1).value<int32_t>(), kEditAccountsItem);

    // A trader's combo is the favourites'; a broker without a chosen
    // company has no accounts.
    EXPECT_EQ(GetCompanyTradingAccounts(nullptr, database), OwnAccounts());
    EXPECT_TRUE(FillTradingAccountCombo(nullptr, database, combo, Favourites({1}), 0));
    EXPECT_EQ(Texts(combo), (QStringList{"<None>", "Main", "<Edit...>"}));
}

TEST_F(FavouritesDialogs, TheFavouriteAccountsDialogEditsACopyOfTheList)
{
    Load(2);
    const CFavouriteTradingAccounts favourites = Favourites({2, 99});
    CFavouriteAccountsDlg dialog(HeldAccounts(), favourites, &host, database);
    RunModal(dialog, [&] {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Book"));
        auto& available = *qobject_cast<QListWidget*>(dialog.GetDlgItem(CFavouriteAccountsDlg::kAvailableList));
        auto& chosen = *qobject_cast<QListWidget*>(dialog.GetDlgItem(CFavouriteAccountsDlg::kFavouritesList));
        const auto button = [&](int id) { return qobject_cast<QPushButton*>(dialog.GetDlgItem(id)); };
        EXPECT_EQ(Texts(available), (QStringList{"Main", "Spec", ""}));
        EXPECT_EQ(Texts(chosen), (QStringList{"<None>", "Hedge"}));
        EXPECT_EQ(dialog.GetFavourites().GetIds(), (std::vector<int32_t>{0, 2}));
        EXPECT_FALSE(button(CFavouriteAccountsDlg::kAddButton)->isEnabled());
        EXPECT_FALSE(button(CFavouriteAccountsDlg::kRemoveButton)->isEnabled());

        // "<None>" cannot be removed, but moves.
        SelectRows(chosen, {0, 1});
        EXPECT_FALSE(button(CFavouriteAccountsDlg::kRemoveButton)->isEnabled());
        EXPECT_FALSE(button(CFavouriteAccountsDlg::kUpButton)->isEnabled());
        SelectRows(chosen, {0});
        EXPECT_FALSE(button(CFavouriteAccountsDlg::kRemoveButton)->isEnabled());
        EXPECT_FALSE(button(CFavouriteAccountsDlg::kUpButton)->isEnabled());
        EXPECT_TRUE(button(CFavouriteAccountsDlg::kDownButton)->isEnabled());
        button(CFavouriteAccountsDlg::kDownButton)->click();
        EXPECT_EQ(Texts(chosen), (QStringList{"Hedge", "<None>"}));
        EXPECT_EQ(chosen.currentItem()->text(), QStringLiteral("<None>"));
        EXPECT_TRUE(button(CFavouriteAccountsDlg::kUpButton)->isEnabled());
        EXPECT_FALSE(button(CFavouriteAccountsDlg::kDownButton)->isEnabled());

        SelectRows(available, {0, 1});
        EXPECT_TRUE(button(CFavouriteAccountsDlg::kAddButton)->isEnabled());
        button(CFavouriteAccountsDlg::kAddButton)->click();
        EXPECT_EQ(Texts(chosen), (QStringList{"Hedge", "<None>", "Main", "Spec"}));
        EXPECT_EQ(Texts(available), (QStringList{""}));
        SelectRows(chosen, {0, 3});
        EXPECT_TRUE(button(CFavouriteAccountsDlg::kRemoveButton)->isEnabled());
        button(CFavouriteAccountsDlg::kRemoveButton)->click();
        EXPECT_EQ(Texts(chosen), (QStringList{"<None>", "Main"}));
        EXPECT_FALSE(testsupport::GrabToPng(dialog, "FavouriteAccountsDlg").empty());
    });
    EXPECT_EQ(dialog.GetFavourites().GetIds(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(favourites.GetIds(), (std::vector<int32_t>{0, 2, 99}));
}

TEST_F(FavouritesDialogs, EditingFromTheComboTakesTheListOverOnlyOnOk)
{
    Load(2);
    CFavouriteTradingAccounts favourites = Favourites({2});
    FillFavouriteAccountCombo(combo, OwnAccounts(), favourites, 2);
    EXPECT_EQ(SelectAccountFromCombo(combo, favourites, HeldAccounts(), database), 2);

    // Cancel: "<None>", the favourites unchanged.
    combo.setCurrentIndex(combo.count() - 1);
    QTimer::singleShot(0, [&] {
        auto* dialog = OpenDialog<CFavouriteAccountsDlg>();
        ASSERT_NE(dialog, nullptr);
        auto& available = *qobject_cast<QListWidget*>(dialog->GetDlgItem(CFavouriteAccountsDlg::kAvailableList));
        SelectRows(available, {0});
        qobject_cast<QPushButton*>(dialog->GetDlgItem(CFavouriteAccountsDlg::kAddButton))->click();
        static_cast<QDialog*>(dialog)->reject();
    });
    EXPECT_EQ(SelectAccountFromCombo(combo, favourites, HeldAccounts(), database), 0);
    EXPECT_EQ(combo.currentText(), QStringLiteral("<None>"));
    EXPECT_EQ(favourites.GetIds(), (std::vector<int32_t>{0, 2}));

    // OK: the list taken over, the first item current although Hedge was.
    FillFavouriteAccountCombo(combo, OwnAccounts(), favourites, 2);
    combo.setCurrentIndex(combo.count() - 1);
    QTimer::singleShot(0, [&] {
        auto* dialog = OpenDialog<CFavouriteAccountsDlg>();
        ASSERT_NE(dialog, nullptr);
        auto& chosen = *qobject_cast<QListWidget*>(dialog->GetDlgItem(CFavouriteAccountsDlg::kFavouritesList));
        SelectRows(chosen, {1});
        qobject_cast<QPushButton*>(dialog->GetDlgItem(CFavouriteAccountsDlg::kUpButton))->click();
        dialog->EndDialog(gui::IDOK);
    });
    EXPECT_EQ(SelectAccountFromCombo(combo, favourites, HeldAccounts(), database), 2);
    EXPECT_EQ(favourites.GetIds(), (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(Texts(combo), (QStringList{"Hedge", "<None>", "<Edit...>"}));
    EXPECT_EQ(combo.currentIndex(), 0);

    combo.setCurrentIndex(-1);
    EXPECT_EQ(SelectAccountFromCombo(combo, favourites, HeldAccounts(), database), 0);
}

class CompanyTraderSelection : public FavouritesDialogs
{
protected:
    void SetUp() override
    {
        FavouritesDialogs::SetUp();
        companies.setEditable(true);
        traders.setEditable(true);
        favourites.Append(CFavouriteCompanyEntry(L"", L"", CUserId(1, 11)));
    }

    QComboBox companies{&host};
    QComboBox traders{&host};
    QListWidget list{&host};
    CFavouriteCompanies favourites;
    CCompanyTraderSelectionUI selection{database, &favourites, companies, traders, list, host};
};

TEST_F(CompanyTraderSelection, OnlyBrokersAndAdministratorsFillTheControls)
{
    Load(2);
    EXPECT_FALSE(selection.SetSelection(1, 11));
    EXPECT_EQ(selection.GetSelection(), CUserId(1, 11));
    EXPECT_EQ(companies.count(), 0);
    EXPECT_EQ(list.count(), 0);
}

TEST_F(CompanyTraderSelection, TheCombosFollowTheCompanyAndTheTypedTexts)
{
    Load(1);
    ASSERT_TRUE(selection.SetSelection(1, 12));
    EXPECT_EQ(Texts(companies), (QStringList{"ONE", "ONA", "TWO"}));
    EXPECT_EQ(companies.currentText(), QStringLiteral("ONE"));
    EXPECT_EQ(Texts(traders), (QStringList{"ann", "bob"}));
    EXPECT_EQ(traders.currentText(), QStringLiteral("bob"));
    EXPECT_EQ(Texts(list), (QStringList{"ONE, ann", "<Other>"}));

    // Typed company texts.
    const struct
    {
        const char* typed;
        int match;
        const char* after;
    } typed[] = {{"on", -1, "on"}, {"ona", 1, "ONA"}, {"tw", 2, "TWO"}, {"x", -1, ""}};
    for (const auto& c : typed)
    {
        SCOPED_TRACE(c.typed);
        companies.setEditText(QString::fromLatin1(c.typed));
        EXPECT_EQ(FindComboMatch(companies), c.match);
        EXPECT_EQ(companies.currentText(), QString::fromLatin1(c.after));
    }
    companies.setEditText(QStringLiteral("tw"));
    EXPECT_TRUE(selection.OnCompanyChanged(false));
    EXPECT_EQ(selection.GetSelection().CompanyId(), 3);
    EXPECT_EQ(traders.currentText(), QStringLiteral("eve"));
    companies.setEditText(QStringLiteral("on"));
    EXPECT_FALSE(selection.OnCompanyChanged(false));
    EXPECT_EQ(traders.currentText(), QString());

    // Validation, its messages run in the order of the checks.
    const struct
    {
        const char* company;
        const char* trader;
        const wchar_t* message;
    } checks[] = {{"zz", "qq", CCompanyTraderSelectionUI::kInvalidBoth},
                  {"zz", "eve", CCompanyTraderSelectionUI::kInvalidCompany},
                  {"two", "qq", CCompanyTraderSelectionUI::kInvalidTrader}};
    companies.setCurrentIndex(2);
    selection.OnCompanyChanged(true);
    for (const auto& c : checks)
    {
        SCOPED_TRACE(c.company);
        companies.setCurrentIndex(-1);
        traders.setCurrentIndex(-1);
        companies.setEditText(QString::fromLatin1(c.company));
        traders.setEditText(QString::fromLatin1(c.trader));
        int32_t company = -1;
        int32_t user = -1;
        std::wstring message;
        EXPECT_FALSE(selection.Validate(company, user, message));
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(company, 0);
        EXPECT_EQ(user, 0);
    }
    companies.setEditText(QStringLiteral("two"));
    traders.setEditText(QStringLiteral("EVE"));
    int32_t company = 0;
    int32_t user = 0;
    std::wstring message;
    EXPECT_TRUE(selection.Validate(company, user, message));
    EXPECT_EQ(CUserId(company, user), CUserId(3, 15));

    // The matching favourite is selected; a favourite chosen sets both.
    companies.setEditText(QStringLiteral("ONE"));
    selection.OnCompanyChanged(false);
    traders.setEditText(QStringLiteral("ann"));
    selection.SelectMatchingFavourite();
    EXPECT_EQ(list.currentRow(), 0);
    selection.SetSelection(3, 15);
    list.setCurrentRow(0);
    EXPECT_TRUE(selection.OnFavouriteChosen());
    EXPECT_EQ(selection.GetSelection(), CUserId(1, 11));
    EXPECT_EQ(traders.currentText(), QStringLiteral("ann"));
}

TEST_F(CompanyTraderSelection, TheFavouriteSelectionDialogEditsInPlaceAndCancelPutsTheListBack)
{
    Load(1);
    ASSERT_TRUE(selection.SetSelection(1, 11));
    CZQFavoriteSelectDlg dialog(favourites, database, &host);
    RunModal(dialog, [&] {
        const auto listOf = [&](int id) { return qobject_cast<QListWidget*>(dialog.GetDlgItem(id)); };
        const auto button = [&](int id) { return qobject_cast<QPushButton*>(dialog.GetDlgItem(id)); };
        QListWidget& chosen = *listOf(CZQFavoriteSelectDlg::kFavouritesList);
        QListWidget& companyList = *listOf(CZQFavoriteSelectDlg::kCompaniesList);
        QListWidget& traderList = *listOf(CZQFavoriteSelectDlg::kTradersList);
        EXPECT_EQ(Texts(companyList), (QStringList{"ONE\tFirst", "ONA\tOnward", "TWO\tSecond"}));
        EXPECT_EQ(Texts(chosen), QStringList{"ONE, ann"});
        for (const int id : {CZQFavoriteSelectDlg::kAddButton, CZQFavoriteSelectDlg::kRemoveButton,
                             CZQFavoriteSelectDlg::kUpButton, CZQFavoriteSelectDlg::kDownButton})
            EXPECT_FALSE(button(id)->isEnabled());

        // Traders of the chosen companies that are no favourites yet.
        SelectRows(companyList, {0, 1});
        EXPECT_EQ(Texts(traderList), (QStringList{"bob", "cat"}));
        EXPECT_TRUE(traderList.item(0)->isSelected());
        SelectRows(traderList, {0, 1});
        SelectRows(chosen, {0});
        button(CZQFavoriteSelectDlg::kAddButton)->click();
        // In front of the favourite selected alone.
        EXPECT_EQ(Texts(chosen), (QStringList{"ONE, bob", "ONA, cat", "ONE, ann"}));
        EXPECT_EQ(traderList.count(), 0);

        SelectRows(chosen, {2});
        EXPECT_TRUE(button(CZQFavoriteSelectDlg::kUpButton)->isEnabled());
        EXPECT_FALSE(button(CZQFavoriteSelectDlg::kDownButton)->isEnabled());
        qobject_cast<QCheckBox*>(dialog.GetDlgItem(CZQFavoriteSelectDlg::kSortedCheck))->click();
        EXPECT_EQ(Texts(chosen), (QStringList{"ONA, cat", "ONE, ann", "ONE, bob"}));
        SelectRows(chosen, {1});
        EXPECT_FALSE(button(CZQFavoriteSelectDlg::kUpButton)->isEnabled());
        EXPECT_FALSE(button(CZQFavoriteSelectDlg::kDownButton)->isEnabled());
        EXPECT_TRUE(button(CZQFavoriteSelectDlg::kRemoveButton)->isEnabled());
        EXPECT_FALSE(testsupport::GrabToPng(dialog, "ZQFavoriteSelectDlg").empty());
    });
    // Cancel puts back the list the dialog opened with.
    ASSERT_EQ(favourites.GetEntries().size(), 1u);
    EXPECT_EQ(favourites.GetEntries().front().GetId(), CUserId(1, 11));
    EXPECT_FALSE(favourites.IsSorted());
}

TEST_F(CompanyTraderSelection, OtherOpensTheFavouriteSelectionAndRestoreRefillsTheList)
{
    Load(1);
    ASSERT_TRUE(selection.SetSelection(1, 11));
    const auto choose = [&](int closing) {
        list.setCurrentRow(list.count() - 1);
        QTimer::singleShot(0, [&, closing] {
            auto* dialog = OpenDialog<CZQFavoriteSelectDlg>();
            ASSERT_NE(dialog, nullptr);
            auto& chosen = *qobject_cast<QListWidget*>(dialog->GetDlgItem(CZQFavoriteSelectDlg::kFavouritesList));
            SelectRows(chosen, {0});
            qobject_cast<QPushButton*>(dialog->GetDlgItem(CZQFavoriteSelectDlg::kRemoveButton))->click();
            if (closing == 0)
                static_cast<QDialog*>(dialog)->reject();
            else
                qobject_cast<QPushButton*>(dialog->GetDlgItem(closing))->click();
        });
        return selection.OnFavouriteChosen();
    };
    // Close keeps the edit and refills the list.
    EXPECT_TRUE(choose(CZQFavoriteSelectDlg::kCloseButton));
    EXPECT_EQ(Texts(list), QStringList{"<Other>"});
    // Restore puts the list back and refills it.
    favourites.Append(CFavouriteCompanyEntry(L"", L"", CUserId(2, 13)));
    selection.FillFavourites();
    EXPECT_TRUE(choose(CZQFavoriteSelectDlg::kRestoreButton));
    EXPECT_EQ(Texts(list), (QStringList{"ONA, cat", "<Other>"}));
    // Cancel undoes the edit and leaves the host's list alone.
    EXPECT_FALSE(choose(0));
    EXPECT_EQ(favourites.GetEntries().size(), 1u);
    EXPECT_EQ(Texts(list), (QStringList{"ONA, cat", "<Other>"}));
}

namespace
{
// An account with a session whose favourites live in its named data.
class FavouritesAccount : public IFavouritesAccount
{
public:
    bool HasSession() const override { return true; }
    bool GetNamedData(const std::wstring& name, kx::CBitBucket& bucket) const override
    {
        const auto found = blocks.find(name);
        bucket = found == blocks.end() ? kx::CBitBucket() : found->second;
        return found != blocks.end();
    }
    void SetNamedData(const std::wstring& name, const kx::CBitBucket* bucket) override
    {
        if (bucket)
            blocks[name] = *bucket;
        else
            blocks.erase(name);
    }
    bool SetTraderInFocus(const CUserId&) override { return true; }
    const IUserCompanyLookup* GetUserCompanyLookup() const override { return nullptr; }

    std::map<std::wstring, kx::CBitBucket> blocks;
};
}

TEST_F(CompanyTraderSelection, TheBrokerVariantListsTheBrokersForTheInstrument)
{
    Load(1);
    QLabel label(QStringLiteral("Favourites:"), &host);
    gui::SetDlgCtrlID(&label, CBrokerTraderSelectionUI::kListLabel);
    const CInstLocator instrument(10, 0, 0, 0, 0);
    std::vector<int32_t> brokers{9, 6};
    const auto filler = [&](QListWidget& target, const CClientTradingDB& db, const CInstLocator& locator) {
        EXPECT_EQ(&db, &database);
        EXPECT_EQ(locator, instrument);
        target.clear();
        for (const int32_t id : brokers)
        {
            auto* item = new QListWidgetItem(gui::ToQString(db.GetCompanyCode(id)));
            item->setData(Qt::UserRole, QVariant::fromValue<int32_t>(id));
            target.addItem(item);
        }
        return !brokers.empty();
    };
    CBrokerTraderSelectionUI brokerSelection(database, companies, traders, list, instrument, host, 6, filler);
    EXPECT_EQ(label.text(), QStringLiteral("Brokers:"));
    EXPECT_TRUE(brokerSelection.SetSelection(1, 11));
    EXPECT_EQ(Texts(list), (QStringList{"BRK", "OWN"}));
    EXPECT_EQ(list.currentRow(), 1);
    list.setCurrentRow(0);
    EXPECT_TRUE(brokerSelection.OnFavouriteChosen());
    EXPECT_EQ(brokerSelection.GetBrokerId(), 9);

    // The only broker listed is chosen; none listed fails.
    brokers = {6};
    EXPECT_TRUE(brokerSelection.FillFavourites());
    EXPECT_EQ(brokerSelection.GetBrokerId(), 6);
    brokers.clear();
    EXPECT_FALSE(brokerSelection.FillFavourites());
    EXPECT_FALSE(brokerSelection.OnFavouriteChosen());
}

TEST_F(CompanyTraderSelection, AFavouriteBrokerIsUsableOnlyWithItsRightAndItsMapping)
{
    const CInstLocator instrument(10, 0, 0, 0, 0);
    const struct
    {
        const char* what;
        uint32_t serverFlags;
        int32_t broker;
        uint32_t right;
        bool usable;
    } cases[] = {
        {"no favourite", 0, 0, 0x2, false},
        {"a reserved id, then no company", 0, -10, 0x2, false},
        {"a broker with the right", 0, 9, 0x2, true},
        {"a broker without it", 0, 9, 0x10, false},
        {"unmapped on a gateway server", ServerInfoPackages::CServerInfoRecord::FlagUpstreamGateways, 9, 0x2, false},
        {"the own company on a gateway server", ServerInfoPackages::CServerInfoRecord::FlagUpstreamGateways, 6, 0x2, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        database.Clear();
        Load(1, c.serverFlags);
        database.GetPermissions().AddMask(CPermissionsMgr::KindBrokerCompany, c.broker, c.right);
        FavouritesAccount account;
        GetFavouriteSelection(account);
        ASSERT_NE(FindFavouriteSelection(account), nullptr);
        if (c.broker != 0)
            FindFavouriteSelection(account)->GetBrokers().SetBroker(instrument, c.broker);
        const CFavouriteBrokerController controller(database, account);
        EXPECT_EQ(controller.GetFavouriteBroker(instrument), c.broker);
        EXPECT_EQ(controller.IsFavouriteBrokerUsable(instrument), c.usable);
        EXPECT_EQ(controller.GetFavouriteBrokerCode(instrument).has_value(), c.broker != 0);
        ReleaseFavouriteSelection(account);
    }
}
