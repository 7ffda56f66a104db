#include "ui/layout/Layout.h"

namespace Layout
{
std::shared_ptr<CControl> MakeControl(platform::IWindow* window)
{
    return std::make_shared<CControl>(window);
}

std::shared_ptr<CControl> MakeControl(platform::IWindow* window, const CConstraint& horizontal,
                                      const CConstraint& vertical)
{
    return std::make_shared<CControl>(window, horizontal, vertical);
}

std::shared_ptr<CTextBox> MakeTextBox(platform::IWindow* window)
{
    return std::make_shared<CTextBox>(window);
}

std::shared_ptr<CTextBox> MakeTextBox(platform::IWindow* window, const CConstraint& horizontal,
                                      const CConstraint& vertical)
{
    return std::make_shared<CTextBox>(window, horizontal, vertical);
}

std::shared_ptr<CDropDown> MakeDropDown(platform::IWindow* window)
{
    return std::make_shared<CDropDown>(window);
}

std::shared_ptr<CDropDown> MakeDropDown(platform::IWindow* window, const CConstraint& horizontal,
                                        const CConstraint& vertical)
{
    return std::make_shared<CDropDown>(window, horizontal, vertical);
}

std::shared_ptr<CConstantPixelSizeCtrl> MakeConstantPixelSizeCtrl(platform::IWindow* window, uint32_t width,
                                                                  uint32_t height)
{
    return std::make_shared<CConstantPixelSizeCtrl>(window, width, height);
}

std::shared_ptr<CPadding> MakePadding(const CConstraint& horizontal, const CConstraint& vertical)
{
    return std::make_shared<CPadding>(horizontal, vertical);
}

std::shared_ptr<CFrame> MakeFrame(const CObjectPtr& child)
{
    return std::make_shared<CFrame>(0, child);
}

std::shared_ptr<CFrame> MakeFrame(int border, const CObjectPtr& child)
{
    return std::make_shared<CFrame>(border, child);
}

std::shared_ptr<CGroupBox> MakeGroupBox(platform::IWindow* box, const CObjectPtr& content)
{
    return std::make_shared<CGroupBox>(box, nullptr, content);
}

std::shared_ptr<CGroupBox> MakeGroupBox(platform::IWindow* box, const CObjectPtr& caption, const CObjectPtr& content)
{
    return std::make_shared<CGroupBox>(box, caption, content);
}

std::shared_ptr<CHorizontal> AddHorizontal(int alignment, int spacingMode, int spacing)
{
    return std::make_shared<CHorizontal>(alignment, spacingMode, spacing);
}

std::shared_ptr<CVertical> AddVertical(int alignment, int spacingMode, int spacing)
{
    return std::make_shared<CVertical>(alignment, spacingMode, spacing);
}
}
