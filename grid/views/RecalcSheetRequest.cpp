#include "grid/views/RecalcSheetRequest.h"

#include <utility>

CRecalcSheetRequest::CRecalcSheetRequest(platform::IWindowThreadLoop& loop, std::function<void(bool full)> handler)
    : m_handler(std::move(handler)), m_window(loop, {kMessage}, [this](uint32_t) { OnMessage(); })
{
}

bool CRecalcSheetRequest::Post(bool full)
{
    m_full = m_full || full;
    return m_window.PostMessage(kMessage);
}

void CRecalcSheetRequest::OnMessage()
{
    const bool full = std::exchange(m_full, false);
    if (m_handler)
        m_handler(full);
}
