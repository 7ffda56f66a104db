#pragma once
// Which sequences of a sequential instrument its converters lead to: the
// sequences of its adaptors are the nodes, each converter whose target has an
// adaptor an edge. Built on demand over an instrument and never stored; the
// instrument uses it to refuse adaptor sets in which a sequence can be
// converted back into itself.
//
// The reachability is answered by walking the edges rather than by a square
// matrix over the nodes, so that the work and memory stay in proportion to
// the adaptors and converters an instrument read from the wire holds.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class CInstTypeSequential;
class CSequenceAdaptor;

class CSequencePathMatrix
{
public:
    CSequencePathMatrix() = default;

    // Nodes in the order of the instrument's adaptors (a repeated sequence
    // keeps its first node), edges from each adaptor's converters.
    void Build(const CInstTypeSequential& instrument);
    // The same over a list of adaptors (null entries are skipped).
    void Build(const std::vector<const CSequenceAdaptor*>& adaptors);

    // Some sequence reaches itself.
    bool HasCycle() const;
    // The first sequence reaches the second through one or more converters;
    // false when either has no adaptor.
    bool Reaches(uint32_t fromSequenceId, uint32_t toSequenceId) const;
    size_t GetNodeCount() const noexcept { return m_nodes.size(); }

private:
    std::map<uint32_t, size_t> m_nodes;
    std::vector<std::vector<size_t>> m_edges;
};
