#include "NetUtils/ServerEntry.h"

#include <atomic>

namespace
{
// Entries are made on the window thread and on reconnect threads.
std::atomic<int32_t> g_lastEntryId{0};
}

CServerEntry::CServerEntry(ConnectionType connectionType, int32_t transportMode, std::wstring name,
                           std::wstring description, int32_t defaultPort)
    : m_id(g_lastEntryId.fetch_add(1, std::memory_order_relaxed) + 1), m_connectionType(connectionType),
      m_transportMode(transportMode), m_name(std::move(name)), m_description(std::move(description)),
      m_defaultPort(defaultPort), m_port(defaultPort)
{
}
