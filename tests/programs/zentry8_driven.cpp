// The trading client as its tests drive it: the program's own application
// object, with a prompter that writes every message box to the standard
// output ("MESSAGE caption|text") and answers with the box's default button.
// ZENTRY_DRIVE says what happens once start-up succeeded, in order:
//   grab:<path>  the main window is written to a PNG file
//   accounts:<path>  the Accounts command runs; "ACCOUNTS <rows>" is written
//                and the accounts window is written to a PNG file
//   account:<account>|<server>|<port>|<user>|<password>  an account of the
//                maker's type joins the account list, its password
//                remembered, its own (direct) connection settings and an
//                unauthenticated server allowed, not connecting at start;
//                "ACCOUNT <account> added" (or failed) is written
//   connect:<account>  the saved account connects; "CONNECT <account> ok" (or
//                failed) is written once what the connect queued is handled
//   prices:<account>|<n>  waits up to 300 s until the account's session holds
//                at least n prices; "PRICES <account> <count>" is written
//                with the prices it holds then
//   memory       "MEMORY rss <kB> peak <kB>" is written: the program's
//                resident memory now and at its most so far
//   session:<account>  "SESSION <account> prices <n> deals <m>" is written:
//                the prices of the account's session and the deals its live
//                deal cache holds for the server's current day (loaded as
//                the day's deals are asked for); then "MARKET EVENTS
//                <account> <n>", the events the session's market events
//                cache holds; "SESSION <account> none" without a session
//   investigate:<account>  the first bid of the account's session is
//                investigated through the session; "INVESTIGATE <account> ok"
//                (or failed) is written
//   basket:<account>  the first bid of the account's session goes into
//                the deal basket through the price cells' opener; "BASKET
//                <account> added" (or refused) is written, with "basket held"
//                when the core module then holds a basket ("basket none")
//   openers      "OPENERS <window>..." is written: the windows the installed
//                price-cell opener can open ("OPENERS none" without one)
//   nameentry    "NAMEENTRY dialog" is written when names the program asks
//                for (a favourite's, a sheet's) are entered in a dialog,
//                "NAMEENTRY none" when nothing would ask
//   status       "STATUS <text>" is written: the main frame's status bar
//                message
//   recent       "RECENT <entry>|<entry>..." is written: the recent-file
//                list, most recent first ("RECENT none" when it is empty)
//   sleep:<ms>   the loop runs that many milliseconds
//   due:<pid>    the scripted trading server of that process id is told
//                (SIGUSR2) that its later prices, deals and firings are due
//                now; "DUE <pid>" (or failed) is written
//   file:<path>  the next file chooser that opens (open or save) is answered
//                with the path; a chooser with no answer waiting is cancelled
//   places       "PLACE <title>|<x> <y> <width> <height>" is written for
//                every other visible top-level window, in the order of their
//                titles: where the window stands
//   move:<title>=<x>,<y>,<width>,<height>  the visible top-level window
//                whose title starts with that text is moved and sized there
//                as a user drags it;
//                "MOVED <title>" (or "MOVED <title> none") is written
//   main         the steps that follow act on the program's main window as
//                it is now (a workspace opened meanwhile replaced it);
//                "MAIN <title>" is written ("MAIN none" without one)
//   windows      "WINDOW <title>" is written for every other visible
//                top-level window, in the order of their titles
//   owners       "OWNED <title> <main|other|none>" is written for every
//                other visible top-level window, in the order of their
//                titles: the window that owns it
//   tabs         "TABS <label>|<label>..." is written: the tabs of the main
//                window when it is a workbook frame ("TABS none" otherwise)
//   sheet:<name> a grid sheet of that name joins the main window's workbook
//   detach:<label> the main window's tab of that label goes into a window
//                of its own
//   command:<id> the main window runs the command
//   saveas:<path>  the main window's workbook is saved under the path;
//                "SAVED <path> ok" (or failed) is written
//   mode:design  the main window's workbook goes into design mode (or
//                mode:trading into trading mode) by the switch command when
//                it is not in it; "MODE design" (or trading) is written: the
//                mode it is in afterwards
//   cell:<row>,<col>  the current cell of the main window's sheet moves there
//   click:<row>,<col>  the user clicks that cell of the main window's sheet
//                  with the left button, as the mouse does
//   drop:<path>  the file is dropped on the grid of the main window's
//                current tab as a file manager drops it; "DROPPED <path>" is
//                written (or "DROPPED none" without a grid there)
//   answer:<account>|<group>|<field>@<side>,...|<path>  the next dialog
//                that opens with an instrument selection pane chooses the
//                account's group in the pane's tree (by the captions the tree
//                shows), adds the fields of those captions in its field list
//                pane (each with the side of that caption, when given), is
//                written to a PNG file when a path is given and is confirmed
//                with OK; "ANSWERED <dialog title> ok" is written when it
//                closed, or "ANSWERED <dialog title> failed" with what was
//                missing (and the fields offered), after which it is
//                cancelled
//   server:<account>|<field>,...|<path>  the next server object dialog that
//                opens is answered: "SERVEROBJECT <session>|<field>,..." is
//                written with the session its chooser shows and the fields
//                the object shows already; the session whose entry starts
//                with the account's name is chosen, the fields of those
//                captions are added in its field list pane, the dialog is
//                written to a PNG file when a path is given and OK is pressed
//                ("ANSWERED Server Object ok", or failed as for answer:)
//   pick:<account>|<caption>/<caption>...|<field>@<side>,...|<path>  the
//                same for the trading object properties dialog: the item
//                under the account found by its captions is chosen in the
//                pane's tree (an instrument's period kind chooses the
//                current period), the fields are added, Add adds the object
//                and OK places it
//   wizard:<instrument>,...|<count>|<prefix>  the next price sheet wizard
//                that opens goes through its pages: the welcome page as it
//                is; the instruments of those names are chosen; a period type
//                of the first sequence that lists periods is added in the
//                period type dialog, with that many single periods from the
//                first one listed; the sheet keeps the name the wizard gives
//                it and Finish builds it. "WIZARD <page title>" is written
//                for each page as it shows, then "WIZARD finished" (or
//                "WIZARD failed: <what was missing>", after which it is
//                cancelled); with a prefix each page is written to the PNG
//                file <prefix>_<page number>.png and the period type dialog
//                to <prefix>_periodtype.png
//   text:<row>,<col>=<text>  waits up to 30 s until the cell of the main
//                window's sheet shows the text; "CELL <row>,<col> <text>" is
//                written with the text the cell shows at the end
//   cells:<top>,<left>,<bottom>,<right>  "CELLS <row> <text>|<text>..." is
//                written for each row of the block, with the texts the
//                cells show
//   menu:<row>,<col>  the cell of the main window's sheet is right-clicked as
//                a user does (button pressed and released over it, then the
//                context menu asked for there); "MENU <item>|<item>..." is
//                written with the items of the popup the view shows, top
//                level first ("-" a separator, "<text>>" a submenu, a greyed
//                item's text in brackets), and the popup closes without a
//                choice ("MENU none" when the view showed none); with
//                "=<text>" after the cell the enabled top-level item of that
//                text is chosen instead, as a user clicks it
//   groupsettings:<item>|<path>  the next group settings dialog that opens
//                is answered once its tree has filled: "GROUPTREE <item>
//                <mark>|..." is written with the tree's items, top first,
//                each with "+" when ticked and "-" when not; the tree's item
//                of that text is clicked (ticked or unticked), "GROUPLIST
//                <text>|..." is written with the list of shown instruments,
//                the dialog is written to a PNG file when a path is given and
//                OK is pressed ("GROUPTREE failed" and Cancel when the tree
//                has no such item)
//   object:<row>,<col>  "OBJECT <row>,<col> <type id> <top>,<left>-<bottom>,
//                <right>" is written for the grid object at the cell of the
//                main window's sheet ("OBJECT <row>,<col> none" without one)
//   ticker:<n>|<path>  waits up to 30 s until an open ticker window shows
//                at least n lines; "TICKER <lines>" is written, then
//                "TICKERLINE <text>" for each line, top first, then
//                "TICKERTIMES <time>|<time>..." with the times the window shows
//                beside them, and the window is written to a PNG file when a
//                path is given ("TICKER none" without a ticker window)
//   entry:<price>|<quantity>|<status>|<path>  the next price entry dialog
//                that opens is answered: "ENTRY <title> statuses <text>|
//                <text>..." is written with the texts its price status list
//                offers; the status of that text is chosen (when given), the
//                price and the quantity are typed, the dialog is written to a
//                PNG file when a path is given and OK is pressed; "ENTERED ok"
//                is written when it closed, else "ENTERED failed: <why>",
//                after which it is cancelled
//   size:<rows>,<cols>  the stored data of the main window's sheet is given
//                that many rows and columns, beyond what the grid lets a
//                user make (as another program may write a workbook)
//   formulas     the main window's sheet computes the formulas its cells
//                hold (its data becomes formula data, kept with it)
//   value:<row>,<col>=<text>  the cell of the main window's sheet takes the
//                text (a formula when it starts with "=")
//   picture:<path>  the main window's workbook holds the bytes of the file
//                as a picture, stored whether they decode or not (as a
//                workbook from elsewhere may hold them)
//   picturemacro:<path>  the next pictures dialog that opens inserts its
//                first picture; in the next picture properties dialog the
//                Macro button is clicked and the dialog then cancelled:
//                "PICTUREMACRO clicked" is written after the click, and a
//                macro chooser that the click opens is written to a PNG file
//                (when a path is given) and cancelled, writing
//                "MACROCHOOSER <title>|<line>|<line>..." first
//   websheet:<address>  a web sheet of that home address joins the main
//                window's workbook
//   depth:<depth>  the main window's sheet keeps the saved settings of a
//                price sheet whose one period has that market depth
//   filter:<name>|<n>  the main window's workbook keeps a filter of that name
//                whose company, user and order items each list the ids 1 to
//                n; "FILTER <name> added" (or failed) is written
//   filters:<n>  "FILTER <name> <item> <count>|..." is written for each
//                filter of the main window's workbook: how many of the ids 1
//                to n each of its id items lists
//   open:<path>  the workbook file opens as the Open command opens it;
//                "OPENED <path> ok" (or failed) is written, and the steps
//                that follow act on its window
//   option:<id>  the next options sheet that opens is answered: the check
//                box of that id (on whichever page holds it) is clicked,
//                "OPTION <id> on" (or off) is written with its new state and
//                OK is pressed ("OPTION <id> none" and Cancel without one)
//   optionshown:<id>  the same, but the box is only read and the sheet
//                cancelled
//   modal:<title>=<button>|<id>=<text>...  the next modal window of that
//                title that opens gets the texts typed into its controls of
//                those ids and the button of that text clicked; "MODAL
//                <title> <button>" is written (or "rejected" when it has no
//                such button and is cancelled instead)
//   startmodal:<title>=<button>|<id>=<text>...  the same, waiting from
//                before start-up, for a modal window the start itself opens
//                (the login of an account that connects at start)
//   listtabs     every open deal or order list goes through its tabs in
//                turn; "LISTTABS <title>|<tab>|<tab>..." is written for each
//   dealboxes    "DEALBOX <title> <shown|hidden> <main|none|other>" is
//                written for every deal confirmation box not destroyed:
//                whether it shows and what it belongs to
//   notices      "NOTICE <shown|hidden> <row>" is written for every row of
//                the connection status box ("NOTICE none" when it has no
//                window)
//   chatrooms    "CHATROOM <title> <shown|hidden> <main|none|other>" is
//                written for every chat room window not destroyed: whether
//                it shows and what it belongs to (the main window, nothing,
//                another)
//   choose:<menu>|<item>...  the main window's menu bar entry is chosen as a
//                user does: each menu of the path opens (its entries updated),
//                and the item of that text (without its "&" and shortcut) is
//                clicked; "CHOSEN <path> ok" is written, or "disabled" (the
//                item greyed, nothing chosen) or "missing"
//   toolbar:<text>  the main window's toolbar button of that text is clicked
//                as a user clicks it (its state updated first, as the idle
//                update does); "TOOLBAR <text> ok" is written, or "disabled"
//                (greyed, not clicked) or "missing"
//   menus        "MENUBAR <title>|<title>..." is written for the main window's
//                menu bar, then "MENUITEMS <title> = <item>|<item>..." for each
//                of its menus and submenus as they show once opened (a
//                submenu as "<text>>", separators left out); the texts keep
//                their "&"
//   commands     "COMMANDS <class> <id> <id>..." is written for the
//                application and for every frame, view and document that
//                exists, one line a class: the commands their tables hold
//                (a splitter view, which only a price sheet of panes shows,
//                is made for the report)
//   systemmenus  for every open window that built a system menu (an
//                "Always on Top" item), the user's right click on the window
//                is made; "SYSTEMMENU <class> shown <id> <id>..." is written
//                with the commands of the menu that popped up, or
//                "SYSTEMMENU <class> hidden" when none did
//   dialog:<path>  the next modal dialog that opens is written to a PNG file
//                (when a path is given) and cancelled; "DIALOG <title>" is
//                written
//   room:<name>  the next chat room chooser that opens chooses the room of
//                that name and is confirmed; "ROOMCHOSEN <name> ok" (or
//                failed, after which it is cancelled) is written
//   chatroom:<room>|<path>  waits up to 30 s for the chat room window of
//                that room; "CHATROOM <title> messages <n>" is written with
//                the messages its list shows, and the window is written to a
//                PNG file when a path is given ("CHATROOM <room> none"
//                without one)
//   type:<text>|<text>...  each text is typed into the current cell of the
//                main window's sheet as a user types it (the first character
//                starts the edit) and Return ends it; "TYPED <row>,<col>" is
//                written with the current cell afterwards
//   key:<key>    the key ("F1", "Ctrl+S") is pressed in the main window, made
//                the active window first, as a user presses it
//   grabwindow:<title>|<path>  the visible top-level window whose title
//                starts with the text is written to a PNG file
//                ("GRABWINDOW <title> none" without one)
//   book:<text>  waits up to 30 s until a cell of the open order book shows
//                the text (with "!" before it: until none does); "BOOK <text>
//                shown" (or gone) is written, then "BOOKROW <cell>|<cell>..."
//                for each row that shows anything ("BOOK none" without an
//                order book)
//   depthrows:<text>  the same for the open market depth window: waits up
//                to 30 s until a cell of its grid shows the text (with "!"
//                before it: until none does); "DEPTH <title>|<text> shown" (or
//                gone) is written, then "DEPTHROW <cell>|<cell>..." for each
//                row that shows anything ("DEPTH none" without a market depth
//                window)
//   bookcommand:<text>=<id>  the order book's cell showing the text is
//                clicked and the window's command runs; "BOOKCOMMAND <id> ok"
//                (or disabled, missing) is written
//   orderrows:<price>|<quantity>|<last action>  waits up to 30 s until a row
//                of the open order management window shows these texts;
//                "ORDERROW <price>|<quantity>|<last action>" is written for
//                each row
//   orders:<price>=<code>  the row of that price (not cancelled) of the
//                open order management window is selected and the window's
//                command of that code runs; "ORDERS <code> ok" (or disabled,
//                missing) is written
//   moerow:<account>|<instrument id>  a row of the instrument for the
//                account joins the open mass order entry window, as its
//                selection dialog adds one; "MOEROW added" (or failed)
//   moecell:<row>,<field>@<side>=<text>  the text goes into the cell of the
//                mass order entry row (from 1) of that field id and side as
//                its control takes typed text; "MOECELL <row>,<field>@<side>
//                <shown text>" is written
//   moecommand:<row>,<field>@<side>=<id>  that cell alone is selected and
//                the window's command runs; "MOECOMMAND <id> ok" (or
//                disabled, missing) is written
//   moestate:<row>[=<bid>|<ask>]  waits up to 30 s until the row's State
//                cells show the texts; "MOESTATE <row> <bid>|<ask>" is written
//   dealnotify:<n>|<path>  waits up to 30 s until a deal notification
//                window shows with at least n rows; "DEALNOTIFY <title>
//                rows <n>" is written with the rows it shows ("hidden"
//                after the title when it exists but does not show), then
//                "DEALROW <cell>|<cell>..." for each row (the cells of its
//                visible columns), and the window is written to a PNG file
//                when a path is given ("DEALNOTIFY none" when none shows)
//   hold:<path>  the About box runs modally until the file of that path
//                exists, and half a second more; "HOLD open" is written when
//                it shows and "HOLD closed" once it closed
//   exit         the Exit command runs
//   wait         "READY" is written; the first message box then runs Exit
// Afterwards "EXIT <code>" is written and the program ends with that code.
// ZENTRY_PRINTER_FILE, when set, makes the program's printer (the one it
// prints on unless a printer is named) write a PDF file of that path: the
// tests' printer.

