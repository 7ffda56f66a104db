#pragma once
// What the windows do for a trading-server session: show the logo the server
// sent for its dialogs (the program's own logo, bitmap 10502, when it sent
// none or sent one that is no bitmap the checks accept), and ask the window
// marshaller whether a price command may go ahead.

class CMwiMarshaller;
class CZQRecord;
class QWidget;
namespace gui
{
class CBitmap;
}
namespace ServerInfoPackages
{
class CImagePackage;
}
namespace Zentry::ServerConnection
{
class COrdoSession;
}

// Shows the logo in the dialog's picture control; the picture keeps the
// bitmap shown. False when the dialog has no such picture control.
bool DrawServerLogo(const ServerInfoPackages::CImagePackage& logo, QWidget* dialog, int controlId,
                    gui::CBitmap& picture);
// The session's logo, as its trading database holds it.
bool DrawServerLogo(const Zentry::ServerConnection::COrdoSession& session, QWidget* dialog, int controlId,
                    gui::CBitmap& picture);

// The marshaller's price-command check with the session's trading database,
// collection, connector id and company in focus.
bool ConfirmPriceCommand(const CMwiMarshaller& marshaller, const Zentry::ServerConnection::COrdoSession& session,
                         const CZQRecord& price, QWidget* dialog);
