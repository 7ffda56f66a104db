#include "app/shell/StandardApplicationFrameContext.h"

#include <stdexcept>

#include "settings/ConnectedPermissions.h"
#include "ui/controls/MenuMgr.h"

namespace
{
template <typename Factory> std::unique_ptr<Factory> Make(const std::function<std::unique_ptr<Factory>()>& maker)
{
    std::unique_ptr<Factory> factory = maker ? maker() : nullptr;
    if (!factory)
        throw std::runtime_error("A manager factory of the frame context could not be made.");
    return factory;
}
}

CStandardApplicationFrameContext::CStandardApplicationFrameContext(CKBShortcutMapper* mapper,
                                                                   const CFactoryMakers& makers)
    : m_mapper(mapper), m_frameMenu(Make(makers.frameMenu)), m_statusBar(Make(makers.statusBar)),
      m_toolbars(Make(makers.toolbars)), m_windowsMenu(std::make_unique<CStandardWindowsMenuManager::CMyFactory>())
{
}

CStandardApplicationFrameContext::~CStandardApplicationFrameContext()
{
    m_windowsMenu.reset();
    m_toolbars.reset();
    m_statusBar.reset();
    m_frameMenu.reset();
}

bool CStandardApplicationFrameContext::IsDesignModeAllowed() const
{
    return CConnectedPermissions::Instance().AllGrant(CConnectedPermissions::kDesignModeRight, 2);
}
