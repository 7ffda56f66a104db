#pragma once
// The view of a watch-list sheet: a table with a row per instrument of the
// sheet's set and a column per visible column of its catalogue, the cells
// filled by the watch list's trading object. Numeric and date-time columns
// are right-aligned, direction columns centred; a column is as wide as its
// catalogue width says, 100 of the catalogue's units to a pixel. Typing an instrument code moves to its row once
// the typing pauses for the general setting "WatchListCodeSearchDelay".
// The view publishes the instrument of its current row to its link channel
// (on focus, on a row change and on the 0x81AA message), and takes the
// watch-list shortcuts: a new watch list (the frame's command), choosing
// the instruments again, and choosing the columns. Like the other sheet
// views it can leave its tab for a window of its own. Window thread only.

#include <memory>
#include <string>

#include "grid/views/DynamicInstLink.h"
#include "grid/views/ZentryDetachableView.h"
#include "grid/watchlist/WatchListInstSet.h"
#include "grid/workbook/SheetTabView.h"
#include "grid/workbook/WatchListSheetView.h"
#include "platform/gui/DocView.h"
#include "platform/gui/GXGridView.h"
#include "settings/KBShortcutMapper.h"

class CDelayedStringStore;
class CWatchListInterest;
class CKBShortcutMapper;
namespace platform
{
class IWindowThreadLoop;
}

// The instrument and column choosers of the view, installed by the watch
// list's layer; tests install their own.
class IWatchListChoosers
{
public:
    virtual ~IWatchListChoosers() = default;
    // Asks for the sheet's account and instruments; false when cancelled.
    virtual bool ChooseInstruments(CWatchListSheet& sheet, QWidget* parent) = 0;
    // Asks for the visible columns and their order; false when cancelled.
    virtual bool ChooseColumns(CWatchListSheet& sheet, QWidget* parent) = 0;
};

class CZentryWatchListView : public gui::CGXGridView,
                             public gui::CCmdTarget,
                             public CZentryDetachableView,
                             public CDynamicInstLink,
                             public IWatchListSheetView,
                             public IWatchListInstSetListener,
                             public IShortcutCommandTarget,
                             public ISheetTabView
{
public:
    // The message that publishes the current row's instrument.
    static constexpr uint32_t kPublishSelectionMessage = 0x81AA;
    // The watch-list shortcuts.
    static constexpr int32_t kNewWatchListShortcut = 0x1002D;
    static constexpr int32_t kChangeInstrumentsShortcut = 0x1002E;
    static constexpr int32_t kChangeColumnsShortcut = 0x1002F;
    // The frame's insert watch-list command.
    static constexpr uint32_t kInsertWatchListCommand = 33179;
    // Catalogue width units per pixel.
    static constexpr int32_t kWidthUnitsPerPixel = 100;
    static constexpr int32_t kRowHeaderWidth = 110;

    explicit CZentryWatchListView(QWidget* parent = nullptr, platform::IWindowThreadLoop* loop = nullptr);
    ~CZentryWatchListView() override;

    // The choosers (not owned; null removes them); answers the ones before.
    static IWatchListChoosers* SetChoosers(IWatchListChoosers* choosers) noexcept;
    // The horizontal alignment of a column kind: 2 right (kinds 1 and 2),
    // 1 centred (kind 3), 0 left.
    static int GetKindAlignment(int kind) noexcept;

    // IWatchListSheetView.
    QWidget& GetWidget() override { return *this; }
    CWatchListSheet* GetWatchListSheet() const override { return m_sheet; }
    void Attach(CWatchListSheet& sheet, CZentryDoc* document, IMwiMarshaller* marshaller) override;
    void SetViewMode(bool design) override { m_design = design; }
    bool ChooseInstruments() override;

    // The shortcut mapper whose keys the view takes (not owned).
    void SetShortcutMapper(CKBShortcutMapper* mapper) noexcept { m_shortcuts = mapper; }
    bool IsDesignMode() const noexcept { return m_design; }

    // Builds the table again from the sheet's columns and instruments.
    void Rebuild();
    void OnInstSetChanged() override { Rebuild(); }

    // The window messages and shortcuts the view answers: 0x81AA publishes
    // the current row; true when handled.
    bool OnWindowMessage(uint32_t message);
    bool OnShortcutCommand(int32_t command) override;
    bool ChooseColumns();

    // Typed text: the instrument code search.
    void AddSearchKey(wchar_t key);
    // Moves to the first row whose instrument code (or name) begins with the
    // text, ignoring case; false when none does.
    bool FindByCode(const std::wstring& text);
    // The instrument of the current row, or an empty locator.
    CInstLocator GetCurrentInstrument() const;
    // Publishes the current row's instrument to the view's channel; false
    // when there is nothing to publish.
    bool PublishSelection();
    int GetPublishedCount() const noexcept { return m_published; }

    CWatchListInterest* GetInterest() const noexcept { return m_interest.get(); }
    // The text a cell shows (row and column from 1, after the headers).
    std::wstring GetShownText(int row, int col);

    // CDynamicInstLink.
    std::wstring GetLinkIdentifier() const override;
    bool IsSelectionSource() const override { return true; }

    // CZentryDetachableView: the view's own details, then the base's. They
    // are kept under the name of the sheet shown, as a grid view's are, so
    // that each watch list of a workbook keeps its own.
    std::wstring GetPersistName() const override;
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;

    // ISheetTabView: a watch list's tab may be renamed in either mode.
    bool CanEditTabLabel() const override { return true; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void SendCommandToParentFrame(uint32_t id);

    CWatchListSheet* m_sheet = nullptr;
    CZentryDoc* m_document = nullptr;
    IMwiMarshaller* m_marshaller = nullptr;
    CKBShortcutMapper* m_shortcuts = nullptr;
    platform::IWindowThreadLoop* m_loop;
    std::unique_ptr<CWatchListInterest> m_interest;
    std::unique_ptr<CDelayedStringStore> m_search;
    bool m_design = false;
    bool m_rebuilding = false;
    int m_published = 0;
    // Work posted by the view asks this whether the view still lives.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The maker the workbook frame uses, over the program's loop and shortcut
// mapper.
class CWatchListViewMaker : public IWatchListViewMaker
{
public:
    IWatchListSheetView* CreateView(QWidget* parent) override;
};
