#pragma once
// The price-cell menu handler as the trading objects reach it: the cell's
// price (or the instrument's side when the cell shows none) adds its entries
// to a context menu, and the cell's messages and commands (deal, deal
// volume, typed characters, the price menu's commands) are carried out. The
// instrument selection layer installs the maker at start-up; without it the
// objects' price cells offer no price menu and carry out no command.
// Window thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gridmodel/GXGridCore.h"

class CBaseInterest;
class CGridDispObj;
class CInstLocator;
class CMenuMgr;
class CZQRecord;
struct CCellMessage;
struct CInterestContext;
namespace Zentry::ServerConnection
{
class COrdoCollection;
}

// Picks one instrument locator for a command (an instrument with its period
// where the instrument is sequential): the given one when it is complete,
// else the user's choice; false when the user cancelled.
class IInstLocatorSelector
{
public:
    virtual ~IInstLocatorSelector() = default;
    virtual bool SelectLocator(CInstLocator& locator) = 0;
};
// The selector over a group's instruments: the sessions, the group, the
// parent window, the account, the locator to start from (may be empty) and
// the instruments the user may pick from. Instrument selection installs the
// maker at start-up; without it such commands cannot pick an instrument.
using GroupInstLocatorMaker = std::function<std::unique_ptr<IInstLocatorSelector>(
    Zentry::ServerConnection::COrdoCollection* sessions, int32_t groupId, void* parent, int32_t accountId,
    const CInstLocator& locator, const std::vector<CInstLocator>& instruments)>;
GroupInstLocatorMaker SetGroupInstLocatorMaker(GroupInstLocatorMaker maker);
// A selector from the installed maker, or null without one.
std::unique_ptr<IInstLocatorSelector> MakeGroupInstLocator(Zentry::ServerConnection::COrdoCollection* sessions,
                                                           int32_t groupId, void* parent, int32_t accountId,
                                                           const CInstLocator& locator,
                                                           const std::vector<CInstLocator>& instruments);

// A group control object's firm or withhold command for its group.
inline constexpr uint32_t kGroupPricesCommand = 33040;

// A command of a cell that names no instrument of its own: the grid window,
// the command and its parameter, the cell (relative to the object), the side
// (1 bid, 2 ask, 3 both), the object, the parent window and the price the
// command is for (null: none).
struct CPriceCellCommand
{
    gridmodel::CGXGridCore* window = nullptr;
    uint32_t commandId = 0;
    uintptr_t commandData = 0;
    int32_t first = 0;
    int32_t second = 0;
    gridmodel::ROWCOL row = 0;
    gridmodel::ROWCOL col = 0;
    int32_t side = 0;
    CGridDispObj* object = nullptr;
    void* parent = nullptr;
    const CZQRecord* price = nullptr;
    uint32_t extra = 0;
    // Where the command picks its instrument (null: it names none).
    IInstLocatorSelector* selector = nullptr;
};

class IPriceMenuHandler
{
public:
    virtual ~IPriceMenuHandler() = default;
    // Adds the entries of the price, or of the instrument's side when there
    // is none; false when suppressed, without a session of the account or
    // for a locator that fails validation.
    virtual bool OnPriceActivated(CMenuMgr& menu, bool suppress, const CInstLocator& locator, int32_t side,
                                  const CZQRecord* price) = 0;
    // The general entries of a cell that shows no instrument's price (an
    // order for another instrument); nothing when suppressed or for a
    // read-only trader. Always false: nothing more is to follow them.
    virtual bool AppendMenuItems(CMenuMgr& menu, bool suppress) = 0;
    // Carries out the message or command (the message's own id replaced by
    // the command the object chose) for the cell relative to the object;
    // whether it was handled. typeAheadActive: the user is typing an
    // instrument's name into the object.
    virtual bool ExecuteCommand(const CCellMessage& message, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                                const CInstLocator& locator, int32_t side, const CZQRecord* price,
                                CBaseInterest& object, gridmodel::CGXGridCore* view, bool typeAheadActive) = 0;
    // Carries out a command that names no instrument (a group's firm or
    // withhold); true when it was handled.
    virtual bool OnCommand(const CPriceCellCommand& command) = 0;
};

class IPriceMenuHandlerMaker
{
public:
    virtual ~IPriceMenuHandlerMaker() = default;
    // A handler for the account's prices; aggregated: the prices shown are
    // levels of an aggregated object; dynamicWindow: the object's window
    // follows a dynamic instrument link.
    virtual std::unique_ptr<IPriceMenuHandler> Make(CInterestContext* context, int32_t accountId, bool aggregated,
                                                    bool dynamicWindow) = 0;
};

// The installed maker (not owned; null removes it); returns the one before.
IPriceMenuHandlerMaker* SetPriceMenuHandlerMaker(IPriceMenuHandlerMaker* maker) noexcept;
// A handler from the installed maker; null without one.
std::unique_ptr<IPriceMenuHandler> MakePriceMenuHandler(CInterestContext* context, int32_t accountId, bool aggregated,
                                                        bool dynamicWindow);
