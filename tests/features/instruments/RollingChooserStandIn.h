#pragma once
// A stand-in for the rolling instrument chooser that the list editor and
// the standard source's editor embed.

#include "features/instruments/InstrumentListItem.h"
#include "features/instruments/RollingChooser.h"

#include <QLabel>

#include <functional>
#include <vector>

namespace choosertest
{
// The rolling chooser as its hosts see it: a label in the
// placeholder's place, a selection the test sets, and moving on one month
// per advance.
class StandInChooser : public IRollingChooser
{
public:
    QWidget* Create(QWidget* parent, QWidget& placeholder, std::function<void()> onSelectionChanged) override
    {
        auto* label = new QLabel(QStringLiteral("instrument chooser"), parent);
        label->setGeometry(placeholder.geometry());
        label->setFrameShape(QFrame::Box);
        label->show();
        m_changed = std::move(onSelectionChanged);
        return label;
    }
    int32_t GetSelectedSession() const override { return session; }
    CInstLocator GetSelectedLocator() const override { return locator; }
    bool IsSelectionValid() const override { return valid; }
    CRollingTrigger GetRollingSpec() const override { return trigger; }
    void SetRollingSpec(const CRollingTrigger& shown) override { trigger = shown; }
    void AdvancePeriods() override
    {
        locator = CInstLocator(locator.GetInstrumentId(), locator.GetFlags(), locator.GetFirstSequenceId(),
                               locator.GetFirstItemId() + 1, 0);
        Changed();
    }
    void SelectInstrument(int32_t id, const CInstLocator& shown) override
    {
        session = id;
        locator = shown;
    }
    void SelectListItem(const CInstrumentListItem& item) override { selectedItems.push_back(item.GetInstLocator()); }
    bool RemoveSession(int32_t id) override
    {
        removed.push_back(id);
        return true;
    }
    void RefreshSession(int32_t id) override { refreshed.push_back(id); }

    void Choose(const CInstLocator& chosen)
    {
        locator = chosen;
        valid = true;
        Changed();
    }
    void Changed()
    {
        if (m_changed)
            m_changed();
    }

    int32_t session = 1;
    CInstLocator locator;
    bool valid = false;
    CRollingTrigger trigger{true, 99, 0, 0};
    std::vector<CInstLocator> selectedItems;
    std::vector<int32_t> removed;
    std::vector<int32_t> refreshed;

private:
    std::function<void()> m_changed;
};
}
