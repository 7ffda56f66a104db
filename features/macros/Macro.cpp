#include "features/macros/Macro.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "features/macros/ActionTypeRegistry.h"
#include "features/macros/MacroGrid.h"
#include "foundation/BitBucket.h"
#include "records/SerializationContext.h"

namespace ZqMacro
{
namespace
{
// The grid's redraw lock for a run: taken when the grid was not locked, and
// then released with the grid redrawn.
class CRunLock
{
public:
    explicit CRunLock(IMacroGrid& grid) : m_grid(grid), m_taken(!grid.IsLockUpdate())
    {
        if (m_taken)
            m_grid.SetLockUpdate(true);
    }
    ~CRunLock()
    {
        if (m_taken)
        {
            m_grid.SetLockUpdate(false);
            m_grid.Redraw();
        }
    }
    CRunLock(const CRunLock&) = delete;
    CRunLock& operator=(const CRunLock&) = delete;

private:
    IMacroGrid& m_grid;
    bool m_taken;
};

// A failure inside the steps: thrown as the record's strict flag says.
struct StepFailure
{
};

std::unique_ptr<CAction> ReadStep(kx::CBitBucket& data, MacroActionTypeId id, bool required,
                                  const CActionTypeRegistry& registry, const CSerializationContext& context)
{
    const CActionType* kind = registry.Find(id);
    std::unique_ptr<CAction> step = kind ? kind->ReadAction(data, context) : nullptr;
    if (!step && required)
        throw StepFailure();
    return step;
}
}

CMacro::CMacro(const CMacro& other)
{
    m_steps.reserve(other.m_steps.size());
    for (const auto& step : other.m_steps)
        m_steps.push_back(step->Clone());
}

CMacro::~CMacro() = default;

CMacro::CMacro(kx::CBitBucket& bucket, const CActionTypeRegistry& registry, const CSerializationContext& context)
{
    uint32_t version = 1;
    if (context.HasClassTags())
    {
        std::vector<uint8_t> tag;
        if (!bucket.ReadBlob(tag) || tag.size() != std::strlen(kClassTag) ||
            !std::equal(tag.begin(), tag.end(), kClassTag) || !bucket.ReadUInt32(version) || version == 0)
            throw XBadBucket();
    }
    bool strict = true;
    try
    {
        if (version >= 2 && !bucket.ReadBool(strict))
            throw StepFailure();
        uint32_t count = 0;
        if (!bucket.ReadUInt32(count))
            throw StepFailure();
        // Every step takes at least four bytes, so the count read cannot
        // make this loop run past the bucket's end.
        for (uint32_t i = 0; i < count; ++i)
        {
            int32_t id = 0;
            std::unique_ptr<CAction> step;
            if (version == 1)
            {
                if (!bucket.ReadInt32(id))
                    throw StepFailure();
                step = ReadStep(bucket, id, true, registry, context);
            }
            else
            {
                kx::CBitBucket data(bucket.GetCodec().GetReadEncoding());
                bool required = true;
                if (!bucket.ReadBucket(data) || !data.ReadInt32(id) || !data.ReadBool(required))
                    throw StepFailure();
                step = ReadStep(data, id, required, registry, context);
            }
            if (step)
                m_steps.push_back(std::move(step));
        }
    }
    catch (const StepFailure&)
    {
        m_steps.clear();
        if (strict)
            throw XBadBucket();
        throw XBadMacro();
    }
}

bool CMacro::Write(kx::CBitBucket& bucket, const CSerializationContext& context) const
{
    const std::vector<uint8_t> tag(kClassTag, kClassTag + std::strlen(kClassTag));
    if (!bucket.WriteBlob(tag) || !bucket.WriteUInt32(kVersion) || !bucket.WriteBool(true) ||
        !bucket.WriteUInt32(static_cast<uint32_t>(m_steps.size())))
        return false;
    for (const auto& step : m_steps)
    {
        kx::CBitBucket data(bucket.GetCodec().GetWriteEncoding());
        if (!data.WriteInt32(step->GetTypeId()) || !data.WriteBool(true) || !step->Write(data, context) ||
            !bucket.WriteSizedBytes(data))
            return false;
    }
    return true;
}

void CMacro::Run(IMacroGrid* grid, int32_t column, int32_t row)
{
    if (!grid)
        return;
    {
        CRunLock lock(*grid);
        for (const auto& step : m_steps)
            step->Execute(*grid, column, row);
    }
    grid->Redraw();
}

void CMacro::NotifyGridEvent(IMacroGrid& grid, int32_t column, int32_t row, MacroGridEvent event)
{
    for (const auto& step : m_steps)
        step->OnGridEvent(grid, column, row, event);
}

ptrdiff_t CMacro::IndexOf(const CAction& step) const
{
    for (size_t i = 0; i < m_steps.size(); ++i)
        if (m_steps[i].get() == &step)
            return static_cast<ptrdiff_t>(i);
    return -1;
}

void CMacro::InsertStep(size_t position, std::unique_ptr<CAction> step)
{
    position = std::min(position, m_steps.size());
    m_steps.insert(m_steps.begin() + static_cast<ptrdiff_t>(position), std::move(step));
}

void CMacro::RemoveStep(size_t index)
{
    if (index < m_steps.size())
        m_steps.erase(m_steps.begin() + static_cast<ptrdiff_t>(index));
}

void CMacro::MoveStep(size_t from, size_t before)
{
    if (from >= m_steps.size())
        return;
    before = std::min(before, m_steps.size());
    std::unique_ptr<CAction> step = std::move(m_steps[from]);
    m_steps.erase(m_steps.begin() + static_cast<ptrdiff_t>(from));
    if (before > from)
        --before;
    m_steps.insert(m_steps.begin() + static_cast<ptrdiff_t>(before), std::move(step));
}
}