#include <cxxabi.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QContextMenuEvent>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QWidget>

#include "app/accounts/AccountList.h"
#include "app/accounts/AccountsDlg.h"
#include "app/accounts/ConnectionMsgBox.h"
#include "app/accounts/KxAccount.h"
#include "app/accounts/KxAccountType.h"
#include "app/shell/TopLevelAndFlashWindowDlgBase.h"
#include "app/shell/ZentryDoc.h"
#include "app/shell/ZentryRecentFileList.h"
#include "app/shell/ZentryStatusBar.h"
#include "features/chat/ChatRoomDlg.h"
#include "features/ordermgmt/MassOrderEntryObj.h"
#include "features/ordermgmt/MassOrderEntryView.h"
#include "features/ordermgmt/MassOrderEntryWnd.h"
#include "features/chat/ChatRoomSelectDlg.h"
#include "features/instruments/InstSelectDlg.h"
#include "features/macros/MacroSelectDlg.h"
#include "features/instruments/PriceCellWindows.h"
#include "features/ticker/TickerDlg.h"
#include "features/watchlist/ZentryWatchListView.h"
#include "features/wizard/AddSequenceDlg.h"
#include "features/wizard/InstSelectionPage.h"
#include "features/wizard/OverallSelectionPage.h"
#include "features/wizard/SequenceTypeSelectionPage.h"
#include "features/wizard/WelcomePage.h"
#include "grid/interests/FilterMan.h"
#include "grid/objects/EditInterestDlg.h"
#include "grid/objects/FieldListDlg.h"
#include "grid/objects/GroupInterestSettingsDlg.h"
#include "ui/dialogs/EditServerInterestDlg.h"
#include "features/wizard/WizardSettings.h"
#include "grid/views/PictureManagementDlg.h"
#include "grid/views/PicturePropertiesDlg.h"
#include "grid/views/ZentryGridView.h"
#include "grid/views/ZentryPictureReg.h"
#include "grid/views/ZentrySplitterView.h"
#include "grid/workbook/GridSheet.h"
#include "grid/workbook/WebSheet.h"
#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXFormulaSheet.h"
#include "records/InstLocator.h"
#include "grid/workbook/ZentryWorkbookFrame.h"
#include "prices/registry/InstPriceList.h"
#include "prices/registry/ZQRecordReg.h"
#include "records/ZQRecord.h"
#include "session/OrdoSession.h"
#include "session/SessionCaches.h"
#include "settings/ModalEditValidityCheck.h"
#include "settings/ToolsOptionsDialog.h"
#include "trading/confirmation/DealConfirmMsgBox.h"
#include "trading/deals/DealListCtrl.h"
#include "trading/deals/DealNotifyDlg.h"
#include "trading/deals/FilteredItemsDlg_Base.h"
#include "trading/deals/SessionDealCache.h"
#include "trading/orderbook/MarketDepth.h"
#include "trading/orderbook/MarketDepthView.h"
#include "trading/orderbook/OrderBookFrame.h"
#include "trading/orderbook/OrderBookView.h"
#include "trading/ordermgmt/OrderManagementCore.h"
#include "trading/ordermgmt/OrderManagementDlg.h"
#include "trading/ordermgmt/PriceListCtrl.h"
#include "trading/priceentry/PriceEntryDlg.h"
#include "ui/edits/NumEditWnd.h"
#include "ui/lists/KXListCtrl.h"
#include "app/shell/ZentryAppModule.h"
#include "app/program/ProgramLayers.h"
#include "platform/gui/CmdTarget.h"
#include "platform/gui/DocView.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/ListCtrl.h"
#include "platform/windowing/Menu.h"
#include "platform/windowing/Prompter.h"
#include "tests/support/AnsweringFileDialog.h"
#include "platform/text/Text.h"
#include "ui/dialogs/WizardWithTitle.h"
#include "tests/grid/views/PictureTesting.h"
#include "tests/support/EventLoopSlice.h"

namespace
{
class LoggingPrompter : public platform::IPrompter
{
public:
    int Prompt(const platform::MessageBoxRequest& request) override
    {
        std::cout << "MESSAGE " << platform::ToUtf8(request.caption) << "|" << platform::ToUtf8(request.text)
                  << std::endl;
        if (onMessage)
            onMessage();
        return platform::DefaultAnswerOf(request.flags);
    }
    std::function<void()> onMessage;
};

class DrivenApplication : public CZentryAppModule
{
public:
    DrivenApplication(int& argc, char** argv, LoggingPrompter& prompter)
        : CZentryAppModule(argc, argv), m_prompter(prompter)
    {
    }

    bool InitInstance() override
    {
        const char* drive = std::getenv("ZENTRY_DRIVE");
        std::istringstream steps(drive ? drive : "");
        for (std::string step; std::getline(steps, step, ';');)
            if (step.rfind("startmodal:", 0) == 0)
                AnswerNextModal(step.substr(11));
        if (!CZentryAppModule::InitInstance())
            return false;
        QTimer::singleShot(0, [this] { Drive(); });
        return true;
    }

private:
    void Drive()
    {
        // A step may close the main frame (a workspace opened in single-frame
        // mode replaces it): the steps after it go to the program's new main
        // window, never to the freed one.
        QPointer<QWidget> main = GetMainWnd();
        ReportMain(main);
        const char* drive = std::getenv("ZENTRY_DRIVE");
        std::istringstream steps(drive ? drive : "");
        std::string step;
        while (std::getline(steps, step, ';'))
        {
            if (!main && GetMainWnd())
            {
                main = GetMainWnd();
                ReportMain(main);
            }
            if (step.rfind("grab:", 0) == 0 && main)
                main->grab().save(QString::fromStdString(step.substr(5)), "PNG");
            else if (step.rfind("accounts:", 0) == 0)
                ShowAccounts(step.substr(9));
            else if (step.rfind("account:", 0) == 0)
                AddAccount(step.substr(8));
            else if (step.rfind("connect:", 0) == 0)
                ConnectAccount(step.substr(8), main);
            else if (step.rfind("prices:", 0) == 0)
                WaitForPrices(step.substr(7));
            else if (step == "memory")
                ReportMemory();
            else if (step.rfind("session:", 0) == 0)
                ReportSession(step.substr(8));
            else if (step.rfind("investigate:", 0) == 0)
                InvestigateFirstPrice(step.substr(12), main);
            else if (step.rfind("basket:", 0) == 0)
                AddFirstPriceToBasket(step.substr(7));
            else if (step == "nameentry")
                ReportNameEntry();
            else if (step == "openers")
                ReportOpeners();
            else if (step == "status")
                ReportStatus(main);
            else if (step == "recent")
                ReportRecentFiles();
            else if (step.rfind("sleep:", 0) == 0)
                Settle(std::atoi(step.c_str() + 6));
            else if (step == "main")
            {
                main = GetMainWnd();
                ReportMain(main);
            }
            else if (step == "windows")
                ReportWindows(main);
            else if (step == "owners")
                ReportOwners(main);
            else if (step == "places")
                ReportPlaces(main);
            else if (step.rfind("file:", 0) == 0)
                m_files.answers.push_back(platform::FromUtf8(step.substr(5)));
            else if (step.rfind("move:", 0) == 0)
                MoveWindow(step.substr(5));
            else if (step.rfind("close:", 0) == 0)
                CloseWindow(step.substr(6));
            else if (step == "tabs")
                ReportTabs(main);
            else if (step.rfind("sheet:", 0) == 0)
                AddSheet(main, step.substr(6));
            else if (step.rfind("saveas:", 0) == 0)
                SaveWorkbook(main, step.substr(7));
            else if (step.rfind("detach:", 0) == 0)
            {
                if (auto* frame = dynamic_cast<CZentryWorkbookFrame*>(main.data()))
                    frame->DetachTabByLabel(platform::FromUtf8(step.substr(7)));
                Settle(100);
            }
            else if (step.rfind("command:", 0) == 0)
            {
                if (auto* frame = dynamic_cast<gui::CFrameWnd*>(main.data()))
                    frame->RouteCommand(static_cast<uint32_t>(std::strtoul(step.c_str() + 8, nullptr, 10)));
                Settle(100);
            }
            else if (step.rfind("mode:", 0) == 0)
                SwitchMode(main, step.substr(5) == "design");
            else if (step.rfind("cell:", 0) == 0)
                MoveToCell(main, step.substr(5));
            else if (step.rfind("click:", 0) == 0)
                ClickCell(main, step.substr(6));
            else if (step.rfind("drop:", 0) == 0)
                DropFile(main, step.substr(5));
            else if (step.rfind("answer:", 0) == 0)
                AnswerNextSelection(step.substr(7), false);
            else if (step.rfind("pick:", 0) == 0)
                AnswerNextSelection(step.substr(5), true);
            else if (step.rfind("server:", 0) == 0)
                AnswerNextServerObject(step.substr(7));
            else if (step.rfind("wizard:", 0) == 0)
                AnswerNextWizard(step.substr(7));
            else if (step.rfind("text:", 0) == 0)
                WaitForCellText(main, step.substr(5));
            else if (step.rfind("due:", 0) == 0)
            {
                const long pid = std::strtol(step.c_str() + 4, nullptr, 10);
                const bool told = pid > 0 && ::kill(static_cast<pid_t>(pid), SIGUSR2) == 0;
                std::cout << "DUE " << step.substr(4) << (told ? "" : " failed") << std::endl;
            }
            else if (step.rfind("cells:", 0) == 0)
                ReportCells(main, step.substr(6));
            else if (step.rfind("clipped:", 0) == 0)
                ReportClippedCells(main, step.substr(8));
            else if (step.rfind("watch:", 0) == 0)
                ReportWatchList(main, step.substr(6));
            else if (step.rfind("object:", 0) == 0)
                ReportObject(main, step.substr(7));
            else if (step.rfind("menu:", 0) == 0)
                ReportCellMenu(main, step.substr(5));
            else if (step.rfind("ticker:", 0) == 0)
                ReportTicker(step.substr(7));
            else if (step.rfind("entry:", 0) == 0)
                AnswerNextPriceEntry(step.substr(6));
            else if (step.rfind("groupsettings:", 0) == 0)
                AnswerNextGroupSettings(step.substr(14));
            else if (step.rfind("size:", 0) == 0)
                SizeSheet(main, step.substr(5));
            else if (step == "formulas")
                ComputeFormulas(main);
            else if (step.rfind("value:", 0) == 0)
                SetCellValue(main, step.substr(6));
            else if (step.rfind("picture:", 0) == 0)
                AddStoredPicture(main, step.substr(8));
            else if (step.rfind("picturemacro:", 0) == 0)
                AnswerPictureMacro(step.substr(13));
            else if (step.rfind("websheet:", 0) == 0)
                AddWebSheet(main, step.substr(9));
            else if (step.rfind("depth:", 0) == 0)
                KeepWizardDepth(main, step.substr(6));
            else if (step.rfind("filter:", 0) == 0)
                AddLargeFilter(main, step.substr(7));
            else if (step.rfind("filters:", 0) == 0)
                ReportFilters(main, std::atoi(step.c_str() + 8));
            else if (step.rfind("open:", 0) == 0)
                main = OpenWorkbookFile(step.substr(5), main);
            else if (RunDayStep(step, main))
                continue;
            else if (step.rfind("choose:", 0) == 0)
                ChooseMenuItem(main, step.substr(7));
            else if (step.rfind("toolbar:", 0) == 0)
                ClickToolbarButton(main, step.substr(8));
            else if (step == "menus")
                ReportMenus(main);
            else if (step == "commands")
                ReportCommands();
            else if (step == "systemmenus")
                ReportSystemMenus();
            else if (step.rfind("dialog:", 0) == 0)
                AnswerNextDialog(step.substr(7));
            else if (step.rfind("room:", 0) == 0)
                AnswerNextRoomChooser(step.substr(5));
            else if (step.rfind("chatroom:", 0) == 0)
                ReportChatRoom(step.substr(9));
            else if (step.rfind("type:", 0) == 0)
                TypeIntoSheet(main, step.substr(5));
            else if (step.rfind("key:", 0) == 0)
                PressKey(main, step.substr(4));
            else if (step.rfind("hold:", 0) == 0)
                HoldAboutBox(step.substr(5));
            else if (step == "exit")
                OnCmdMsg(kExit, nullptr);
            else if (step == "wait")
            {
                m_prompter.onMessage = [this] { QTimer::singleShot(0, [this] { OnCmdMsg(kExit, nullptr); }); };
                std::cout << "READY" << std::endl;
            }
        }
    }

