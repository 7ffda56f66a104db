#pragma once
// What grid code asks of the process-wide registry of linked windows: enter
// a window under its current channel and take it out again (a window
// unregisters before its channel changes). The trading layer's registry,
// which also fans selections out to the windows, takes this place at
// start-up; CChannelLinkRegistry is the plain registry keyed by channel
// that serves until then.

#include <cstddef>
#include <map>

#include "session/LinkChannelId.h"

class CDynamicInstLink;

class IDynamicInstLinkRegistry
{
public:
    virtual ~IDynamicInstLinkRegistry() = default;
    // Callers register only windows whose channel is not 0.
    virtual void Register(CDynamicInstLink& link) = 0;
    // Removes the first entry of the window under its current channel.
    virtual void Unregister(CDynamicInstLink& link) = 0;
    virtual void Clear() = 0;
};

class CChannelLinkRegistry : public IDynamicInstLinkRegistry
{
public:
    void Register(CDynamicInstLink& link) override;
    void Unregister(CDynamicInstLink& link) override;
    void Clear() override { m_links.clear(); }
    size_t CountOnChannel(nsDynamicInstLink::CChannelId channel) const { return m_links.count(channel); }

private:
    std::multimap<nsDynamicInstLink::CChannelId, CDynamicInstLink*> m_links;
};
