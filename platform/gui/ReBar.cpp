#include "platform/gui/ReBar.h"

#include <QHBoxLayout>

#include <algorithm>

namespace gui
{
namespace
{
constexpr size_t kFields = REBARBANDINFOW::kSize / 4;

std::array<uint32_t*, kFields> Fields(REBARBANDINFOW& r)
{
    return {&r.cbSize, &r.fMask,      &r.fStyle,     &r.clrFore,    &r.clrBack,
            &r.lpText, &r.cch,        reinterpret_cast<uint32_t*>(&r.iImage), &r.hwndChild, &r.cxMinChild,
            &r.cyMinChild, &r.cx,     &r.hbmBack,    &r.wID,        &r.cyChild,
            &r.cyMaxChild, &r.cyIntegral, &r.cxIdeal, &r.lParam,   &r.cxHeader};
}
}

std::array<uint8_t, REBARBANDINFOW::kSize> REBARBANDINFOW::ToBytes() const
{
    std::array<uint8_t, kSize> bytes{};
    REBARBANDINFOW copy = *this;
    const auto fields = Fields(copy);
    for (size_t i = 0; i < kFields; ++i)
        for (size_t b = 0; b < 4; ++b)
            bytes[i * 4 + b] = static_cast<uint8_t>(*fields[i] >> (8 * b));
    return bytes;
}

bool REBARBANDINFOW::FromBytes(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() != kSize)
        return false;
    const auto fields = Fields(*this);
    for (size_t i = 0; i < kFields; ++i)
    {
        uint32_t value = 0;
        for (size_t b = 0; b < 4; ++b)
            value |= static_cast<uint32_t>(bytes[i * 4 + b]) << (8 * b);
        *fields[i] = value;
    }
    return true;
}

namespace
{
// The bands' row: a band is never narrower than its child's minimum; when the
// rebar is narrower than all of them, the row runs past its right edge and is
// cut off there instead of squeezing the bands further.
class CBandRow : public QHBoxLayout
{
public:
    explicit CBandRow(QWidget* parent) : QHBoxLayout(parent) { setSizeConstraint(QLayout::SetNoConstraint); }
    void setGeometry(const QRect& rect) override
    {
        QHBoxLayout::setGeometry(QRect(rect.topLeft(), QSize(std::max(rect.width(), minimumSize().width()), rect.height())));
    }
};
}

CReBar::CReBar(QWidget* parent) : QWidget(parent), m_layout(new CBandRow(this))
{
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(4);
    m_layout->addStretch(1);
}

bool CReBar::InsertBand(int index, const REBARBANDINFOW& info, QWidget* child)
{
    if (!child)
        return false;
    CBand band{info, child};
    const QSize hint = child->sizeHint();
    if (!(info.fMask & RBBIM_CHILDSIZE))
    {
        band.info.cxMinChild = static_cast<uint32_t>(hint.width());
        band.info.cyMinChild = static_cast<uint32_t>(hint.height());
    }
    if (!(info.fMask & RBBIM_SIZE))
        band.info.cx = static_cast<uint32_t>(hint.width());
    if (!(info.fMask & RBBIM_STYLE))
        band.info.fStyle = 0;
    child->setParent(this);
    if (index < 0 || index > GetBandCount())
        index = GetBandCount();
    m_bands.insert(m_bands.begin() + index, band);
    Relayout();
    if (band.info.fStyle & RBBS_HIDDEN)
        child->hide();
    else
        child->show();
    return true;
}

bool CReBar::DeleteBand(int index)
{
    if (index < 0 || index >= GetBandCount())
        return false;
    if (QWidget* child = m_bands[index].child)
    {
        m_layout->removeWidget(child);
        child->hide();
    }
    m_bands.erase(m_bands.begin() + index);
    Relayout();
    return true;
}

bool CReBar::ShowBand(int index, bool show)
{
    if (index < 0 || index >= GetBandCount())
        return false;
    auto& band = m_bands[index];
    band.info.fStyle = show ? (band.info.fStyle & ~RBBS_HIDDEN) : (band.info.fStyle | RBBS_HIDDEN);
    if (band.child)
        band.child->setVisible(show);
    return true;
}

bool CReBar::GetBandInfo(int index, REBARBANDINFOW& info) const
{
    if (index < 0 || index >= GetBandCount())
        return false;
    const REBARBANDINFOW& band = m_bands[index].info;
    if (info.fMask & RBBIM_STYLE)
        info.fStyle = band.fStyle;
    if (info.fMask & RBBIM_IMAGE)
        info.iImage = band.iImage;
    if (info.fMask & RBBIM_CHILD)
        info.hwndChild = 0;
    if (info.fMask & RBBIM_CHILDSIZE)
    {
        info.cxMinChild = band.cxMinChild;
        info.cyMinChild = band.cyMinChild;
        info.cyChild = band.cyChild;
        info.cyMaxChild = band.cyMaxChild;
        info.cyIntegral = band.cyIntegral;
    }
    if (info.fMask & RBBIM_SIZE)
        info.cx = band.cx;
    if (info.fMask & RBBIM_IDEALSIZE)
        info.cxIdeal = band.cxIdeal;
    if (info.fMask & RBBIM_HEADERSIZE)
        info.cxHeader = band.cxHeader;
    return true;
}

QSize CReBar::minimumSizeHint() const { return QSize(0, QWidget::minimumSizeHint().height()); }

QWidget* CReBar::GetBandChild(int index) const
{
    return index >= 0 && index < GetBandCount() ? m_bands[index].child.data() : nullptr;
}

void CReBar::Relayout()
{
    while (m_layout->count() > 0)
        delete m_layout->takeAt(0);
    for (const CBand& band : m_bands)
        if (band.child)
            m_layout->addWidget(band.child);
    m_layout->addStretch(1);
}
}
