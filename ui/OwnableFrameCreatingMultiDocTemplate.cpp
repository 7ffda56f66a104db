#include "ui/OwnableFrameCreatingMultiDocTemplate.h"

#include "platform/files/ResourcePackage.h"

COwnableFrameCreatingMultiDocTemplate::COwnableFrameCreatingMultiDocTemplate(uint32_t resourceId,
                                                                             std::wstring extension,
                                                                             DocumentFactory document,
                                                                             FrameFactory frame, ViewFactory view,
                                                                             QWidget* owner)
    : gui::CDocTemplate(std::move(extension), std::move(document), std::move(frame), std::move(view)),
      m_resourceId(resourceId), m_owner(owner)
{
}

gui::CFrameWnd* COwnableFrameCreatingMultiDocTemplate::CreateFrameObject() { return MakeFrame(); }

gui::CFrameWnd* COwnableFrameCreatingMultiDocTemplate::CreateNewFrame(gui::CDocument* document, gui::CFrameWnd*)
{
    gui::CFrameWnd* frame = CreateFrameObject();
    if (!frame)
        return nullptr;
    // An owned frame is a window of its own above its owner; without an
    // owner the frame is made as every frame is.
    if (m_owner)
        frame->setParent(m_owner, Qt::Window);
    const auto package = platform::GetResourcePackage();
    const uint32_t accelerators = package && package->FindAccelerators(m_resourceId) ? m_resourceId : 0;
    if (!frame->LoadFrame(m_resourceId, accelerators))
    {
        delete frame;
        return nullptr;
    }
    AddView(frame, document);
    return frame;
}
