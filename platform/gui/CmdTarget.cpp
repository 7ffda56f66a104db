#include "platform/gui/CmdTarget.h"

namespace gui
{
bool CCmdTarget::OnCmdMsg(uint32_t id, CCmdUI* ui)
{
    if (ui)
    {
        auto it = m_updaters.find(id);
        if (it != m_updaters.end())
        {
            it->second(*ui);
            ui->m_handled = true;
            return true;
        }
        // A command with a handler and no updater is enabled.
        if (m_commands.count(id))
        {
            ui->Enable(true);
            ui->m_handled = true;
            return true;
        }
        return false;
    }
    auto it = m_commands.find(id);
    if (it == m_commands.end())
        return false;
    // The handler may replace its own entry: run a copy.
    auto handler = it->second;
    handler();
    return true;
}

void CCmdTarget::CollectCommandIds(std::set<uint32_t>& ids) const
{
    for (const auto& [id, handler] : m_commands)
        ids.insert(id);
    for (const auto& [id, updater] : m_updaters)
        ids.insert(id);
}
}
