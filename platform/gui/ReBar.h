#pragma once
// The rebar: a strip at the top of a frame holding bands side by side, each
// band one child window (a toolbar) with its style, sizes and a hidden flag.
// Band records keep the platform's 80-byte layout so a frame can store its
// band layout and bring it back.

#include <array>
#include <cstdint>
#include <vector>

#include <QPointer>
#include <QWidget>

class QHBoxLayout;

namespace gui
{
// Band style bits.
inline constexpr uint32_t RBBS_FIXEDSIZE = 0x2;
inline constexpr uint32_t RBBS_HIDDEN = 0x8;
inline constexpr uint32_t RBBS_FIXEDBMP = 0x20;
inline constexpr uint32_t RBBS_GRIPPERALWAYS = 0x80;
// Which fields of a band record are meant.
inline constexpr uint32_t RBBIM_STYLE = 0x1;
inline constexpr uint32_t RBBIM_IMAGE = 0x8;
inline constexpr uint32_t RBBIM_CHILD = 0x10;
inline constexpr uint32_t RBBIM_CHILDSIZE = 0x20;
inline constexpr uint32_t RBBIM_SIZE = 0x40;
inline constexpr uint32_t RBBIM_IDEALSIZE = 0x200;
inline constexpr uint32_t RBBIM_HEADERSIZE = 0x800;

// A band record as the platform lays it out (32-bit fields, handles and
// pointers among them; those are kept as stored and never used).
struct REBARBANDINFOW
{
    uint32_t cbSize = 80;
    uint32_t fMask = 0;
    uint32_t fStyle = 0;
    uint32_t clrFore = 0;
    uint32_t clrBack = 0;
    uint32_t lpText = 0;
    uint32_t cch = 0;
    int32_t iImage = 0;
    uint32_t hwndChild = 0;
    uint32_t cxMinChild = 0;
    uint32_t cyMinChild = 0;
    uint32_t cx = 0;
    uint32_t hbmBack = 0;
    uint32_t wID = 0;
    uint32_t cyChild = 0;
    uint32_t cyMaxChild = 0;
    uint32_t cyIntegral = 0;
    uint32_t cxIdeal = 0;
    uint32_t lParam = 0;
    uint32_t cxHeader = 0;

    static constexpr size_t kSize = 80;
    // Little-endian bytes, and back; false unless exactly kSize bytes.
    std::array<uint8_t, kSize> ToBytes() const;
    bool FromBytes(const std::vector<uint8_t>& bytes);
};

class CReBar : public QWidget
{
public:
    explicit CReBar(QWidget* parent = nullptr);

    // Inserts a band at index (-1: at the end) with the child the record
    // names by the caller's pointer; false without a child.
    bool InsertBand(int index, const REBARBANDINFOW& info, QWidget* child);
    bool DeleteBand(int index);
    int GetBandCount() const { return static_cast<int>(m_bands.size()); }
    // Shows or hides a band with its child; a band's child may also be
    // hidden on its own.
    bool ShowBand(int index, bool show);
    // Fills the fields the record's mask asks for; false for no such band.
    bool GetBandInfo(int index, REBARBANDINFOW& info) const;
    QWidget* GetBandChild(int index) const;
    // As narrow as its container wants: bands that do not fit are cut off at
    // the right edge rather than making the frame wider.
    QSize minimumSizeHint() const override;

private:
    struct CBand
    {
        REBARBANDINFOW info;
        QPointer<QWidget> child;
    };
    void Relayout();

    std::vector<CBand> m_bands;
    QHBoxLayout* m_layout;
};
}
