#pragma once
// A document template whose frames, given an owner window, are top-level
// windows owned by it (they stay above it and go with it) instead of frames
// within the program's main window.

#include <cstdint>

#include "platform/gui/DocView.h"

class COwnableFrameCreatingMultiDocTemplate : public gui::CDocTemplate
{
public:
    // resourceId: the menu (and accelerators, when the package has them) of
    // the frames. owner: null for none.
    COwnableFrameCreatingMultiDocTemplate(uint32_t resourceId, std::wstring extension, DocumentFactory document,
                                          FrameFactory frame, ViewFactory view, QWidget* owner);

    // A frame made with the menu of the template's resource, owned by the
    // owner when there is one, with a view of the document; null when no
    // frame can be made or its resources are missing.
    gui::CFrameWnd* CreateNewFrame(gui::CDocument* document, gui::CFrameWnd* other) override;
    // A new object of the template's frame kind; null when it has none.
    virtual gui::CFrameWnd* CreateFrameObject();

    uint32_t GetResourceId() const { return m_resourceId; }
    QWidget* GetOwner() const { return m_owner; }

private:
    uint32_t m_resourceId;
    QWidget* m_owner;
};
