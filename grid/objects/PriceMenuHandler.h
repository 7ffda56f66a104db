#pragma once
// The price-cell menu handler as the trading objects reach it: the cell's
// price (or the instrument's side when the cell shows none) adds its entries
// to a context menu, and the cell's messages and commands (deal, deal
// volume, typed characters, the price menu's commands) are carried out. The
// instrument selection layer installs the maker at start-up; without it the
// objects' price cells offer no price menu and carry out no command.
// Window thread only.

#include <cstdint>
#include <memory>

#include "platform/gridmodel/GXGridCore.h"

class CBaseInterest;
class CInstLocator;
class CMenuMgr;
class CZQRecord;
struct CCellMessage;
struct CInterestContext;

class IPriceMenuHandler
{
public:
    virtual ~IPriceMenuHandler() = default;
    // Adds the entries of the price, or of the instrument's side when there
    // is none; false when suppressed, without a session of the account or
    // for a locator that fails validation.
    virtual bool OnPriceActivated(CMenuMgr& menu, bool suppress, const CInstLocator& locator, int32_t side,
                                  const CZQRecord* price) = 0;
    // Carries out the message or command (the message's own id replaced by
    // the command the object chose) for the cell relative to the object;
    // whether it was handled.
    virtual bool ExecuteCommand(const CCellMessage& message, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                                const CInstLocator& locator, int32_t side, const CZQRecord* price,
                                CBaseInterest& object, gridmodel::CGXGridCore* view) = 0;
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
