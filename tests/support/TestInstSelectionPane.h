#pragma once
// An instrument selection pane a test works: the test chooses an account and
// an instrument, and the dialog over the pane hears of it.

#include "grid/objects/InstSelectionPane.h"

#include <QWidget>

#include <vector>

namespace testsupport
{
// The pane as the dialog sees it: the test chooses, the dialog hears.
class CTestInstSelectionPane : public IInstSelectionPane
{
public:
    explicit CTestInstSelectionPane(IListener& listener) : m_listener(listener) {}
    bool CreateNested(QWidget* parent, QWidget* placeholder) override
    {
        m_window = new QWidget(parent);
        if (placeholder)
            m_window->setGeometry(placeholder->geometry());
        return true;
    }
    void SelectInstrument(int32_t, int32_t) override {}
    int32_t GetSelectedAccount() const override { return account; }
    std::optional<CGroupChoice> GetSelectedInstrument() const override { return CGroupChoice{7, {}}; }
    CInstLocator GetChosenLocator() const override { return locator; }
    bool IsGroupChosen() const override { return group; }
    bool ChooseInstrument(int32_t session, const CInstLocator& chosen) override
    {
        account = session;
        locator = chosen;
        group = false;
        m_listener.OnSelectionChanged(true);
        return true;
    }
    bool RemoveSessionBranch(int32_t session) override
    {
        removed.push_back(session);
        return true;
    }
    QWidget* GetPaneWindow() override { return m_window; }

    int32_t account = 0;
    CInstLocator locator;
    bool group = false;
    std::vector<int32_t> removed;

private:
    IListener& m_listener;
    QWidget* m_window = nullptr;
};
}
