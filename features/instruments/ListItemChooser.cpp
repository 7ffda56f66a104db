#include "features/instruments/ListItemChooser.h"

#include <utility>

namespace
{
ListItemChooserMaker& InstalledChooserMaker()
{
    static ListItemChooserMaker maker;
    return maker;
}
}

ListItemChooserMaker SetListItemChooserMaker(ListItemChooserMaker maker)
{
    return std::exchange(InstalledChooserMaker(), std::move(maker));
}

std::unique_ptr<IListItemChooser> MakeListItemChooser(Zentry::ServerConnection::COrdoCollection& sessions,
                                                      int32_t accountId)
{
    const ListItemChooserMaker& maker = InstalledChooserMaker();
    return maker ? maker(sessions, accountId) : nullptr;
}
