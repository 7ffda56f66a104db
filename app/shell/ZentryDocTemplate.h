#pragma once
// The workbook document template as the document manager uses it: beside the
// framework's template (new documents, document strings, its documents), it
// opens workbook files and links into new or existing frames and tells a
// frame's user that a served workbook was updated. The template itself
// belongs to the workbook layer.

#include <string>

#include "platform/gui/DocTemplate.h"

namespace Accounts
{
class CAccount;
}
class CZentryDoc;
class IWorkbookFrame;

class IZentryDocTemplate : public gui::CDocTemplate
{
public:
    using gui::CDocTemplate::CDocTemplate;

    // Opens the file or link (through the account, when given) into the
    // frame (null: a frame the template chooses), replacing the workbook
    // there when asked, or into a new frame; the document or null.
    virtual CZentryDoc* OpenWorkbook(const std::wstring& text, bool visible, Accounts::CAccount* account,
                                     bool replace, IWorkbookFrame* frame, bool newFrame) = 0;
    // Tells the frame's user that the linked workbook was updated; false
    // when the link is not valid.
    virtual bool NotifyWorkbookUpdated(const std::wstring& link, IWorkbookFrame& frame) = 0;
};
