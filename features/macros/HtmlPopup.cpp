#include "features/macros/HtmlPopup.h"

#include <boost/format.hpp>

#include "app/shell/HtmlPopupWnd.h"
#include "app/shell/WebPagePopupLauncher.h"
#include "features/macros/MacroGrid.h"
#include "features/macros/StepConfirmation.h"
#include "foundation/BitBucket.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/Resources.h"
#include "platform/windowing/Prompter.h"
#include "records/SerializationContext.h"

namespace ZqMacroActions
{
CHtmlPopup::CHtmlPopup(std::shared_ptr<CWebPagePopupLauncher> launcher) : m_launcher(std::move(launcher)) {}

std::unique_ptr<ZqMacro::CAction> CHtmlPopup::CreateAction() const
{
    auto step = std::make_unique<CAction>(m_launcher, true);
    step->m_url = gui::LoadResourceString(kDefaultUrlString);
    return step;
}

std::unique_ptr<ZqMacro::CAction> CHtmlPopup::ReadAction(kx::CBitBucket& bucket,
                                                         const CSerializationContext& context) const
{
    const uint32_t version = ZqMacro::ReadStepHeader(bucket, context, kClassName);
    if (context.HasClassTags() && version == 0)
        return nullptr;
    auto step = std::make_unique<CAction>(m_launcher, false);
    if (!bucket.ReadString(step->m_url) || !bucket.ReadInt32(step->m_left) || !bucket.ReadInt32(step->m_top) ||
        !bucket.ReadInt32(step->m_width) || !bucket.ReadInt32(step->m_height))
        return nullptr;
    return step;
}

std::wstring CHtmlPopup::GetName() const { return gui::LoadResourceString(kNameString); }
std::wstring CHtmlPopup::GetDescription() const { return gui::LoadResourceString(kDescriptionString); }

CHtmlPopup::CAction::CAction(std::shared_ptr<CWebPagePopupLauncher> launcher, bool confirmed)
    : m_launcher(std::move(launcher)), m_confirmed(confirmed)
{
}

std::unique_ptr<ZqMacro::CAction> CHtmlPopup::CAction::Clone() const
{
    auto copy = std::make_unique<CAction>(m_launcher, m_confirmed);
    copy->m_url = m_url;
    copy->m_left = m_left;
    copy->m_top = m_top;
    copy->m_width = m_width;
    copy->m_height = m_height;
    return copy;
}

bool CHtmlPopup::CAction::Write(kx::CBitBucket& bucket, const CSerializationContext&) const
{
    return ZqMacro::WriteStepHeader(bucket, kClassName, kVersion) && bucket.WriteString(m_url) &&
           bucket.WriteInt32(m_left) && bucket.WriteInt32(m_top) && bucket.WriteInt32(m_width) &&
           bucket.WriteInt32(m_height);
}

void CHtmlPopup::CAction::SetUrlFromEditor(const std::wstring& url)
{
    if (url != m_url)
        m_confirmed = true;
    m_url = url;
}

void CHtmlPopup::CAction::Execute(ZqMacro::IMacroGrid& grid, int32_t, int32_t)
{
    const std::wstring caption = platform::GetApplicationTitle();
    const bool useDefault = m_left == 0 && m_top == 0;
    const int32_t left = useDefault ? kUseDefault : m_left;
    const int32_t top = useDefault ? kUseDefault : m_top;
    if (IsWebPageAddress(m_url) && m_launcher)
    {
        if (!ZqMacro::ConfirmStepOnce(m_confirmed, (boost::wformat(kConfirmText) % m_url).str(), kRefusedText,
                                      grid.GetWindow()))
            return;
        if (m_launcher->Launch(static_cast<QWidget*>(grid.GetTopLevelParent()), m_url, left, top, m_width, m_height))
            return;
    }
    std::wstring text = kFailedText;
    text.replace(text.find(L"%s"), 2, m_url);
    platform::MessageBox(text, caption, platform::MB_OK | platform::MB_ICONERROR, grid.GetWindow());
}
}
