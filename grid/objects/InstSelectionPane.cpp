#include "grid/objects/InstSelectionPane.h"

#include <utility>

namespace
{
InstSelectionPaneMaker& InstalledInstSelectionMaker()
{
    static InstSelectionPaneMaker maker;
    return maker;
}
FilterManagerDialogRunner& InstalledFilterManagerRunner()
{
    static FilterManagerDialogRunner runner;
    return runner;
}
}

InstSelectionPaneMaker SetInstSelectionPaneMaker(InstSelectionPaneMaker maker)
{
    return std::exchange(InstalledInstSelectionMaker(), std::move(maker));
}

bool HasInstSelectionPaneMaker() { return static_cast<bool>(InstalledInstSelectionMaker()); }

std::unique_ptr<IInstSelectionPane> MakeInstSelectionPane(Zentry::ServerConnection::COrdoCollection* sessions,
                                                          const IInstSelectionPane::COptions& options,
                                                          IInstSelectionPane::IListener& listener)
{
    const InstSelectionPaneMaker& maker = InstalledInstSelectionMaker();
    return maker ? maker(sessions, options, listener) : nullptr;
}

FilterManagerDialogRunner SetFilterManagerDialogRunner(FilterManagerDialogRunner runner)
{
    return std::exchange(InstalledFilterManagerRunner(), std::move(runner));
}

bool HasFilterManagerDialogRunner() { return static_cast<bool>(InstalledFilterManagerRunner()); }

int32_t RunFilterManagerDialog(FilterMan& filters, int32_t accountId, int32_t currentFilterId, QWidget* parent)
{
    const FilterManagerDialogRunner& runner = InstalledFilterManagerRunner();
    return runner ? runner(filters, accountId, currentFilterId, parent) : 0;
}
