#include "grid/objects/GroupSettingsTreePane.h"

#include <utility>

namespace
{
GroupSettingsTreePaneMaker& InstalledGroupTreeMaker()
{
    static GroupSettingsTreePaneMaker maker;
    return maker;
}
}

GroupSettingsTreePaneMaker SetGroupSettingsTreePaneMaker(GroupSettingsTreePaneMaker maker)
{
    return std::exchange(InstalledGroupTreeMaker(), std::move(maker));
}

bool HasGroupSettingsTreePaneMaker() { return static_cast<bool>(InstalledGroupTreeMaker()); }

std::unique_ptr<IGroupSettingsTreePane> MakeGroupSettingsTreePane(Zentry::ServerConnection::COrdoCollection& sessions,
                                                                  IGroupSettingsTreePane::CheckStateMap& checked)
{
    const GroupSettingsTreePaneMaker& maker = InstalledGroupTreeMaker();
    return maker ? maker(sessions, checked) : nullptr;
}
