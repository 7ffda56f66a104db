#include "features/instruments/RollingChooser.h"

#include <utility>

namespace
{
RollingChooserMaker& InstalledChooserMaker()
{
    static RollingChooserMaker maker;
    return maker;
}
}

RollingChooserMaker SetRollingChooserMaker(RollingChooserMaker maker)
{
    return std::exchange(InstalledChooserMaker(), std::move(maker));
}

std::unique_ptr<IRollingChooser> MakeRollingChooser(Zentry::ServerConnection::COrdoCollection& sessions,
                                                    int32_t accountId, bool rolling)
{
    const RollingChooserMaker& maker = InstalledChooserMaker();
    return maker ? maker(sessions, accountId, rolling) : nullptr;
}
