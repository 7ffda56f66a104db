#pragma once
// The one-line name prompt that favourites and sheets are named with: the
// check a modal edit dialog asks before it accepts the entered text, and the
// dialog as this layer asks for it. The dialog itself (caption, prompt, edit
// of a given width, the refusal shown in an "Invalid Entry" box while the
// dialog stays open) belongs to the window layer above, which installs it.

#include <functional>
#include <string>

class CModalEditValidityCheck
{
public:
    CModalEditValidityCheck() = default;
    CModalEditValidityCheck(const CModalEditValidityCheck&) = default;
    CModalEditValidityCheck& operator=(const CModalEditValidityCheck&) = default;
    virtual ~CModalEditValidityCheck() = default;

    // True when the text is accepted; otherwise the message says why. By
    // default only an empty text is refused.
    virtual bool IsValid(const std::wstring& text, std::wstring& message) const;
};

// One run of the modal edit dialog.
struct ModalEditRequest
{
    // The window the dialog belongs to (a window of the GUI layer), or null.
    void* parent = nullptr;
    std::wstring title;
    std::wstring prompt;
    std::wstring initialText;
    // The edit's width in pixels: a name's, unless the caller gives another.
    int editWidth = 128;
    // Asked on OK; not owned, null for none.
    const CModalEditValidityCheck* check = nullptr;
};

// Runs the dialog modally; true with the accepted text after OK, false after
// Cancel.
using ModalEditRunner = std::function<bool(const ModalEditRequest& request, std::wstring& text)>;

// The window layer installs its dialog; without one every run counts as
// cancelled. Returns the runner installed before.
ModalEditRunner SetModalEditRunner(ModalEditRunner runner);
bool RunModalEdit(const ModalEditRequest& request, std::wstring& text);
