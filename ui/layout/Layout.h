#pragma once
// Building layout trees. A dialog describes its layout once, in dialog units,
// as a tree of items made by these functions, for example a vertical group
// holding a list that takes all extra space and a row of buttons pushed apart
// by a padding:
//
//   auto buttons = Layout::AddHorizontal(0, 1, 0);
//   buttons->Add(Layout::MakeControl(ok))
//          ->Add(Layout::MakePadding(Layout::CConstraint(4, -1, 1.0f), Layout::CConstraint(0, -1, 0.0f)))
//          ->Add(Layout::MakeControl(cancel));
//   auto root = Layout::AddVertical(0, 1, 7);
//   root->Add(Layout::MakeControl(list, Layout::CConstraint(50, -1, 1.0f), Layout::CConstraint(1.0f)))
//       ->Add(buttons);

#include "ui/layout/LayoutConstraint.h"
#include "ui/layout/LayoutContext.h"
#include "ui/layout/LayoutControl.h"
#include "ui/layout/LayoutFrame.h"
#include "ui/layout/LayoutGroup.h"
#include "ui/layout/LayoutHost.h"
#include "ui/layout/LayoutObject.h"

#include <memory>

namespace Layout
{
// A control that keeps its measured size ({-2, -2, 0} both ways), or one with
// the given constraints.
std::shared_ptr<CControl> MakeControl(platform::IWindow* window);
std::shared_ptr<CControl> MakeControl(platform::IWindow* window, const CConstraint& horizontal,
                                      const CConstraint& vertical);
std::shared_ptr<CTextBox> MakeTextBox(platform::IWindow* window);
std::shared_ptr<CTextBox> MakeTextBox(platform::IWindow* window, const CConstraint& horizontal,
                                      const CConstraint& vertical);
std::shared_ptr<CDropDown> MakeDropDown(platform::IWindow* window);
std::shared_ptr<CDropDown> MakeDropDown(platform::IWindow* window, const CConstraint& horizontal,
                                        const CConstraint& vertical);
std::shared_ptr<CConstantPixelSizeCtrl> MakeConstantPixelSizeCtrl(platform::IWindow* window, uint32_t width,
                                                                  uint32_t height);
std::shared_ptr<CPadding> MakePadding(const CConstraint& horizontal, const CConstraint& vertical);
// border in dialog units; 0 and -2 stand for the context's spacing.
std::shared_ptr<CFrame> MakeFrame(const CObjectPtr& child);
std::shared_ptr<CFrame> MakeFrame(int border, const CObjectPtr& child);
std::shared_ptr<CGroupBox> MakeGroupBox(platform::IWindow* box, const CObjectPtr& content);
std::shared_ptr<CGroupBox> MakeGroupBox(platform::IWindow* box, const CObjectPtr& caption, const CObjectPtr& content);
// Empty groups; spacing in dialog units, 0 for the context's.
std::shared_ptr<CHorizontal> AddHorizontal(int alignment, int spacingMode, int spacing);
std::shared_ptr<CVertical> AddVertical(int alignment, int spacingMode, int spacing);
}
