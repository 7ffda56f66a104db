#pragma once
// The instrument tree of the group settings dialog: the instruments of one
// group of one account's session as check boxes, bound to the dialog's map
// of checked instruments per account, rebuilt for a name filter as the user
// types. Instrument selection makes the pane and installs its maker at
// start-up; while none is installed the dialog's settings command is off.
//
// Window thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "records/InstLocator.h"

namespace gui
{
class CDialog;
class CImageList;
}
namespace Zentry::ServerConnection
{
class COrdoCollection;
}

class IGroupSettingsTreePane
{
public:
    // Account id to the instruments checked in that account's tree.
    using CheckStateMap = std::map<int32_t, std::vector<CInstLocator>>;
    // The instruments a check change of the tree newly checked and those it
    // unchecked.
    using CheckChange =
        std::function<void(const std::vector<CInstLocator>& checked, const std::vector<CInstLocator>& unchecked)>;

    virtual ~IGroupSettingsTreePane() = default;
    // Takes over the host's tree control and the status text shown while
    // the tree is rebuilt or empty; every check change the user makes is
    // reported to onChange (after the pane has recorded it in the map).
    virtual bool Attach(gui::CDialog& host, int treeId, int statusId, CheckChange onChange) = 0;
    // Fills the instrument pictures (24 by 16) the tree and the host's list
    // share; false when there are none.
    virtual bool CreateImageList(gui::CImageList& images) = 0;
    virtual bool Init(gui::CImageList* images, uint32_t treeStyleFlags, uint32_t paneOptions) = 0;
    // Rebuilds the tree for the account's session alone: the group's
    // instruments whose names hold the text, checked by the map.
    virtual void ApplyNameFilter(int32_t accountId, int32_t groupId, const std::wstring& text) = 0;
    virtual void UncheckInstruments(const std::vector<CInstLocator>& locators) = 0;
    // Records the tree's current check marks in the map.
    virtual void GetCheckedInstruments() = 0;
};

using GroupSettingsTreePaneMaker = std::function<std::unique_ptr<IGroupSettingsTreePane>(
    Zentry::ServerConnection::COrdoCollection& sessions, IGroupSettingsTreePane::CheckStateMap& checked)>;
// Installs the maker (an empty one removes it); returns the one before.
GroupSettingsTreePaneMaker SetGroupSettingsTreePaneMaker(GroupSettingsTreePaneMaker maker);
bool HasGroupSettingsTreePaneMaker();
// A new pane, or null while no maker is installed.
std::unique_ptr<IGroupSettingsTreePane> MakeGroupSettingsTreePane(Zentry::ServerConnection::COrdoCollection& sessions,
                                                                  IGroupSettingsTreePane::CheckStateMap& checked);
