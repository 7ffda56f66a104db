#pragma once
// A page of the options sheet: it holds the user's edits until the sheet
// applies them, answers whether it holds any, and commits them to its
// settings object. Pressing OK or Apply on any page applies every page
// through the tools-options container, which stores the settings and
// announces the kinds that changed. A page whose options come with another
// part of the program stands empty and is never modified.

#include <cstdint>

#include "platform/gui/PropertySheet.h"

class CToolsOptionsManager;

class COptionPropertyPage : public gui::CPropertyPage
{
public:
    explicit COptionPropertyPage(uint32_t templateId) : gui::CPropertyPage(templateId) {}

    // The container whose ApplyChanges the page's Apply runs (not owned).
    void SetOptionsManager(CToolsOptionsManager* options) noexcept { m_options = options; }

    virtual bool IsModified() const { return false; }
    // Writes the page's edits into its settings object and clears the
    // modified state.
    virtual void Commit() {}

    // Applies every page through the container.
    bool OnApply() override;

private:
    CToolsOptionsManager* m_options = nullptr;
};
