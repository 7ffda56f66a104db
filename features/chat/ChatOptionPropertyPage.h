#pragma once
// The chat page of the options sheet: the text and background colours of
// the room windows, their font (shown on a sample) and what a new message
// does to its window. Written into the chat settings on OK only when changed.

#include "platform/windowing/Font.h"
#include "settings/OptionPropertyPage.h"
#include "ui/controls/ColourCombo.h"

#include <optional>

namespace nsChat
{
class CChatSettings;

class CChatOptionPropertyPage : public COptionPropertyPage
{
public:
    static constexpr uint32_t kTemplateId = 150;
    static constexpr int kTextCombo = 1185;
    static constexpr int kTextButton = 1198;
    static constexpr int kBackgroundCombo = 1342;
    static constexpr int kBackgroundButton = 1344;
    static constexpr int kSample = 1350;
    static constexpr int kFontButton = 1345;
    static constexpr int kRestore = 1347;
    static constexpr int kFlash = 1348;

    explicit CChatOptionPropertyPage(CChatSettings& settings);

    bool IsModified() const override { return m_modified; }
    void Commit() override;
    void ApplySampleFont(const platform::LOGFONTW& font);

    CColourCombo& GetTextCombo() noexcept { return m_textCombo; }
    CColourCombo& GetBackgroundCombo() noexcept { return m_backgroundCombo; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void Changed();
    void ChooseFont();

    CChatSettings& m_settings;
    bool m_modified = false;
    std::optional<platform::LOGFONTW> m_sampleFont;
    CColourCombo m_textCombo{kTextCombo, kTextButton};
    CColourCombo m_backgroundCombo{kBackgroundCombo, kBackgroundButton};
};
}