    static void ReportMain(const QWidget* main)
    {
        std::cout << "MAIN " << (main ? main->windowTitle().toStdString() : std::string("none")) << std::endl;
    }

    void ReportRecentFiles() const
    {
        std::string entries;
        if (const CZentryRecentFileList* list = GetRecentFileList())
            for (int i = 0; i < list->GetSize(); ++i)
                if (!(*list)[i].empty())
                    entries += (entries.empty() ? "" : "|") + platform::ToUtf8((*list)[i]);
        std::cout << "RECENT " << (entries.empty() ? std::string("none") : entries) << std::endl;
    }

    // A menu entry's text as the user reads it: without its "&" marks and
    // its shortcut.
    static std::string ShownText(const QAction& action)
    {
        QString text = action.text();
        if (const qsizetype tab = text.indexOf(QLatin1Char('\t')); tab >= 0)
            text.truncate(tab);
        QString shown;
        for (qsizetype at = 0; at < text.size(); ++at)
        {
            // "&&" shows one "&"; a single "&" marks the mnemonic.
            if (text[at] == QLatin1Char('&'))
            {
                if (at + 1 >= text.size() || text[at + 1] != QLatin1Char('&'))
                    continue;
                ++at;
            }
            shown += text[at];
        }
        return shown.toStdString();
    }

    static QAction* FindShownAction(const QList<QAction*>& actions, const std::string& text)
    {
        for (QAction* action : actions)
            if (!action->isSeparator() && ShownText(*action) == text)
                return action;
        return nullptr;
    }

    static void ChooseMenuItem(QWidget* main, const std::string& path)
    {
        std::vector<std::string> labels;
        std::istringstream split(path);
        for (std::string label; std::getline(split, label, '|');)
            labels.push_back(label);
        auto* frame = qobject_cast<QMainWindow*>(main);
        QAction* action = frame && !labels.empty() ? FindShownAction(frame->menuBar()->actions(), labels[0]) : nullptr;
        std::vector<QMenu*> opened;
        for (size_t depth = 1; action && depth < labels.size(); ++depth)
        {
            QMenu* menu = action->menu();
            if (!menu)
            {
                action = nullptr;
                break;
            }
            // Opening a menu updates its entries, as a click on its title does.
            menu->popup(main->mapToGlobal(QPoint(20 + 40 * static_cast<int>(depth), 20)));
            opened.push_back(menu);
            Settle(50);
            action = FindShownAction(menu->actions(), labels[depth]);
        }
        const bool enabled = action && !action->menu() && action->isEnabled();
        for (auto menu = opened.rbegin(); menu != opened.rend(); ++menu)
            (*menu)->hide();
        std::cout << "CHOSEN " << path << (!action || action->menu() ? " missing" : enabled ? " ok" : " disabled")
                  << std::endl;
        if (enabled)
            action->trigger();
        Settle(100);
    }

    static void ClickToolbarButton(QWidget* main, const std::string& text)
    {
        // The idle update sets the buttons' states.
        Settle(100);
        QToolButton* found = nullptr;
        for (QToolBar* bar : main ? main->findChildren<QToolBar*>() : QList<QToolBar*>{})
            for (QAction* action : bar->actions())
                if (!found && !action->isSeparator() && ShownText(*action) == text)
                    found = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        const bool enabled = found && found->isEnabled() && found->isVisible();
        std::cout << "TOOLBAR " << text << (!found ? " missing" : enabled ? " ok" : " disabled") << std::endl;
        if (enabled)
            QTest::mouseClick(found, Qt::LeftButton);
        Settle(100);
    }

    static void ReportMenuItems(QMenu& menu, const std::string& title)
    {
        menu.popup(QPoint(10, 10));
        Settle(50);
        std::string items;
        std::vector<std::pair<QMenu*, std::string>> submenus;
        for (QAction* action : menu.actions())
        {
            if (action->isSeparator())
                continue;
            const std::string text = action->text().toStdString();
            items += (items.empty() ? "" : "|") + text + (action->menu() ? ">" : "");
            if (action->menu())
                submenus.emplace_back(action->menu(), title + ">" + text);
        }
        std::cout << "MENUITEMS " << title << " = " << items << std::endl;
        for (const auto& [submenu, subtitle] : submenus)
            ReportMenuItems(*submenu, subtitle);
        menu.hide();
    }

    static void ReportMenus(QWidget* main)
    {
        auto* frame = qobject_cast<QMainWindow*>(main);
        if (!frame)
        {
            std::cout << "MENUBAR none" << std::endl;
            return;
        }
        std::string titles;
        for (QAction* top : frame->menuBar()->actions())
            titles += (titles.empty() ? "" : "|") + top->text().toStdString();
        std::cout << "MENUBAR " << titles << std::endl;
        for (QAction* top : frame->menuBar()->actions())
            if (QMenu* menu = top->menu())
                ReportMenuItems(*menu, top->text().toStdString());
    }

    template <typename Object> static std::string ClassName(const Object& target)
    {
        const char* mangled = typeid(target).name();
        int status = 0;
        char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
        std::string text = status == 0 && name ? name : mangled;
        std::free(name);
        return text;
    }

    void ReportCommands()
    {
        Settle(100);
        std::map<std::string, std::set<uint32_t>> tables;
        const auto add = [&tables](const gui::CCmdTarget* target) {
            if (target)
                target->CollectCommandIds(tables[ClassName(*target)]);
        };
        CollectCommandIds(tables["application"]);
        const CZentrySplitterView splitter;
        add(&splitter);
        for (QWidget* widget : QApplication::allWidgets())
        {
            add(dynamic_cast<const gui::CCmdTarget*>(widget));
            if (auto* frame = dynamic_cast<CZentryWorkbookFrame*>(widget))
                add(frame->GetDocument());
            else if (auto* other = dynamic_cast<gui::CFrameWnd*>(widget))
                add(other->GetActiveDocument());
        }
        for (const auto& [name, ids] : tables)
        {
            std::cout << "COMMANDS " << name;
            for (const uint32_t id : ids)
                std::cout << " " << id;
            std::cout << std::endl;
        }
    }

    // The system menu a window built, or null.
    static QMenu* BuiltSystemMenu(QWidget& window)
    {
        if (auto* owner = dynamic_cast<CTopLevelAndFlashWindowDlgBase*>(&window))
            return owner->GetSystemMenu();
        if (auto* book = dynamic_cast<COrderBookFrame*>(&window))
            return book->GetAlwaysOnTop().GetSystemMenu();
        return nullptr;
    }

