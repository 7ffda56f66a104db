#include "app/shell/SessionWindows.h"

#include <QPixmap>

#include "app/shell/MwiMarshaller.h"
#include "packages/ImagePackage.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/Resources.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "ui/controls/DibUtilities.h"

namespace
{
constexpr uint32_t kDefaultLogo = 10502;
}

bool DrawServerLogo(const ServerInfoPackages::CImagePackage& logo, QWidget* dialog, int controlId,
                    gui::CBitmap& picture)
{
    picture.DeleteObject();
    if (!logo.GetImageBytes().empty() && ShowDibInStatic(dialog, controlId, logo.GetImageBytes(), picture))
        return true;
    picture.DeleteObject();
    picture.Attach(gui::LoadBitmapResource(kDefaultLogo).toImage());
    return SetStaticBitmap(dialog, controlId, picture);
}

bool DrawServerLogo(const Zentry::ServerConnection::COrdoSession& session, QWidget* dialog, int controlId,
                    gui::CBitmap& picture)
{
    return DrawServerLogo(session.GetTradingDB().GetDialogLogo(), dialog, controlId, picture);
}

bool ConfirmPriceCommand(const CMwiMarshaller& marshaller, const Zentry::ServerConnection::COrdoSession& session,
                         const CZQRecord& price, QWidget* dialog)
{
    return marshaller.CheckPriceCommand(session.GetTradingDB(), price, session.GetCollection(),
                                        session.GetConnectorId().Get(), session.GetCompanyInFocus(), dialog);
}
