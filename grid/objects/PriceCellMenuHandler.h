#pragma once
// The price-cell menu handler as the trading objects reach it: the object
// hands a price command of one of its cells to a handler made for its
// account, which acts on the prices through the account's session. The
// instrument-selection part of the program installs the maker at start-up;
// until then no handler is made and the commands do nothing.

#include <cstdint>
#include <memory>

#include "platform/gridmodel/GXGridCore.h"

class CGridDispObj;
class CZQRecord;
struct CInterestContext;

// A group control object's firm or withhold command for its group.
inline constexpr uint32_t kGroupPricesCommand = 33040;

// One command of a cell: the grid window, the command and its parameter,
// the cell (relative to the object), the side (1 bid, 2 ask, 3 both), the
// object, the parent window and the price the command is for (null: none).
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
};

class IPriceCellMenuHandler
{
public:
    virtual ~IPriceCellMenuHandler() = default;
    // True when the command was handled.
    virtual bool OnCommand(const CPriceCellCommand& command) = 0;
};

class IPriceCellMenuHandlerMaker
{
public:
    virtual ~IPriceCellMenuHandlerMaker() = default;
    // A handler for the account; option 0 for none; dynamic when the
    // object's grid follows a dynamic instrument link.
    virtual std::unique_ptr<IPriceCellMenuHandler> Make(CInterestContext* context, int32_t accountId,
                                                        uint32_t option, bool dynamic) = 0;
};

// The installed maker (not owned; null removes it); returns the one before.
IPriceCellMenuHandlerMaker* SetPriceCellMenuHandlerMaker(IPriceCellMenuHandlerMaker* maker) noexcept;
// A handler from the installed maker; null without one.
std::unique_ptr<IPriceCellMenuHandler> MakePriceCellMenuHandler(CInterestContext* context, int32_t accountId,
                                                                uint32_t option, bool dynamic);