    static void ReportSystemMenus()
    {
        Settle(100);
        for (QWidget* window : QApplication::topLevelWidgets())
        {
            QMenu* menu = window->isVisible() ? BuiltSystemMenu(*window) : nullptr;
            if (!menu)
                continue;
            // The right click on the window itself (where no child takes
            // it); whatever pops up is read and closed.
            std::string shown;
            bool popped = false;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!popup)
                    return;
                popped = popup == menu;
                for (QAction* action : popup->actions())
                    if (!action->isSeparator())
                        shown += " " + std::to_string(action->data().toUInt());
                popup->close();
            });
            poll.start(20);
            const QPoint at(window->width() / 2, 2);
            QContextMenuEvent click(QContextMenuEvent::Mouse, at, window->mapToGlobal(at));
            QApplication::sendEvent(window, &click);
            Settle(100);
            poll.stop();
            std::cout << "SYSTEMMENU " << ClassName(*window) << (popped ? " shown" + shown : std::string(" hidden"))
                      << std::endl;
        }
    }

    // Runs the handler once, on the next modal dialog of the kind that shows.
    template <typename Dialog> static void OnNextModal(std::function<void(Dialog&)> handler)
    {
        auto* poll = new QTimer();
        QObject::connect(poll, &QTimer::timeout, poll, [poll, handler] {
            auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            handler(*dialog);
        });
        poll->start(50);
    }

    void HoldAboutBox(const std::string& path)
    {
        OnNextModal<QDialog>([path](QDialog& dialog) {
            std::cout << "HOLD open" << std::endl;
            auto* poll = new QTimer(&dialog);
            QObject::connect(poll, &QTimer::timeout, poll, [poll, held = QPointer<QDialog>(&dialog), path] {
                if (held && !std::filesystem::exists(path))
                    return;
                poll->stop();
                QTimer::singleShot(500, [held] {
                    if (held)
                        held->reject();
                });
            });
            poll->start(50);
        });
        OnCmdMsg(kAbout, nullptr);
        std::cout << "HOLD closed" << std::endl;
    }

    static void AnswerPictureMacro(const std::string& path)
    {
        OnNextModal<CPictureManagementDlg>([](CPictureManagementDlg& dialog) {
            if (auto* list = dynamic_cast<gui::CListCtrl*>(dialog.GetDlgItem(CPictureManagementDlg::kList)))
                list->SetItemState(0, gui::LVIS_SELECTED | gui::LVIS_FOCUSED, gui::LVIS_SELECTED | gui::LVIS_FOCUSED);
            Settle(100);
            if (auto* insert = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(gui::IDOK)))
                insert->click();
        });
        OnNextModal<CPicturePropertiesDlg>([path](CPicturePropertiesDlg& dialog) {
            OnNextModal<ZqMacro::CMacroSelectDlg>([path](ZqMacro::CMacroSelectDlg& chooser) {
                Settle(200);
                std::string line = "MACROCHOOSER " + chooser.windowTitle().toStdString();
                if (auto* list = qobject_cast<QListWidget*>(chooser.GetDlgItem(ZqMacro::CMacroSelectDlg::kList)))
                    for (int row = 0; row < list->count(); ++row)
                        line += "|" + list->item(row)->text().toStdString();
                std::cout << line << std::endl;
                if (!path.empty())
                    chooser.grab().save(QString::fromStdString(path), "PNG");
                static_cast<QDialog&>(chooser).reject();
            });
            Settle(200);
            if (auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(CPicturePropertiesDlg::kMacroButton)))
                button->click();
            std::cout << "PICTUREMACRO clicked" << std::endl;
            static_cast<QDialog&>(dialog).reject();
        });
    }

    static void AnswerNextDialog(const std::string& path)
    {
        OnNextModal<QDialog>([path](QDialog& dialog) {
            Settle(200);
            std::cout << "DIALOG " << dialog.windowTitle().toStdString() << std::endl;
            if (!path.empty())
                dialog.grab().save(QString::fromStdString(path), "PNG");
            dialog.reject();
        });
    }

    static void AnswerNextRoomChooser(const std::string& name)
    {
        OnNextModal<nsChat::CChatRoomSelectDlg>([name](nsChat::CChatRoomSelectDlg& dialog) {
            CKXListCtrl& list = dialog.GetList();
            for (int row = 0; row < list.GetItemCount(); ++row)
                for (int column = 0; column < 3; ++column)
                    if (platform::ToUtf8(list.GetItemText(row, column)) == name)
                    {
                        list.clearSelection();
                        list.SelectItem(row);
                        std::cout << "ROOMCHOSEN " << name << " ok" << std::endl;
                        dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
                        return;
                    }
            std::cout << "ROOMCHOSEN " << name << " failed" << std::endl;
            dialog.EndDialog(gui::IDCANCEL);
        });
    }

    static nsChat::CChatRoomDlg* FindChatRoomWindow(const std::string& name)
    {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* room = dynamic_cast<nsChat::CChatRoomDlg*>(widget);
                room && room->isVisible() && platform::ToUtf8(room->GetRoomRecord().GetName()) == name)
                return room;
        return nullptr;
    }

    static void ReportChatRoom(const std::string& text)
    {
        const std::string name = text.substr(0, text.find('|'));
        const std::string path = text.find('|') == std::string::npos ? std::string() : text.substr(text.find('|') + 1);
        SettleUntil([&name] { return FindChatRoomWindow(name) != nullptr; });
        Settle(300);
        nsChat::CChatRoomDlg* room = FindChatRoomWindow(name);
        if (!room)
        {
            std::cout << "CHATROOM " << name << " none" << std::endl;
            return;
        }
        auto* list = dynamic_cast<gui::CListCtrl*>(room->GetDlgItem(nsChat::CChatRoomDlg::kListId));
        std::cout << "CHATROOM " << room->windowTitle().toStdString() << " messages "
                  << (list ? list->GetItemCount() : 0) << std::endl;
        if (!path.empty())
            room->grab().save(QString::fromStdString(path), "PNG");
    }

    // Runs the loop for a while: what the server's answers queued (prices,
    // progress) is handled.
    static void Settle(int milliseconds = 500) { testsupport::RunEventLoopFor(milliseconds); }

    // Runs the loop until the condition holds, 30 s at the most (what a
    // step waits for takes longer on a loaded machine); whether it holds.
    static bool SettleUntil(const std::function<bool()>& condition)
    {
        return testsupport::RunEventLoopUntil(condition, 30000);
    }
    // Whether the dialog is still open after its wait.
    static bool SettleUntilClosed(const QWidget& dialog)
    {
        return !SettleUntil([&dialog] { return !dialog.isVisible(); });
    }

    QuintrelServers::CKxAccount* FindAccount(const std::string& name)
    {
        Accounts::CAccountList* list = GetAccountList();
        return list ? dynamic_cast<QuintrelServers::CKxAccount*>(list->FindByName(platform::FromUtf8(name))) : nullptr;
    }

    void AddAccount(const std::string& spec)
    {
        std::vector<std::string> parts;
        std::istringstream split(spec);
        for (std::string part; std::getline(split, part, '|');)
            parts.push_back(part);
        parts.resize(5);
        Accounts::CAccountList* list = GetAccountList();
        QuintrelServers::CKxAccountType* type = nullptr;
        if (list)
            for (const auto& [id, registered] : list->GetRegistrar().GetTypes())
                if (auto* kx = dynamic_cast<QuintrelServers::CKxAccountType*>(registered.get()))
                    type = kx;
        if (!type)
        {
            std::cout << "ACCOUNT " << parts[0] << " failed" << std::endl;
            return;
        }
        auto account = std::make_unique<QuintrelServers::CKxAccount>(*type, platform::FromUtf8(parts[0]),
                                                                     platform::FromUtf8(parts[1]),
                                                                     platform::FromUtf8(parts[3]));
        account->GetMainEndpoint().port = static_cast<uint16_t>(std::atoi(parts[2].c_str()));
        account->SetAutoConnect(false);
        account->SetFlags(CAccountLoginDetails::kOwnProxySettings | CAccountLoginDetails::kPasswordRemembered |
                          CAccountLoginDetails::kUnauthenticatedServerAllowed);
        account->SetPassword(platform::FromUtf8(parts[4]));
        list->Insert(std::move(account));
        std::cout << "ACCOUNT " << parts[0] << " added" << std::endl;
    }

    void WaitForPrices(const std::string& spec)
    {
        const size_t bar = spec.find('|');
        const std::string name = spec.substr(0, bar);
        const size_t wanted = bar == std::string::npos ? 0 : std::strtoull(spec.c_str() + bar + 1, nullptr, 10);
        const auto held = [this, &name]() -> size_t {
            QuintrelServers::CKxAccount* account = FindAccount(name);
            Zentry::ServerConnection::COrdoSession* session = account ? account->GetSession() : nullptr;
            return session ? dynamic_cast<const CZQRecordReg&>(session->GetRecordReg()).GetRecordCount() : 0;
        };
        testsupport::RunEventLoopUntil([&] { return held() >= wanted; }, 300000);
        std::cout << "PRICES " << name << " " << held() << std::endl;
    }

    static void ReportMemory()
    {
        std::ifstream status("/proc/self/status");
        std::string rss = "0";
        std::string peak = "0";
        for (std::string line; std::getline(status, line);)
        {
            std::istringstream fields(line);
            std::string key;
            std::string value;
            fields >> key >> value;
            if (key == "VmRSS:")
                rss = value;
            else if (key == "VmHWM:")
                peak = value;
        }
        std::cout << "MEMORY rss " << rss << " peak " << peak << std::endl;
    }

    void ConnectAccount(const std::string& name, QWidget* main)
    {
        QuintrelServers::CKxAccount* account = FindAccount(name);
        const bool connected = account && account->Connect(main, false);
        Settle();
        std::cout << "CONNECT " << name << (connected ? " ok" : " failed") << std::endl;
    }

    void ReportSession(const std::string& name)
    {
        QuintrelServers::CKxAccount* account = FindAccount(name);
        Zentry::ServerConnection::COrdoSession* session = account ? account->GetSession() : nullptr;
        if (!session)
        {
            std::cout << "SESSION " << name << " none" << std::endl;
            return;
        }
        Settle();
        const auto& registry = dynamic_cast<const CZQRecordReg&>(session->GetRecordReg());
        auto& deals = dynamic_cast<CSessionDealCache&>(session->GetDealCache(0));
        CSystemTime from = session->GetServerTime();
        from.TruncateToDate();
        CSystemTime to = from;
        to.wHour = 23;
        to.wMinute = 59;
        to.wSecond = 59;
        to.wMilliseconds = 999;
        const auto day = deals.GetDeals(from, to);
        std::cout << "SESSION " << name << " prices " << registry.GetRecordCount() << " deals "
                  << std::distance(day.first, day.second) << std::endl;
        size_t events = 0;
        session->GetMarketEventsCache().ForEachMarketEvent([&events](const CMarketEventPtr&) { ++events; });
        std::cout << "MARKET EVENTS " << name << " " << events << std::endl;
    }

    // The account's session and the first bid it holds (each null when none).
    std::pair<Zentry::ServerConnection::COrdoSession*, const CZQRecord*> FirstBid(const std::string& name)
    {
        QuintrelServers::CKxAccount* account = FindAccount(name);
        Zentry::ServerConnection::COrdoSession* session = account ? account->GetSession() : nullptr;
        const auto* registry = session ? dynamic_cast<const CZQRecordReg*>(&session->GetRecordReg()) : nullptr;
        const CZQRecord* price = nullptr;
        CZQRecordReg::CLocatorPointers instruments;
        if (registry)
            registry->CollectInstrumentLocators(instruments);
        for (const CInstLocator* instrument : instruments)
            if (CInstPriceList* list = price ? nullptr : registry->FindInstPriceList(*instrument))
                price = list->FirstOnSide(1);
        return {session, price};
    }

    void InvestigateFirstPrice(const std::string& name, QWidget* main)
    {
        const auto [session, price] = FirstBid(name);
        const bool opened = price && session->InvestigatePrice(&GetMarshaller(), *price, main);
        std::cout << "INVESTIGATE " << name << (opened ? " ok" : " failed") << std::endl;
    }

    void AddFirstPriceToBasket(const std::string& name)
    {
        const auto [session, price] = FirstBid(name);
        IPriceCellWindows* windows = GetPriceCellWindows();
        const bool added = price && windows && windows->AddToDealBasket(*session, *price);
        std::cout << "BASKET " << name << (added ? " added" : " refused") << " basket "
                  << (GetBasket() ? "held" : "none") << std::endl;
    }

    static void ReportOpeners()
    {
        static const std::pair<IPriceCellWindows::EWindow, const char*> kWindows[] = {
            {IPriceCellWindows::InstrumentDeals, "deals"}, {IPriceCellWindows::MarketDepth, "depth"},
            {IPriceCellWindows::OrderManagement, "orders"}, {IPriceCellWindows::ManualDeal, "manual"},
            {IPriceCellWindows::OptionExercise, "exercise"}, {IPriceCellWindows::UserDefaults, "defaults"},
            {IPriceCellWindows::Ticker, "ticker"},         {IPriceCellWindows::OrderHistory, "history"},
            {IPriceCellWindows::DealBasket, "basket"}};
        IPriceCellWindows* windows = GetPriceCellWindows();
        std::cout << "OPENERS";
        if (!windows)
            std::cout << " none";
        for (const auto& [window, label] : kWindows)
            if (windows && windows->IsAvailable(window))
                std::cout << " " << label;
        std::cout << std::endl;
    }

    static void ReportNameEntry()
    {
        ModalEditRunner installed = SetModalEditRunner({});
        std::cout << "NAMEENTRY " << (installed ? "dialog" : "none") << std::endl;
        SetModalEditRunner(std::move(installed));
    }

    static void ReportStatus(QWidget* main)
    {
        const auto* bar = main ? main->findChild<CCustomStatusBar*>() : nullptr;
        std::cout << "STATUS " << (bar ? platform::ToUtf8(bar->GetMessageText()) : std::string("none")) << std::endl;
    }

    static void ReportWindows(QWidget* main)
    {
        Settle();
        std::vector<std::string> titles;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget != main && widget->isVisible() && widget->isWindow())
                titles.push_back(widget->windowTitle().toStdString());
        std::sort(titles.begin(), titles.end());
        for (const std::string& title : titles)
            std::cout << "WINDOW " << title << std::endl;
    }

    static void ReportOwners(QWidget* main)
    {
        Settle();
        std::vector<std::string> lines;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget != main && widget->isVisible() && widget->isWindow())
            {
                const QWidget* owner = widget->parentWidget() ? widget->parentWidget()->window() : nullptr;
                lines.push_back(widget->windowTitle().toStdString() +
                                (owner == main ? " main" : owner ? " other" : " none"));
            }
        std::sort(lines.begin(), lines.end());
        for (const std::string& line : lines)
            std::cout << "OWNED " << line << std::endl;
    }

    static void ReportPlaces(QWidget* main)
    {
        Settle();
        std::vector<std::string> places;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget != main && widget->isVisible() && widget->isWindow())
            {
                const QRect place = widget->geometry();
                places.push_back(widget->windowTitle().toStdString() + "|" + std::to_string(place.x()) + " " +
                                 std::to_string(place.y()) + " " + std::to_string(place.width()) + " " +
                                 std::to_string(place.height()));
            }
        std::sort(places.begin(), places.end());
        for (const std::string& place : places)
            std::cout << "PLACE " << place << std::endl;
    }

    static void MoveWindow(const std::string& spec)
    {
        const size_t equals = spec.rfind('=');
        const std::string title = spec.substr(0, equals);
        int x = 0, y = 0, width = 0, height = 0;
        if (equals == std::string::npos ||
            std::sscanf(spec.c_str() + equals + 1, "%d,%d,%d,%d", &x, &y, &width, &height) != 4)
        {
            std::cout << "MOVED " << title << " none" << std::endl;
            return;
        }
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->isWindow() && widget->windowTitle().toStdString().rfind(title, 0) == 0)
            {
                widget->setGeometry(x, y, width, height);
                Settle();
                std::cout << "MOVED " << title << std::endl;
                return;
            }
        std::cout << "MOVED " << title << " none" << std::endl;
    }

    // Closes the first shown window whose title starts with the text, as
    // its close box does.
    static void CloseWindow(const std::string& title)
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->isWindow() && widget->windowTitle().toStdString().rfind(title, 0) == 0)
            {
                widget->close();
                Settle();
                std::cout << "CLOSED " << title << std::endl;
                return;
            }
        std::cout << "CLOSED " << title << " none" << std::endl;
    }

    static CTickerDlg* FindTickerWindow()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* ticker = dynamic_cast<CTickerDlg*>(widget); ticker && ticker->isVisible())
                return ticker;
        return nullptr;
    }

    static void ReportTicker(const std::string& text)
    {
        const size_t bar = text.find('|');
        const size_t wanted = static_cast<size_t>(std::strtoul(text.c_str(), nullptr, 10));
        SettleUntil([&] {
            const CTickerDlg* shown = FindTickerWindow();
            return shown && shown->GetLines().size() >= wanted;
        });
        Settle(100);
        CTickerDlg* ticker = FindTickerWindow();
        if (!ticker)
        {
            std::cout << "TICKER none" << std::endl;
            return;
        }
        const std::vector<std::wstring> lines = ticker->GetLines();
        std::cout << "TICKER " << lines.size() << std::endl;
        for (const std::wstring& line : lines)
            std::cout << "TICKERLINE " << platform::ToUtf8(line) << std::endl;
        // The time column beside the lines, as the user reads it.
        std::string times;
        if (const auto* list = ticker->findChild<QTreeWidget*>())
            for (int row = 0; row < list->topLevelItemCount(); ++row)
                times += (row ? "|" : "") + list->topLevelItem(row)->text(0).toStdString();
        std::cout << "TICKERTIMES " << times << std::endl;
        if (bar != std::string::npos && bar + 1 < text.size())
            ticker->grab().save(QString::fromStdString(text.substr(bar + 1)), "PNG");
    }

    static void ReportTabs(QWidget* main)
    {
        auto* frame = dynamic_cast<CZentryWorkbookFrame*>(main);
        std::string labels;
        for (int tab = 0; frame && tab < frame->GetTabCount(); ++tab)
            labels += (tab ? "|" : "") + platform::ToUtf8(frame->GetTabLabel(tab));
        std::cout << "TABS " << (frame ? labels : std::string("none")) << std::endl;
    }

    static void SizeSheet(QWidget* main, const std::string& text)
    {
        unsigned rows = 0, cols = 0;
        CZentryGridView* grid = CurrentGrid(main);
        if (!grid || std::sscanf(text.c_str(), "%u,%u", &rows, &cols) != 2)
            return;
        gridmodel::CGXData& data = grid->GetParam()->GetData();
        data.StoreRowCount(rows);
        data.StoreColCount(cols);
    }

    static void ComputeFormulas(QWidget* main)
    {
        if (CZentryGridView* grid = CurrentGrid(main); grid && !grid->GetParam()->IsFormulaSheet())
            grid->GetParam()->SetData(std::make_unique<gridmodel::CGXFormulaSheet>(grid->GetParam()->GetData()));
    }

    static void SetCellValue(QWidget* main, const std::string& text)
    {
        gridmodel::ROWCOL row = 0;
        gridmodel::ROWCOL col = 0;
        size_t end = 0;
        CZentryGridView* grid = CurrentGrid(main);
        if (!grid || !ParseCell(text, row, col, end) || end >= text.size() || text[end] != '=')
            return;
        // Stored as the data holds it: the grid's own checks of what a user
        // types are not what a workbook from elsewhere went through.
        gridmodel::CGXStyle style;
        style.SetValue(platform::FromUtf8(text.substr(end + 1)));
        grid->GetParam()->GetData().StoreStyleRowCol(row, col, &style, gridmodel::modifyOverride);
    }

    static CZentryDoc* DocumentOf(QWidget* main)
    {
        auto* frame = dynamic_cast<CZentryWorkbookFrame*>(main);
        return frame ? frame->GetDocument() : nullptr;
    }

    // The stored form of a picture of a small image, with the file's bytes
    // put in place of the image's, read into the workbook's registry.
    static void AddStoredPicture(QWidget* main, const std::string& path)
    {
        CZentryDoc* document = DocumentOf(main);
        auto* registry = document ? dynamic_cast<CZentryPictureReg*>(&document->GetPictures()) : nullptr;
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!registry || bytes.empty())
            return;
        const std::vector<uint8_t> tiny = picturetest::TinyGif();
        CZentryPictureReg small;
        const auto picture = small.Create(L"Picture", 1);
        if (!picture || !picture->LoadFromBytes(tiny))
            return;
        platform::MemoryStream stored;
        {
            platform::Archive archive(stored, platform::Archive::Mode::store);
            CZentryDoc::CExportedSheetSerializationContext context;
            small.Serialize(archive, context);
        }
        std::vector<uint8_t> form(stored.Bytes().begin(), stored.Bytes().end());
        const auto at = std::search(form.begin(), form.end(), tiny.begin(), tiny.end());
        if (at == form.end() || at - form.begin() < 4)
            return;
        const size_t offset = static_cast<size_t>(at - form.begin()) - 4;
        const auto count = static_cast<uint32_t>(bytes.size());
        std::vector<uint8_t> patched(form.begin(), form.begin() + static_cast<std::ptrdiff_t>(offset));
        for (int shift = 0; shift < 32; shift += 8)
            patched.push_back(static_cast<uint8_t>(count >> shift));
        patched.insert(patched.end(), bytes.begin(), bytes.end());
        patched.insert(patched.end(), at + static_cast<std::ptrdiff_t>(tiny.size()), form.end());
        platform::MemoryStream read(patched.data(), patched.size());
        platform::Archive archive(read, platform::Archive::Mode::load);
        CZentryDoc::CExportedSheetSerializationContext context(2);
        registry->Serialize(archive, context);
        document->SetModifiedFlag(true);
    }

    static void AddWebSheet(QWidget* main, const std::string& address)
    {
        CZentryDoc* document = DocumentOf(main);
        if (auto* sheet = document ? dynamic_cast<CWebSheet*>(document->AddWebSheet()) : nullptr)
        {
            sheet->SetName(L"Web");
            sheet->SetHomeUrl(platform::FromUtf8(address));
            sheet->SetCurrentUrl(platform::FromUtf8(address));
        }
    }

    static void KeepWizardDepth(QWidget* main, const std::string& text)
    {
        CZentryGridView* grid = CurrentGrid(main);
        CGridSheet* sheet = grid ? grid->GetSheet() : nullptr;
        if (!sheet)
            return;
        const auto depth = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
        nsWorkbookWiz::CSavedPeriodType type;
        type.sequenceId = 9;
        type.defaultMarketDepth = depth;
        type.name = L"Years";
        type.periods.emplace_back();
        type.periods.back().first = {9, 2030, L"Y2030"};
        type.periods.back().marketDepth = depth;
        nsWorkbookWiz::CWizardSettings settings;
        settings.instruments = {CInstLocator(40, 0, 0, 0, 0)};
        settings.periodTypes.push_back(std::move(type));
        sheet->SetDisplayOptions(settings);
    }

    static constexpr int32_t kFilterIdItems[] = {CBaseFilterItem::kCompany, CBaseFilterItem::kUser, CBaseFilterItem::kOrder};

    static void AddLargeFilter(QWidget* main, const std::string& text)
    {
        const size_t bar = text.find('|');
        CZentryDoc* document = DocumentOf(main);
        auto* filters = document ? dynamic_cast<FilterMan*>(document->FindFilters()) : nullptr;
        const std::string name = text.substr(0, bar);
        if (!filters || bar == std::string::npos)
        {
            std::cout << "FILTER " << name << " failed" << std::endl;
            return;
        }
        const int count = std::atoi(text.c_str() + bar + 1);
        auto filter = std::make_unique<ZqFilter>();
        filter->SetName(platform::FromUtf8(name));
        for (const int32_t type : kFilterIdItems)
        {
            std::unique_ptr<CBaseFilterItem> item = ZqFilter::CreateItem(type);
            auto* ids = dynamic_cast<CIDFilterItem*>(item.get());
            for (int32_t id = 1; ids && id <= count; ++id)
                ids->AddId(id);
            filter->SetItem(type, std::move(item));
        }
        filters->AddFilter(std::move(filter));
        document->SetModifiedFlag(true);
        std::cout << "FILTER " << name << " added" << std::endl;
    }

    static void ReportFilters(QWidget* main, int count)
    {
        CZentryDoc* document = DocumentOf(main);
        auto* filters = document ? dynamic_cast<FilterMan*>(document->FindFilters()) : nullptr;
        if (!filters)
            return;
        filters->ForEachFilter([count](int32_t id, ZqFilter& filter) {
            if (id == FilterMan::kNoneFilterId)
                return;
            std::string items;
            for (const int32_t type : kFilterIdItems)
            {
                const auto* ids = dynamic_cast<const CIDFilterItem*>(filter.GetItem(type));
                if (!ids)
                    continue;
                int listed = 0;
                for (int32_t at = 1; at <= count; ++at)
                    listed += ids->HasId(at) ? 1 : 0;
                items += (items.empty() ? "" : "|") + platform::ToUtf8(filter.GetItem(type)->GetName()) + " " + std::to_string(listed);
            }
            std::cout << "FILTER " << platform::ToUtf8(filter.GetName()) << " " << items << std::endl;
        });
    }

    QWidget* OpenWorkbookFile(const std::string& path, QWidget* main)
    {
        auto* document = dynamic_cast<CZentryDoc*>(OpenDocumentFile(platform::FromUtf8(path)));
        Settle(200);
        std::cout << "OPENED " << path << (document ? " ok" : " failed") << std::endl;
        if (!document)
            return main;
        auto* frame = dynamic_cast<CZentryWorkbookFrame*>(document->GetWorkbookFrame());
        return frame ? frame : main;
    }

    static void AddSheet(QWidget* main, const std::string& name)
    {
        auto* frame = dynamic_cast<CZentryWorkbookFrame*>(main);
        CZentryDoc* document = frame ? frame->GetDocument() : nullptr;
        if (CBaseSheet* sheet = document ? document->AddGridSheet() : nullptr)
        {
            sheet->SetName(platform::FromUtf8(name));
            frame->AddSheetViews(*sheet);
        }
    }

    static void SaveWorkbook(QWidget* main, const std::string& path)
    {
        auto* frame = dynamic_cast<CZentryWorkbookFrame*>(main);
        CZentryDoc* document = frame ? frame->GetDocument() : nullptr;
        const bool saved = document && document->DoSave(platform::FromUtf8(path));
        std::cout << "SAVED " << path << (saved ? " ok" : " failed") << std::endl;
    }

    static void SwitchMode(QWidget* main, bool design)
    {
        auto* frame = dynamic_cast<CZentryWorkbookFrame*>(main);
        if (frame && frame->IsDesignMode() != design)
            frame->RouteCommand(CZentryWorkbookFrame::ID_SWITCH_MODE);
        Settle(100);
        std::cout << "MODE " << (frame && frame->IsDesignMode() ? "design" : "trading") << std::endl;
    }

    // The grid view of the main window's current tab.
    static CZentryGridView* CurrentGrid(QWidget* main)
    {
        auto* frame = dynamic_cast<CZentryWorkbookFrame*>(main);
        return frame ? dynamic_cast<CZentryGridView*>(frame->GetTabView(frame->GetCurrentTab())) : nullptr;
    }

    static void TypeIntoSheet(QWidget* main, const std::string& texts)
    {
        CZentryGridView* grid = CurrentGrid(main);
        if (!grid)
        {
            std::cout << "TYPED none" << std::endl;
            return;
        }
        // The editor while one is open, else the grid.
        const auto target = [grid]() -> QWidget* {
            QWidget* editor = grid->IsCurrentCellEditing() ? grid->indexWidget(grid->currentIndex()) : nullptr;
            return editor ? editor : grid;
        };
        std::istringstream pieces(texts);
        std::string text;
        while (std::getline(pieces, text, '|'))
        {
            for (const QChar ch : QString::fromStdString(text))
                QTest::keyClick(target(), ch.toLatin1());
            QTest::keyClick(target(), Qt::Key_Return);
            Settle(50);
        }
        gridmodel::ROWCOL row = 0, col = 0;
        grid->GetCurrentCell(row, col);
        std::cout << "TYPED " << row << "," << col << std::endl;
    }

    static void PressKey(QWidget* main, const std::string& name)
    {
        const QKeySequence sequence = QKeySequence::fromString(QString::fromStdString(name));
        if (!main || sequence.isEmpty())
            return;
        main->activateWindow();
        // Offscreen a window may never become active; the key then goes to
        // the main window itself.
        (void)QTest::qWaitForWindowActive(main, 5000);
        const QKeyCombination key = sequence[0];
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused && focused->window() == main ? focused : main, key.key(), key.keyboardModifiers());
        Settle(200);
    }

    // "<row>,<col>" and what follows it.
    static bool ParseCell(const std::string& text, gridmodel::ROWCOL& row, gridmodel::ROWCOL& col, size_t& end)
    {
        char* after = nullptr;
        row = static_cast<gridmodel::ROWCOL>(std::strtoul(text.c_str(), &after, 10));
        if (*after != ',')
            return false;
        col = static_cast<gridmodel::ROWCOL>(std::strtoul(after + 1, &after, 10));
        end = static_cast<size_t>(after - text.c_str());
        return true;
    }

    static void MoveToCell(QWidget* main, const std::string& text)
    {
        gridmodel::ROWCOL row = 0;
        gridmodel::ROWCOL col = 0;
        size_t end = 0;
        if (CZentryGridView* grid = CurrentGrid(main); grid && ParseCell(text, row, col, end))
            grid->SetCurrentCell(row, col);
        Settle(100);
    }

    static void ClickCell(QWidget* main, const std::string& text)
    {
        gridmodel::ROWCOL row = 0;
        gridmodel::ROWCOL col = 0;
        size_t end = 0;
        CZentryGridView* grid = CurrentGrid(main);
        if (!grid || !ParseCell(text, row, col, end))
            return;
        grid->setFocus();
        const QPoint at = grid->CalcRectFromRowCol(row, col).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        Settle(100);
    }

    static void DropFile(QWidget* main, const std::string& path)
    {
        CZentryGridView* grid = CurrentGrid(main);
        if (!grid)
        {
            std::cout << "DROPPED none" << std::endl;
            return;
        }
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        QWidget* target = grid->viewport();
        const QPointF at = QRectF(target->rect()).center();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        Settle(200);
        std::cout << "DROPPED " << path << std::endl;
    }

    static std::string CellText(CZentryGridView* grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col)
    {
        return grid ? platform::ToUtf8(grid->GetCellText(row, col)) : std::string();
    }

    static void WaitForCellText(QWidget* main, const std::string& text)
    {
        gridmodel::ROWCOL row = 0;
        gridmodel::ROWCOL col = 0;
        size_t end = 0;
        if (!ParseCell(text, row, col, end) || end >= text.size() || text[end] != '=')
            return;
        const std::string wanted = text.substr(end + 1);
        SettleUntil([&] { return CellText(CurrentGrid(main), row, col) == wanted; });
        Settle(100);
        std::cout << "CELL " << row << "," << col << " " << CellText(CurrentGrid(main), row, col) << std::endl;
    }

    static void ReportCells(QWidget* main, const std::string& text)
    {
        unsigned top = 0, left = 0, bottom = 0, right = 0;
        if (std::sscanf(text.c_str(), "%u,%u,%u,%u", &top, &left, &bottom, &right) != 4)
            return;
        CZentryGridView* grid = CurrentGrid(main);
        for (unsigned row = top; row <= bottom; ++row)
        {
            std::string line;
            for (unsigned col = left; col <= right; ++col)
                line += (col > left ? "|" : "") + CellText(grid, row, col);
            std::cout << "CELLS " << row << " " << line << std::endl;
        }
    }

    // "top,left,bottom,right": the cells of the range whose text is wider
    // than their column, once there is none (or 5 s passed), each with its
    // text's width and the column's; "none" when all fit.
    static void ReportClippedCells(QWidget* main, const std::string& text)
    {
        unsigned top = 0, left = 0, bottom = 0, right = 0;
        CZentryGridView* grid = CurrentGrid(main);
        if (!grid || std::sscanf(text.c_str(), "%u,%u,%u,%u", &top, &left, &bottom, &right) != 4)
            return;
        const auto clipped = [grid, top, left, bottom, right] {
            std::string found;
            for (unsigned row = top; row <= bottom; ++row)
                for (unsigned col = left; col <= right; ++col)
                {
                    const int32_t needed = grid->CalcCellSize(row, col).first;
                    const int32_t width = grid->GetColWidth(col);
                    if (needed > width)
                        found += " " + std::to_string(row) + "," + std::to_string(col) + " " +
                                 CellText(grid, row, col) + " " + std::to_string(needed) + ">" +
                                 std::to_string(width);
                }
            return found;
        };
        testsupport::RunEventLoopUntil([&clipped] { return clipped().empty(); }, 5000);
        const std::string found = clipped();
        std::cout << "CLIPPED" << (found.empty() ? std::string(" none") : found) << std::endl;
    }

    // "<caption>|<caption>...": the current watch list's rows under each of
    // those headings, once the first of them shows a value (or 30 s passed).
    static void ReportWatchList(QWidget* main, const std::string& text)
    {
        auto* frame = dynamic_cast<CZentryWorkbookFrame*>(main);
        auto* view = frame ? dynamic_cast<CZentryWatchListView*>(frame->GetTabView(frame->GetCurrentTab())) : nullptr;
        if (!view)
        {
            std::cout << "WATCH none" << std::endl;
            return;
        }
        std::vector<std::wstring> captions;
        std::istringstream split(text);
        for (std::string caption; std::getline(split, caption, '|');)
            captions.push_back(platform::FromUtf8(caption));
        const auto columnOf = [view](const std::wstring& caption) {
            for (int col = 1; col <= static_cast<int>(view->GetColCount()); ++col)
                if (view->GetShownText(0, col) == caption)
                    return col;
            return 0;
        };
        if (!captions.empty())
            SettleUntil([&] {
                const int col = columnOf(captions.front());
                return col != 0 && view->GetRowCount() > 0 && !view->GetShownText(1, col).empty();
            });
        for (const std::wstring& caption : captions)
        {
            std::string line = "WATCH " + platform::ToUtf8(caption) + "=";
            if (const int col = columnOf(caption))
                for (int row = 1; row <= static_cast<int>(view->GetRowCount()); ++row)
                    line += (row > 1 ? "|" : "") + platform::ToUtf8(view->GetShownText(row, col));
            else
                line += "(no column)";
            std::cout << line << std::endl;
        }
    }

    static void ReportObject(QWidget* main, const std::string& text)
    {
        gridmodel::ROWCOL row = 0;
        gridmodel::ROWCOL col = 0;
        size_t end = 0;
        CZentryGridView* grid = CurrentGrid(main);
        if (!grid || !ParseCell(text, row, col, end))
            return;
        std::cout << "OBJECT " << row << "," << col;
        const CGridDispObj* object = grid->GetSheet() ? grid->GetSheet()->GetDispObjAt(row, col) : nullptr;
        if (!object)
        {
            std::cout << " none" << std::endl;
            return;
        }
        const gridmodel::CGXRange range = object->GetRange();
        std::cout << " " << object->GetTypeId() << " " << range.top << "," << range.left << "-" << range.bottom << ","
                  << range.right << std::endl;
    }

    // The program's menus, except that a popup is written down and closed
    // without a choice instead of shown.
    class CRecordedPopups : public platform::IMenuPlatform
    {
    public:
        explicit CRecordedPopups(platform::IMenuPlatform* real) : m_real(real) {}
        std::unique_ptr<platform::Menu> LoadMenu(unsigned id) const override
        {
            return m_real ? m_real->LoadMenu(id) : nullptr;
        }
        int TrackPopupMenu(const platform::Menu& popup, unsigned, int, int, platform::IWindow*,
                           const platform::Rect*) override
        {
            shown = Items(popup);
            for (int position = 0; !choice.empty() && position < popup.GetItemCount(); ++position)
            {
                const platform::MenuItem& item = popup.GetItem(position);
                if (!item.submenu && !item.grayed && platform::ToUtf8(item.text) == choice)
                    return static_cast<int>(item.id);
            }
            return 0;
        }
        std::optional<std::string> shown;
        // The text of the item the user chooses (none: the popup closes).
        std::string choice;

    private:
        static std::string Items(const platform::Menu& menu)
        {
            std::string items;
            for (int position = 0; position < menu.GetItemCount(); ++position)
            {
                const platform::MenuItem& item = menu.GetItem(position);
                std::string text = item.IsSeparator() ? std::string("-") : platform::ToUtf8(item.text);
                if (item.submenu)
                    text += ">";
                if (item.grayed)
                    text = "[" + text + "]";
                items += (position > 0 ? "|" : "") + text;
            }
            return items;
        }
        platform::IMenuPlatform* m_real;
    };

    static void ReportCellMenu(QWidget* main, const std::string& text)
    {
        gridmodel::ROWCOL row = 0;
        gridmodel::ROWCOL col = 0;
        size_t end = 0;
        CZentryGridView* grid = CurrentGrid(main);
        if (!grid || !ParseCell(text, row, col, end))
            return;
        const QRect cell = grid->CalcRectFromRowCol(row, col);
        QWidget* viewport = grid->viewport();
        const QPoint at = cell.center();
        const QPoint global = viewport->mapToGlobal(at);
        CRecordedPopups popups(platform::GetMenuPlatform());
        if (end < text.size() && text[end] == '=')
            popups.choice = text.substr(end + 1);
        platform::IMenuPlatform* before = platform::SetMenuPlatform(&popups);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &release);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, global);
        QApplication::sendEvent(viewport, &menu);
        platform::SetMenuPlatform(before);
        std::cout << "MENU " << popups.shown.value_or("none") << std::endl;
        Settle(100);
    }

    // The item of that caption among the item's children (the top-level
    // items for none).
    static gui::HTREEITEM FindChild(const CKXTreeCtrl& tree, gui::HTREEITEM parent, const std::wstring& caption)
    {
        for (gui::HTREEITEM item = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); item;
             item = tree.GetNextSiblingItem(item))
            if (tree.GetItemText(item) == caption)
                return item;
        return nullptr;
    }

    // The first child window of that class (the panes declare no meta
    // object of their own, so a run-time type test finds them).
    template <typename Pane> static Pane* ChildOf(QWidget& parent)
    {
        for (QWidget* child : parent.findChildren<QWidget*>())
            if (auto* pane = dynamic_cast<Pane*>(child))
                return pane;
        return nullptr;
    }

    // The items of the tree below the item (the top-level ones for none),
    // depth first, each with its mark.
    static std::string TreeItems(const CKXTreeCtrl& tree, gui::HTREEITEM parent)
    {
        std::string items;
        for (gui::HTREEITEM item = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); item;
             item = tree.GetNextSiblingItem(item))
        {
            items += (items.empty() ? "" : "|") + platform::ToUtf8(tree.GetItemText(item)) +
                     (tree.IsChecked(item) ? " +" : " -");
            const std::string below = TreeItems(tree, item);
            if (!below.empty())
                items += "|" + below;
        }
        return items;
    }

    static gui::HTREEITEM FindItem(const CKXTreeCtrl& tree, gui::HTREEITEM parent, const std::wstring& caption)
    {
        for (gui::HTREEITEM item = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); item;
             item = tree.GetNextSiblingItem(item))
        {
            if (tree.GetItemText(item) == caption)
                return item;
            if (gui::HTREEITEM below = FindItem(tree, item, caption))
                return below;
        }
        return nullptr;
    }

    // Looks for the group settings dialog until one opens and its tree has
    // filled, then clicks the item's check box and confirms.
    static void AnswerNextGroupSettings(const std::string& answer)
    {
        const size_t bar = answer.find('|');
        const std::wstring caption = platform::FromUtf8(answer.substr(0, bar));
        const std::string png = bar == std::string::npos ? std::string() : answer.substr(bar + 1);
        auto* poll = new QTimer();
        QObject::connect(poll, &QTimer::timeout, poll, [poll, caption, png] {
            auto* dialog = dynamic_cast<CGroupInterestSettingsDlg*>(QApplication::activeModalWidget());
            CKXTreeCtrl* tree = dialog ? ChildOf<CKXTreeCtrl>(*dialog) : nullptr;
            if (!tree || !tree->GetRootItem())
                return;
            poll->stop();
            poll->deleteLater();
            // A parent's tick follows its children when the tree next paints;
            // the poll can come before that first paint, and a user never
            // sees the tree before it.
            tree->UpdatePendingParents();
            std::cout << "GROUPTREE " << TreeItems(*tree, nullptr) << std::endl;
            gui::HTREEITEM item = FindItem(*tree, nullptr, caption);
            if (!item)
            {
                std::cout << "GROUPTREE failed" << std::endl;
                dialog->EndDialog(gui::IDCANCEL);
                return;
            }
            tree->SetCheck(item, !tree->IsChecked(item));
            std::string listed;
            for (int row = 0; row < dialog->GetList().GetItemCount(); ++row)
                listed += (row > 0 ? "|" : "") + platform::ToUtf8(dialog->GetList().GetItemText(row, 0));
            std::cout << "GROUPLIST " << listed << std::endl;
            if (!png.empty())
                dialog->grab().save(QString::fromStdString(png), "PNG");
            if (auto* ok = qobject_cast<QPushButton*>(dialog->GetDlgItem(gui::IDOK)))
                ok->click();
        });
        poll->start(50);
    }

    // Looks for the dialog with a selection pane until one opens, then
    // chooses and confirms.
    static void AnswerNextSelection(const std::string& answer, bool addFirst)
    {
        std::vector<std::string> parts;
        std::istringstream split(answer);
        for (std::string part; std::getline(split, part, '|');)
            parts.push_back(part);
        parts.resize(4);
        auto* poll = new QTimer();
        QObject::connect(poll, &QTimer::timeout, poll, [poll, parts, addFirst] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* pane = modal ? ChildOf<CInstSelectDlg>(*modal) : nullptr;
            if (!pane || !pane->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            const std::string title = modal->windowTitle().toStdString();
            auto* dialog = dynamic_cast<gui::CDialog*>(modal);
            const std::string missing =
                dialog ? Answer(*dialog, *pane, parts, addFirst) : AnswerPlain(*modal, *pane, parts);
            if (!missing.empty())
            {
                std::cout << "ANSWERED " << title << " failed: " << missing << std::endl;
                if (dialog)
                    dialog->EndDialog(gui::IDCANCEL);
                else
                    modal->reject();
                return;
            }
            std::cout << "ANSWERED " << title << " ok" << std::endl;
        });
        poll->start(50);
    }

    // Looks for the server object dialog until one opens, then reports what
    // it shows, chooses the session and the fields and confirms.
    static void AnswerNextServerObject(const std::string& answer)
    {
        std::vector<std::string> parts;
        std::istringstream split(answer);
        for (std::string part; std::getline(split, part, '|');)
            parts.push_back(part);
        parts.resize(3);
        OnNextModal<CEditServerInterestDlg>([parts](CEditServerInterestDlg& dialog) {
            CSessionChooserComboBox& chooser = dialog.GetSessionChooser();
            auto* fields = ChildOf<CFieldListDlg>(dialog);
            std::string shown;
            if (fields)
            {
                CEditFieldList::CFieldListBox& selected = fields->GetEditor().GetSelectedBox();
                for (int index = 0; index < selected.GetCount(); ++index)
                {
                    std::wstring text;
                    selected.GetItemText(index, text);
                    shown += (index ? "," : "") + platform::ToUtf8(text);
                }
            }
            std::cout << "SERVEROBJECT " << chooser.currentText().toStdString() << "|" << shown << std::endl;
            const std::string missing = AnswerServerObject(dialog, chooser, fields, parts);
            if (!missing.empty())
            {
                std::cout << "ANSWERED Server Object failed: " << missing << std::endl;
                dialog.EndDialog(gui::IDCANCEL);
                return;
            }
            std::cout << "ANSWERED Server Object ok" << std::endl;
        });
    }

    static std::string AnswerServerObject(CEditServerInterestDlg& dialog, CSessionChooserComboBox& chooser,
                                          CFieldListDlg* fields, const std::vector<std::string>& parts)
    {
        int session = -1;
        for (int index = 0; index < chooser.count() && session < 0; ++index)
            if (chooser.itemText(index).startsWith(QString::fromStdString(parts[0])))
                session = index;
        if (session < 0)
            return "no session " + parts[0];
        chooser.setCurrentIndex(session);
        dialog.SendCommand(CEditServerInterestDlg::kSessionId, gui::CBN_SELCHANGE);
        Settle(50);
        if (!fields)
            return "no field list";
        std::istringstream list(parts[1]);
        for (std::string field; std::getline(list, field, ',');)
            if (!AddField(*fields, field, ""))
                return "no field " + field + " among " + OfferedFields(*fields);
        if (!parts[2].empty())
            dialog.grab().save(QString::fromStdString(parts[2]), "PNG");
        dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
        if (SettleUntilClosed(dialog))
            return "the dialog stayed open";
        return {};
    }

    // Looks for the price entry dialog until one opens, then reports its
    // statuses, fills it in and confirms.
    static void AnswerNextPriceEntry(const std::string& answer)
    {
        std::vector<std::string> parts;
        std::istringstream split(answer);
        for (std::string part; std::getline(split, part, '|');)
            parts.push_back(part);
        parts.resize(4);
        OnNextModal<CPriceEntryDlg>([parts](CPriceEntryDlg& dialog) {
            std::cout << "ENTRY " << dialog.windowTitle().toStdString() << " statuses ";
            auto* statuses = qobject_cast<QComboBox*>(dialog.GetDlgItem(CPriceEntryDlg::kStatusCombo));
            for (int index = 0; statuses && index < statuses->count(); ++index)
                std::cout << (index ? "|" : "") << statuses->itemText(index).toStdString();
            std::cout << std::endl;
            const std::string failure = EnterPrice(dialog, statuses, parts);
            if (!failure.empty())
            {
                std::cout << "ENTERED failed: " << failure << std::endl;
                dialog.EndDialog(gui::IDCANCEL);
                return;
            }
            std::cout << "ENTERED ok" << std::endl;
        });
    }

    static std::string EnterPrice(CPriceEntryDlg& dialog, QComboBox* statuses, const std::vector<std::string>& parts)
    {
        if (!parts[2].empty())
        {
            const int chosen = statuses ? statuses->findText(QString::fromStdString(parts[2])) : -1;
            if (chosen < 0)
                return "no status " + parts[2];
            statuses->setCurrentIndex(chosen);
        }
        if (!dialog.GetPriceEdit() || !dialog.GetQuantityEdit())
            return "no price or quantity edit";
        dialog.GetPriceEdit()->setText(QString::fromStdString(parts[0]));
        dialog.GetQuantityEdit()->setText(QString::fromStdString(parts[1]));
        Settle(100);
        if (!parts[3].empty())
            dialog.grab().save(QString::fromStdString(parts[3]), "PNG");
        dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
        if (SettleUntilClosed(dialog))
            return "the dialog stayed open";
        return {};
    }

    // Selects the item of that path under the account in the pane's tree;
    // what was missing, or nothing.
    static std::string ChooseGroup(CInstSelectDlg& pane, const std::vector<std::string>& parts)
    {
        CKXTreeCtrl& tree = pane.GetTree();
        gui::HTREEITEM item = FindChild(tree, nullptr, platform::FromUtf8(parts[0]));
        std::istringstream path(parts[1]);
        for (std::string caption; item && std::getline(path, caption, '/');)
            item = FindChild(tree, item, platform::FromUtf8(caption));
        if (!item)
            return "no item " + parts[1] + " of " + parts[0];
        tree.SelectItem(item);
        Settle(100);
        return {};
    }

    // A dialog built without a template (the watch list's instrument
    // chooser): chooses the group, adds it with the button "Add >", and
    // presses the button "OK".
    static std::string AnswerPlain(QDialog& dialog, CInstSelectDlg& pane, const std::vector<std::string>& parts)
    {
        if (std::string missing = ChooseGroup(pane, parts); !missing.empty())
            return missing;
        QPushButton* add = nullptr;
        QPushButton* ok = nullptr;
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
        {
            if (button->text() == QStringLiteral("Add >"))
                add = button;
            else if (button->text() == QStringLiteral("OK"))
                ok = button;
        }
        if (add)
            add->click();
        Settle(100);
        if (!parts[3].empty())
            dialog.grab().save(QString::fromStdString(parts[3]), "PNG");
        if (!ok || !ok->isEnabled())
            return "OK is disabled";
        ok->click();
        if (SettleUntilClosed(dialog))
            return "the dialog stayed open";
        return {};
    }

    // Chooses the group and the fields and presses OK; what was missing, or
    // nothing when the dialog closed.
    static std::string Answer(gui::CDialog& dialog, CInstSelectDlg& pane, const std::vector<std::string>& parts,
                              bool addFirst)
    {
        if (std::string missing = ChooseGroup(pane, parts); !missing.empty())
            return missing;
        if (auto* fields = ChildOf<CFieldListDlg>(dialog))
        {
            std::istringstream list(parts[2]);
            for (std::string field; std::getline(list, field, ',');)
            {
                const size_t at = field.find('@');
                if (!AddField(*fields, field.substr(0, at), at == std::string::npos ? "" : field.substr(at + 1)))
                    return "no field " + field + " among " + OfferedFields(*fields);
            }
        }
        if (!parts[3].empty())
            dialog.grab().save(QString::fromStdString(parts[3]), "PNG");
        if (addFirst)
        {
            auto* add = qobject_cast<QPushButton*>(dialog.GetDlgItem(CEditInterestDlg::kAddButton));
            if (!add || !add->isEnabled())
                return "Add is disabled";
            add->click();
            Settle(100);
        }
        auto* ok = qobject_cast<QPushButton*>(dialog.GetDlgItem(gui::IDOK));
        if (!ok || !ok->isEnabled())
            return "OK is disabled";
        ok->click();
        if (SettleUntilClosed(dialog))
            return "the dialog stayed open";
        return {};
    }

    static std::string OfferedFields(CFieldListDlg& fields)
    {
        CEditFieldList::CFieldListBox& available = fields.GetEditor().GetAvailableBox();
        std::string offered;
        for (int index = 0; index < available.GetCount(); ++index)
        {
            std::wstring text;
            available.GetItemText(index, text);
            offered += (index ? "," : "") + platform::ToUtf8(text);
        }
        return offered;
    }

    // Selects the field alone in the offered box, picks the side and adds it.
    static bool AddField(CFieldListDlg& fields, const std::string& caption, const std::string& side)
    {
        CEditFieldList::CFieldListBox& available = fields.GetEditor().GetAvailableBox();
        const int index = available.FindItem(platform::FromUtf8(caption));
        if (index < 0)
            return false;
        for (int other = 0; other < available.GetCount(); ++other)
            available.SetSel(other, other == index);
        if (auto* sides = qobject_cast<QComboBox*>(fields.GetDlgItem(CFieldListDlg::kSideCombo)); sides && !side.empty())
        {
            const int chosen = sides->findText(QString::fromStdString(side));
            if (chosen < 0)
                return false;
            sides->setCurrentIndex(chosen);
        }
        auto* add = qobject_cast<QPushButton*>(fields.GetDlgItem(CFieldListDlg::kAddButton));
        if (!add || !add->isEnabled())
            return false;
        add->click();
        Settle(50);
        return true;
    }

    // Looks for the price sheet wizard until it opens, then goes through
    // its pages.
    static void AnswerNextWizard(const std::string& answer)
    {
        std::vector<std::string> parts;
        std::istringstream split(answer);
        for (std::string part; std::getline(split, part, '|');)
            parts.push_back(part);
        parts.resize(3);
        OnNextModal<CWizardWithTitle>([parts](CWizardWithTitle& wizard) {
            const std::string missing = GoThroughWizard(wizard, parts);
            if (missing.empty())
            {
                std::cout << "WIZARD finished" << std::endl;
                return;
            }
            std::cout << "WIZARD failed: " << missing << std::endl;
            wizard.PressButton(gui::IDCANCEL);
        });
    }

    // The page shown: its title written, the sheet grabbed.
    static CBaseWizardPage* ShowPage(CWizardWithTitle& wizard, const std::string& prefix)
    {
        Settle(100);
        auto* page = dynamic_cast<CBaseWizardPage*>(wizard.GetActivePage());
        if (!page)
            return nullptr;
        std::cout << "WIZARD " << platform::ToUtf8(page->GetTitle()) << std::endl;
        if (!prefix.empty())
            wizard.grab().save(QString::fromStdString(prefix + "_" + std::to_string(wizard.GetActiveIndex() + 1) +
                                                      ".png"),
                               "PNG");
        return page;
    }

    // Presses Next (or Finish) and answers what was missing.
    static std::string PressOn(CWizardWithTitle& wizard, int button)
    {
        const int before = wizard.GetActiveIndex();
        wizard.PressButton(button);
        if (button != gui::ID_WIZNEXT)
            Settle(100);
        else if (!SettleUntil([&wizard, before] { return wizard.GetActiveIndex() != before; }))
            return "Next stayed on page " + std::to_string(before + 1);
        return {};
    }

    static std::string GoThroughWizard(CWizardWithTitle& wizard, const std::vector<std::string>& parts)
    {
        const std::string& prefix = parts[2];
        if (!dynamic_cast<nsWorkbookWiz::CWelcomePage*>(ShowPage(wizard, prefix)))
            return "no welcome page";
        if (std::string missing = PressOn(wizard, gui::ID_WIZNEXT); !missing.empty())
            return missing;

        auto* instruments = dynamic_cast<nsWorkbookWiz::CInstSelectionPage*>(wizard.GetActivePage());
        gui::CListBox* available = instruments ? instruments->GetAvailableList() : nullptr;
        if (!available)
            return "no instrument page";
        std::istringstream names(parts[0]);
        for (std::string name; std::getline(names, name, ',');)
        {
            int found = -1;
            for (int index = 0; index < available->GetCount() && found < 0; ++index)
                if (available->GetText(index) == platform::FromUtf8(name))
                    found = index;
            if (found < 0)
                return "no instrument " + name + " offered";
            for (int index = 0; index < available->GetCount(); ++index)
                available->SetSel(index, index == found);
            instruments->SendCommand(nsWorkbookWiz::CInstSelectionPage::kAdd, gui::BN_CLICKED);
        }
        ShowPage(wizard, prefix);
        if (std::string missing = PressOn(wizard, gui::ID_WIZNEXT); !missing.empty())
            return missing;

        auto* periods = dynamic_cast<nsWorkbookWiz::CSequenceTypeSelectionPage*>(wizard.GetActivePage());
        if (!periods)
            return "no period page";
        auto result = std::make_shared<std::string>("the period type dialog did not open");
        AnswerPeriodTypeDialog(parts[1], prefix, result);
        periods->SendCommand(nsWorkbookWiz::CSequenceTypeSelectionPage::kAdd, gui::BN_CLICKED);
        if (!result->empty())
            return *result;
        ShowPage(wizard, prefix);
        if (std::string missing = PressOn(wizard, gui::ID_WIZNEXT); !missing.empty())
            return missing;

        if (!dynamic_cast<nsWorkbookWiz::COverallSelectionPage*>(ShowPage(wizard, prefix)))
            return "no overview page";
        PressOn(wizard, gui::ID_WIZFINISH);
        if (SettleUntilClosed(wizard))
            return "Finish left the wizard open";
        return {};
    }

    // The period type dialog, once it opens: the first sequence that lists
    // periods, that many single periods from the first one, added and
    // confirmed. What was missing goes to the result (empty when done).
    static void AnswerPeriodTypeDialog(const std::string& count, const std::string& prefix,
                                       std::shared_ptr<std::string> result)
    {
        OnNextModal<nsWorkbookWiz::CAddSequenceDlg>([count, prefix, result](nsWorkbookWiz::CAddSequenceDlg& added) {
            nsWorkbookWiz::CAddSequenceDlg* dialog = &added;
            auto* sequences =
                qobject_cast<QComboBox*>(dialog->GetDlgItem(nsWorkbookWiz::CAddSequenceDlg::kSequence));
            for (int index = 0; sequences && index < sequences->count() && dialog->GetEntries().empty(); ++index)
            {
                sequences->setCurrentIndex(index);
                dialog->SendCommand(nsWorkbookWiz::CAddSequenceDlg::kSequence, gui::CBN_SELCHANGE);
            }
            if (dialog->GetEntries().empty())
                *result = "no sequence lists periods";
            else
            {
                gui::SetWindowTextOf(dialog->GetDlgItem(nsWorkbookWiz::CAddSequenceDlg::kSingleCount),
                                     platform::FromUtf8(count));
                dialog->SendCommand(nsWorkbookWiz::CAddSequenceDlg::kAdd, gui::BN_CLICKED);
                Settle(100);
                if (!prefix.empty())
                    dialog->grab().save(QString::fromStdString(prefix + "_periodtype.png"), "PNG");
                dialog->SendCommand(gui::IDOK, gui::BN_CLICKED);
                *result = SettleUntilClosed(*dialog) ? "the period type dialog stayed open" : "";
            }
            if (dialog->isVisible())
                dialog->EndDialog(gui::IDCANCEL);
        });
    }

    void ShowAccounts(const std::string& path)
    {
        OnCmdMsg(kAccounts, nullptr);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* accounts = dynamic_cast<Accounts::CAccountsDlg*>(widget); accounts && accounts->isVisible())
            {
                std::cout << "ACCOUNTS " << accounts->GetList().GetItemCount() << std::endl;
                accounts->grab().save(QString::fromStdString(path), "PNG");
            }
    }

    // Steps of a trader's day: options confirmed, modal windows answered,
    // the lists' tabs gone through, the chat rooms reported. True when the
    // step is one of them.
    bool RunDayStep(const std::string& step, QWidget* main)
    {
        if (step.rfind("option:", 0) == 0)
            AnswerNextOptions(std::atoi(step.c_str() + 7), true);
        else if (step.rfind("optionshown:", 0) == 0)
            AnswerNextOptions(std::atoi(step.c_str() + 12), false);
        else if (step.rfind("modal:", 0) == 0)
            AnswerNextModal(step.substr(6));
        else if (step.rfind("startmodal:", 0) == 0)
            ; // waiting since before start-up
        else if (step == "listtabs")
            GoThroughListTabs();
        else if (step == "chatrooms")
            ReportChatRooms(main);
        else if (step == "dealboxes")
            ReportDealBoxes(main);
        else if (step == "notices")
            ReportNotices();
        else if (step.rfind("grabwindow:", 0) == 0)
            GrabWindow(step.substr(11));
        else if (step.rfind("book:", 0) == 0)
            WaitForBook(step.substr(5));
        else if (step.rfind("depthrows:", 0) == 0)
            WaitForDepth(step.substr(10));
        else if (step.rfind("bookcommand:", 0) == 0)
            RunBookCommand(step.substr(12));
        else if (step.rfind("orders:", 0) == 0)
            RunOrderCommand(step.substr(7));
        else if (step.rfind("orderrows:", 0) == 0)
            ReportOrderRows(step.substr(10));
        else if (step.rfind("dealnotify:", 0) == 0)
            ReportDealNotify(step.substr(11));
        else if (step.rfind("moerow:", 0) == 0)
            AddMassOrderRow(step.substr(7));
        else if (step.rfind("moecell:", 0) == 0)
            TypeMassOrderCell(step.substr(8));
        else if (step.rfind("moecommand:", 0) == 0)
            RunMassOrderCommand(step.substr(11));
        else if (step.rfind("moestate:", 0) == 0)
            WaitForMassOrderState(step.substr(9));
        else
            return false;
        return true;
    }

    // The visible top-level window whose title starts with the text is
    // written to the PNG file.
    static void GrabWindow(const std::string& text)
    {
        const size_t bar = text.find('|');
        const QString title = QString::fromStdString(text.substr(0, bar));
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (bar != std::string::npos && widget->isVisible() && widget->windowTitle().startsWith(title))
            {
                Settle(100);
                widget->grab().save(QString::fromStdString(text.substr(bar + 1)), "PNG");
                return;
            }
        std::cout << "GRABWINDOW " << title.toStdString() << " none" << std::endl;
    }

    // The rows of a trading grid (the open order book's, a market depth
    // window's) that show anything, each as the texts of its cells.
    static std::vector<std::string> BookRows(CBasicTradingGrid& view)
    {
        std::vector<std::string> rows;
        for (gridmodel::ROWCOL row = 1; row <= view.GetRowCount(); ++row)
        {
            std::string line;
            bool shown = false;
            for (gridmodel::ROWCOL col = 1; col <= view.GetColCount(); ++col)
            {
                const std::string text = platform::ToUtf8(view.GetCellText(row, col));
                shown = shown || !text.empty();
                line += (col > 1 ? "|" : "") + text;
            }
            if (!shown)
                break;
            rows.push_back(line);
        }
        return rows;
    }

    static COrderBookFrame* FindOrderBook()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* book = dynamic_cast<COrderBookFrame*>(widget); book && book->isVisible())
                return book;
        return nullptr;
    }

    // Whether a row of the grid has a cell of that text.
    static bool BookShows(CBasicTradingGrid& view, const std::string& text)
    {
        for (const std::string& row : BookRows(view))
            if (("|" + row + "|").find("|" + text + "|") != std::string::npos)
                return true;
        return false;
    }

    static void WaitForBook(const std::string& text)
    {
        const bool gone = !text.empty() && text[0] == '!';
        const std::string wanted = gone ? text.substr(1) : text;
        COrderBookFrame* book = FindOrderBook();
        if (!book)
        {
            std::cout << "BOOK none" << std::endl;
            return;
        }
        SettleUntil([&] { return BookShows(book->GetView(), wanted) != gone; });
        std::cout << "BOOK " << wanted << (BookShows(book->GetView(), wanted) ? " shown" : " gone") << std::endl;
        for (const std::string& row : BookRows(book->GetView()))
            std::cout << "BOOKROW " << row << std::endl;
    }

    static void WaitForDepth(const std::string& text)
    {
        const bool gone = !text.empty() && text[0] == '!';
        const std::string wanted = gone ? text.substr(1) : text;
        QPointer<CMarketDepth> depth;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = dynamic_cast<CMarketDepth*>(widget); window && window->isVisible() && window->GetView())
                depth = window;
        if (!depth)
        {
            std::cout << "DEPTH none" << std::endl;
            return;
        }
        SettleUntil([&] { return !depth || BookShows(*depth->GetView(), wanted) != gone; });
        if (!depth)
        {
            std::cout << "DEPTH none" << std::endl;
            return;
        }
        std::cout << "DEPTH " << depth->windowTitle().toStdString() << "|" << wanted
                  << (BookShows(*depth->GetView(), wanted) ? " shown" : " gone") << std::endl;
        for (const std::string& row : BookRows(*depth->GetView()))
            std::cout << "DEPTHROW " << row << std::endl;
    }

    // Selects the cell of the open order book that shows the text, as the
    // user clicks it, and runs the window's command.
    static void RunBookCommand(const std::string& text)
    {
        const size_t equals = text.rfind('=');
        COrderBookFrame* book = FindOrderBook();
        if (!book || equals == std::string::npos)
        {
            std::cout << "BOOKCOMMAND none" << std::endl;
            return;
        }
        const std::wstring wanted = platform::FromUtf8(text.substr(0, equals));
        const auto command = static_cast<uint32_t>(std::strtoul(text.c_str() + equals + 1, nullptr, 10));
        COrderBookView& view = book->GetView();
        gridmodel::ROWCOL found = 0, foundCol = 0;
        for (gridmodel::ROWCOL row = 1; row <= view.GetRowCount() && !found; ++row)
            for (gridmodel::ROWCOL col = 1; col <= view.GetColCount() && !found; ++col)
                if (view.GetCellText(row, col) == wanted)
                {
                    found = row;
                    foundCol = col;
                }
        if (!found)
        {
            std::cout << "BOOKCOMMAND " << command << " missing" << std::endl;
            return;
        }
        view.setFocus();
        const QRect cell = view.CalcRectFromRowCol(found, foundCol);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(cell.center()), view.viewport()->mapToGlobal(cell.center()),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(cell.center()),
                            view.viewport()->mapToGlobal(cell.center()), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &release);
        Settle(100);
        const bool enabled = book->IsCommandEnabled(command);
        std::cout << "BOOKCOMMAND " << command << (enabled ? " ok" : " disabled") << std::endl;
        if (enabled)
            book->RunCommand(command);
        Settle(100);
    }

    static COrderManagementDlg* FindOrderManagement()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = dynamic_cast<COrderManagementDlg*>(widget); window && window->isVisible())
                return window;
        return nullptr;
    }

    // The texts of the named columns of the order management list's rows.
    static std::vector<std::string> OrderRows(COrderManagementDlg& window, const std::vector<std::string>& columns)
    {
        CPriceListCtrl& list = window.GetPriceList();
        std::vector<int> indices;
        for (const std::string& name : columns)
        {
            gui::LVCOLUMN column;
            for (int index = 0; list.GetColumn(index, column); ++index)
                if (platform::ToUtf8(column.text) == name)
                    indices.push_back(index);
        }
        std::vector<std::string> rows;
        for (int item = 0; item < list.GetItemCount(); ++item)
        {
            std::string line;
            for (size_t at = 0; at < indices.size(); ++at)
                line += (at ? "|" : "") + platform::ToUtf8(list.GetItemText(item, indices[at]));
            rows.push_back(line);
        }
        return rows;
    }

    // Waits until a row of the open order management window shows the texts
    // (of the columns "Price", "Quantity" and "Last Action"), then writes its
    // rows.
    static void ReportOrderRows(const std::string& wanted)
    {
        COrderManagementDlg* window = FindOrderManagement();
        if (!window)
        {
            std::cout << "ORDERROWS none" << std::endl;
            return;
        }
        const std::vector<std::string> columns = {"Price", "Quantity", "Last Action"};
        SettleUntil([&] {
            const std::vector<std::string> rows = OrderRows(*window, columns);
            return std::find(rows.begin(), rows.end(), wanted) != rows.end();
        });
        for (const std::string& row : OrderRows(*window, columns))
            std::cout << "ORDERROW " << row << std::endl;
    }

    static CDealNotifyDlg* FindDealNotifyWindow()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = dynamic_cast<CDealNotifyDlg*>(widget); window && window->IsWindowCreated())
                return window;
        return nullptr;
    }

    static void ReportDealNotify(const std::string& text)
    {
        const size_t bar = text.find('|');
        const int wanted = std::atoi(text.substr(0, bar).c_str());
        const std::string path = bar == std::string::npos ? std::string() : text.substr(bar + 1);
        SettleUntil([wanted] {
            CDealNotifyDlg* window = FindDealNotifyWindow();
            return window && window->isVisible() && window->GetDealList().GetItemCount() >= wanted;
        });
        Settle(300);
        CDealNotifyDlg* window = FindDealNotifyWindow();
        if (!window)
        {
            std::cout << "DEALNOTIFY none" << std::endl;
            return;
        }
        CDealListCtrl& list = window->GetDealList();
        std::cout << "DEALNOTIFY " << window->windowTitle().toStdString() << (window->isVisible() ? "" : " hidden")
                  << " rows " << list.GetItemCount() << std::endl;
        for (int item = 0; item < list.GetItemCount(); ++item)
        {
            std::string line;
            for (int column = 0; column < list.GetColumnCount(); ++column)
                if (!list.isColumnHidden(column) && list.GetColumnWidth(column) > 0)
                    line += (line.empty() ? "" : "|") + platform::ToUtf8(list.GetItemText(item, column));
            std::cout << "DEALROW " << line << std::endl;
        }
        if (!path.empty())
            window->grab().save(QString::fromStdString(path), "PNG");
    }

    // Selects the live order of that price in the open order management
    // window and runs the window's command of that code.
    static void RunOrderCommand(const std::string& text)
    {
        const size_t equals = text.rfind('=');
        COrderManagementDlg* window = FindOrderManagement();
        if (!window || equals == std::string::npos)
        {
            std::cout << "ORDERS none" << std::endl;
            return;
        }
        const std::string price = text.substr(0, equals);
        const int32_t command = std::atoi(text.c_str() + equals + 1);
        CPriceListCtrl& list = window->GetPriceList();
        const std::vector<std::string> rows = OrderRows(*window, {"Price", "Last Action"});
        int chosen = -1;
        for (size_t row = 0; row < rows.size() && chosen < 0; ++row)
            if (rows[row].rfind(price + "|", 0) == 0 && rows[row].find("Cancel") == std::string::npos)
                chosen = static_cast<int>(row);
        if (chosen < 0)
        {
            std::cout << "ORDERS " << command << " missing" << std::endl;
            return;
        }
        for (int item = 0; item < list.GetItemCount(); ++item)
            list.SetItemState(item, item == chosen ? gui::LVIS_SELECTED | gui::LVIS_FOCUSED : 0,
                              gui::LVIS_SELECTED | gui::LVIS_FOCUSED);
        Settle(100);
        const bool enabled = window->GetCore().IsCommandEnabled(command);
        std::cout << "ORDERS " << command << (enabled ? " ok" : " disabled") << std::endl;
        if (enabled)
            window->GetCore().RunCommand(command);
        Settle(100);
    }

    static CMassOrderEntryWnd* FindMassOrderEntry()
    {
        CMassOrderEntryWnd* window = CMassOrderEntryWnd::GetInstance();
        return window && window->isVisible() ? window : nullptr;
    }

    static CMassOrderEntryObj* MassOrderRow(CMassOrderEntryWnd& window, int index)
    {
        CGridSheet* sheet = window.GetDocument().GetGridSheet();
        const auto row = CMassOrderEntryView::kFirstDataRow + static_cast<gridmodel::ROWCOL>(index - 1);
        return sheet && index > 0 ? dynamic_cast<CMassOrderEntryObj*>(sheet->GetDispObjAt(row, 1)) : nullptr;
    }

    // A row of the instrument of that id for the account's session joins
    // the open mass order entry window, as its selection dialog adds one.
    void AddMassOrderRow(const std::string& text)
    {
        const size_t bar = text.find('|');
        CMassOrderEntryWnd* window = FindMassOrderEntry();
        QuintrelServers::CKxAccount* account = bar == std::string::npos ? nullptr : FindAccount(text.substr(0, bar));
        Zentry::ServerConnection::COrdoSession* session = account ? account->GetSession() : nullptr;
        if (!window || !session)
        {
            std::cout << "MOEROW failed" << std::endl;
            return;
        }
        MassOrderEntrySelection selection;
        selection.accountId = session->GetConnectorId().Get();
        selection.locator = CInstLocator(static_cast<uint32_t>(std::strtoul(text.c_str() + bar + 1, nullptr, 10)), 0,
                                         0, 0, 0);
        window->AddRows({selection});
        Settle(100);
        std::cout << "MOEROW " << (MassOrderRow(*window, 1) ? "added" : "failed") << std::endl;
    }

    // "<row>,<field>@<side>": the row (from 1), field id and side of a cell
    // of the open mass order entry window.
    static bool ParseMassOrderCell(const std::string& text, int& index, int32_t& field, int32_t& side)
    {
        return std::sscanf(text.c_str(), "%d,%d@%d", &index, &field, &side) == 3;
    }

    // The text goes into the cell as its control takes a typed text.
    static void TypeMassOrderCell(const std::string& text)
    {
        const size_t equals = text.find('=');
        int index = 0;
        int32_t field = 0, side = 0;
        CMassOrderEntryWnd* window = FindMassOrderEntry();
        CMassOrderEntryObj* row = window && equals != std::string::npos ? MassOrderRow(*window, 0) : nullptr;
        if (window && ParseMassOrderCell(text.substr(0, equals), index, field, side))
            row = MassOrderRow(*window, index);
        const int32_t column = row ? row->FindColumn(field, side) : -1;
        if (column < 0)
        {
            std::cout << "MOECELL " << text << " missing" << std::endl;
            return;
        }
        const auto col = row->GetLeft() + static_cast<gridmodel::ROWCOL>(column);
        window->GetView().SetControlTextRowCol(row->GetTop(), col, platform::FromUtf8(text.substr(equals + 1)));
        Settle(50);
        std::cout << "MOECELL " << text.substr(0, equals) << " "
                  << platform::ToUtf8(window->GetView().GetCellText(row->GetTop(), col)) << std::endl;
    }

    // Selects the cell and runs the window's command (its toolbar button).
    static void RunMassOrderCommand(const std::string& text)
    {
        const size_t equals = text.find('=');
        int index = 0;
        int32_t field = 0, side = 0;
        CMassOrderEntryWnd* window = FindMassOrderEntry();
        CMassOrderEntryObj* row = nullptr;
        if (window && equals != std::string::npos && ParseMassOrderCell(text.substr(0, equals), index, field, side))
            row = MassOrderRow(*window, index);
        const int32_t column = row ? row->FindColumn(field, side) : -1;
        const auto command = static_cast<uint32_t>(std::strtoul(text.c_str() + equals + 1, nullptr, 10));
        if (column < 0)
        {
            std::cout << "MOECOMMAND " << command << " missing" << std::endl;
            return;
        }
        CMassOrderEntryView& view = window->GetView();
        const auto col = row->GetLeft() + static_cast<gridmodel::ROWCOL>(column);
        view.ClearSelection();
        view.SetCurrentCell(row->GetTop(), col);
        view.SelectRange(gridmodel::CGXRange(row->GetTop(), col));
        Settle(50);
        const bool enabled = window->IsCommandEnabled(command);
        std::cout << "MOECOMMAND " << command << (enabled ? " ok" : " disabled") << std::endl;
        if (enabled)
            window->RunCommand(command);
        Settle(100);
    }

    // Waits until the row's State cells show "<bid>|<ask>", then writes them.
    static void WaitForMassOrderState(const std::string& text)
    {
        const size_t equals = text.find('=');
        CMassOrderEntryWnd* window = FindMassOrderEntry();
        CMassOrderEntryObj* row = window ? MassOrderRow(*window, std::atoi(text.c_str())) : nullptr;
        if (!row)
        {
            std::cout << "MOESTATE none" << std::endl;
            return;
        }
        const auto states = [&] {
            std::string shown;
            for (const int32_t side : {kBidSide, kAskSide})
            {
                const int32_t column = row->FindColumn(CMassOrderEntryObj::kStateField, side);
                const auto col = row->GetLeft() + static_cast<gridmodel::ROWCOL>(std::max(column, 0));
                shown += (side == kAskSide ? "|" : "") +
                         (column < 0 ? std::string() : platform::ToUtf8(window->GetView().GetCellText(row->GetTop(), col)));
            }
            return shown;
        };
        if (equals != std::string::npos)
            SettleUntil([&] { return states() == text.substr(equals + 1); });
        std::cout << "MOESTATE " << text.substr(0, equals) << " " << states() << std::endl;
    }

    static void AnswerNextOptions(int id, bool toggle)
    {
        auto* poll = new QTimer();
        QObject::connect(poll, &QTimer::timeout, poll, [poll, id, toggle] {
            auto* sheet = dynamic_cast<CToolsOptionsDialog*>(QApplication::activeModalWidget());
            if (!sheet || !sheet->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            QAbstractButton* box = nullptr;
            for (int page = 0; page < sheet->GetPageCount() && !box; ++page)
            {
                sheet->SetActivePage(page);
                Settle(50);
                if (gui::CPropertyPage* shown = sheet->GetPage(page))
                    box = qobject_cast<QAbstractButton*>(shown->GetDlgItem(id));
            }
            if (!box)
            {
                std::cout << "OPTION " << id << " none" << std::endl;
                sheet->PressButton(gui::IDCANCEL);
                return;
            }
            if (toggle)
                box->click();
            Settle(50);
            std::cout << "OPTION " << id << (box->isChecked() ? " on" : " off") << std::endl;
            sheet->PressButton(toggle ? gui::IDOK : gui::IDCANCEL);
        });
        poll->start(50);
    }

    static void AnswerNextModal(const std::string& answer)
    {
        std::vector<std::string> parts;
        std::istringstream split(answer);
        for (std::string part; std::getline(split, part, '|');)
            parts.push_back(part);
        const size_t equals = parts[0].find('=');
        const QString title = QString::fromStdString(parts[0].substr(0, equals));
        const QString button =
            equals == std::string::npos ? QString() : QString::fromStdString(parts[0].substr(equals + 1));
        // Owned by the application, so that a poll nothing answered goes at exit.
        auto* poll = new QTimer(QCoreApplication::instance());
        QObject::connect(poll, &QTimer::timeout, poll, [poll, title, button, parts] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal->windowTitle() != title)
                return;
            poll->stop();
            poll->deleteLater();
            for (size_t field = 1; field < parts.size(); ++field)
            {
                const size_t at = parts[field].find('=');
                if (QWidget* control = gui::FindDlgItem(modal, std::atoi(parts[field].c_str()));
                    control && at != std::string::npos)
                    gui::SetWindowTextOf(control, platform::FromUtf8(parts[field].substr(at + 1)));
            }
            for (QAbstractButton* candidate : modal->findChildren<QAbstractButton*>())
                if (candidate->isVisible() && candidate->isEnabled() &&
                    candidate->text().remove(QLatin1Char('&')) == button)
                {
                    std::cout << "MODAL " << title.toStdString() << " " << button.toStdString() << std::endl;
                    candidate->click();
                    return;
                }
            std::cout << "MODAL " << title.toStdString() << " rejected" << std::endl;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        });
        poll->start(50);
    }

    static void GoThroughListTabs()
    {
        std::vector<std::string> lines;
        for (QWidget* widget : QApplication::topLevelWidgets())
        {
            auto* list = dynamic_cast<CFilteredItemsDlg_Base*>(widget);
            QTabBar* tabs = list && list->isVisible() ? list->GetTabBar() : nullptr;
            if (!tabs)
                continue;
            std::string line = list->windowTitle().toStdString();
            for (int tab = 0; tab < tabs->count(); ++tab)
            {
                tabs->setCurrentIndex(tab);
                Settle(200);
                line += "|" + tabs->tabText(tab).remove(QLatin1Char('&')).toStdString();
            }
            tabs->setCurrentIndex(0);
            lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
        for (const std::string& line : lines)
            std::cout << "LISTTABS " << line << std::endl;
    }

    static void ReportChatRooms(QWidget* main)
    {
        Settle(200);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* room = dynamic_cast<nsChat::CChatRoomDlg*>(widget); room && room->HasWindow())
            {
                const QWidget* owner = room->parentWidget();
                std::cout << "CHATROOM " << room->windowTitle().toStdString()
                          << (room->isVisible() ? " shown" : " hidden")
                          << (owner == main ? " main" : owner ? " other" : " none") << std::endl;
            }
    }

    static void ReportNotices()
    {
        Settle(200);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = dynamic_cast<CConnectionMsgBox*>(widget); box && box->IsWindowCreated())
            {
                CKXListCtrl& rows = box->GetDetailsList();
                for (int row = 0; row < rows.GetItemCount(); ++row)
                    std::cout << "NOTICE " << (box->isVisible() ? "shown " : "hidden ")
                              << platform::ToUtf8(rows.GetItemText(row, 0)) << std::endl;
                return;
            }
        std::cout << "NOTICE none" << std::endl;
    }

    static void ReportDealBoxes(QWidget* main)
    {
        Settle(200);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = dynamic_cast<CDealConfirmMsgBox*>(widget))
            {
                const QWidget* owner = box->parentWidget();
                std::cout << "DEALBOX " << box->windowTitle().toStdString()
                          << (box->isVisible() ? " shown" : " hidden")
                          << (owner == main ? " main" : owner ? " other" : " none") << std::endl;
            }
    }

    LoggingPrompter& m_prompter;
    // Installed before the application, so that it keeps this chooser.
    testsupport::AnsweringFileDialog m_files;
};
}

int main(int argc, char** argv)
{
    LoggingPrompter prompter;
    platform::SetPrompter(&prompter);
    InstallProgramLayers();
    int code = 0;
    {
        DrivenApplication application(argc, argv, prompter);
        if (const char* file = std::getenv("ZENTRY_PRINTER_FILE"); file && *file)
        {
            application.GetPrinter().setOutputFormat(QPrinter::PdfFormat);
            application.GetPrinter().setOutputFileName(QString::fromLocal8Bit(file));
        }
        code = application.Run();
    }
    platform::SetPrompter(nullptr);
    std::cout << "EXIT " << code << std::endl;
    return code;
}
