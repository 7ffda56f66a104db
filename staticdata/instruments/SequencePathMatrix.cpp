#include "staticdata/instruments/SequencePathMatrix.h"

#include "staticdata/instruments/InstTypeSequential.h"
#include "staticdata/instruments/SequenceAdaptor.h"

#include <utility>

void CSequencePathMatrix::Build(const CInstTypeSequential& instrument)
{
    std::vector<const CSequenceAdaptor*> adaptors;
    for (size_t i = 0; i < instrument.GetSequenceAdaptorCount(); ++i)
        adaptors.push_back(instrument.GetSequenceAdaptor(i));
    Build(adaptors);
}

void CSequencePathMatrix::Build(const std::vector<const CSequenceAdaptor*>& adaptors)
{
    m_nodes.clear();
    m_edges.clear();
    for (const CSequenceAdaptor* adaptor : adaptors)
        if (adaptor)
            m_nodes.emplace(static_cast<uint32_t>(adaptor->GetSequenceId()), m_nodes.size());
    m_edges.resize(m_nodes.size());
    for (const CSequenceAdaptor* adaptor : adaptors)
    {
        if (!adaptor)
            continue;
        const size_t row = m_nodes.at(static_cast<uint32_t>(adaptor->GetSequenceId()));
        for (size_t i = 0; i < adaptor->GetConverterCount(); ++i)
        {
            const auto target = m_nodes.find(adaptor->GetConverter(i)->GetTargetSequenceId());
            if (target != m_nodes.end())
                m_edges[row].push_back(target->second);
        }
    }
}

bool CSequencePathMatrix::HasCycle() const
{
    // Depth-first walk without recursion: a node met again while it is still
    // on the walk's path closes a cycle.
    enum class EState : uint8_t
    {
        New,
        OnPath,
        Done,
    };
    std::vector<EState> state(m_edges.size(), EState::New);
    std::vector<std::pair<size_t, size_t>> path; // node, next edge to follow
    for (size_t start = 0; start < m_edges.size(); ++start)
    {
        if (state[start] != EState::New)
            continue;
        state[start] = EState::OnPath;
        path.emplace_back(start, 0);
        while (!path.empty())
        {
            auto& [node, next] = path.back();
            if (next == m_edges[node].size())
            {
                state[node] = EState::Done;
                path.pop_back();
                continue;
            }
            const size_t target = m_edges[node][next++];
            if (state[target] == EState::OnPath)
                return true;
            if (state[target] == EState::New)
            {
                state[target] = EState::OnPath;
                path.emplace_back(target, 0);
            }
        }
    }
    return false;
}

bool CSequencePathMatrix::Reaches(uint32_t fromSequenceId, uint32_t toSequenceId) const
{
    const auto from = m_nodes.find(fromSequenceId);
    const auto to = m_nodes.find(toSequenceId);
    if (from == m_nodes.end() || to == m_nodes.end())
        return false;
    std::vector<bool> seen(m_edges.size(), false);
    std::vector<size_t> pending(m_edges[from->second].begin(), m_edges[from->second].end());
    while (!pending.empty())
    {
        const size_t node = pending.back();
        pending.pop_back();
        if (node == to->second)
            return true;
        if (seen[node])
            continue;
        seen[node] = true;
        pending.insert(pending.end(), m_edges[node].begin(), m_edges[node].end());
    }
    return false;
}
