#pragma once
// The price menu: the entries a price, or an empty price cell of an
// instrument, adds to the context menu being built. Each entry has its
// command id, a text naming the instrument and a state (enabled, or greyed
// where the user may not act now); a price's entries are also bound to its
// order id when the price lives on its instrument's own engine. The menu's
// owner handles the commands.
// Window thread only.

#include "session/SessionMenu.h"

#include <cstdint>

// Extended flags of an instrument's properties that decide which price
// states its prices may take.
namespace InstrumentExtendedFlags
{
inline constexpr uint32_t kAllowsFirm = 0x1;
inline constexpr uint32_t kAllowsIndicative = 0x2;
inline constexpr uint32_t kAllowsWithhold = 0x8;
} // namespace InstrumentExtendedFlags

class CGeneralSettings;
class CInstLocator;
class CMenuMgr;
class CZQRecord;
namespace Zentry::ServerConnection
{
class COrdoSession;
}
namespace platform
{
class IWindow;
}

// The menu resource that holds every entry of the price menu.
inline constexpr unsigned kPriceMenuResource = 290;

// Command ids of the price menu.
enum EPriceMenuCommand : uint32_t
{
    PriceMenuUpdate = 32879,
    PriceMenuDelete = 32880,
    PriceMenuWithhold = 32886,
    PriceMenuFirm = 32887,
    PriceMenuIndicative = 32888,
    PriceMenuInvestigate = 32889,
    PriceMenuJoin = 32942,
    PriceMenuHistory = 32949,
    PriceMenuAddToBasket = 32974,
    PriceMenuDealVolume = 33097,
};

// For an empty cell: every entry greyed, except withholding while the user
// holds permission 0x800 without 0x2.
void AddInstrumentMenuItems(const CInstLocator& instrument, Zentry::ServerConnection::COrdoSession& session,
                            Zentry::ServerConnection::CSessionMenu& menu, bool restricted);
void AddPriceMenuItems(const CZQRecord& record, Zentry::ServerConnection::COrdoSession& session,
                       Zentry::ServerConnection::CSessionMenu& menu, bool restricted,
                       const CGeneralSettings& settings);

// Records the entries in the menu manager: their states (an entry of a
// submenu inserted at its placeholder), texts and bound values.
void RecordSessionMenu(const Zentry::ServerConnection::CSessionMenu& menu, CMenuMgr& manager);

// The menu on screen: a popup of the resource at the screen point holding
// the menu's entries with their texts, states and bound values (the
// resource's other entries left out). The chosen command, or 0; value takes
// the value bound to it.
uint32_t TrackPriceMenu(const Zentry::ServerConnection::CSessionMenu& menu, CMenuMgr& manager, int x, int y,
                        platform::IWindow* owner, uint32_t& value);
