#pragma once
// The picture object: a grid object of one cell that shows a picture of the
// workbook's registry, placed and scaled by its formatters, and may carry a
// macro that runs when the picture is clicked in trading mode and hears of
// the object's life events. The object marks its cell with the picture
// control, which draws it.
//
// Stored record (in the sheet's "Objects" record): tagged archives
// "CGridDispPicture" with version 100 to 102; the grid object's base
// record; untagged archives then a version of 100 or 101; the picture id
// (0 when no picture is held); from version 101 the macro's name; then the
// formatters.

#include <cstdint>
#include <memory>
#include <string>

#include "grid/objects/GridDispObj.h"
#include "grid/views/PictureFormatter.h"
#include "grid/views/PictureMacro.h"
#include "grid/views/ZentryPicture.h"

class CZentryPictureReg;

class CGridDispPicture : public CGridDispObj
{
public:
    using PicturePtr = std::shared_ptr<CZentryPicture>;

    static constexpr const char* kClassTag = "CGridDispPicture";
    static constexpr uint32_t kVersion = 102;
    static constexpr uint32_t kPictureControl = 31091;
    static constexpr uint32_t kEditControl = 52512;
    static constexpr const wchar_t* kName = L"Picture Object";

    // Empty, to be read.
    CGridDispPicture(CZentryPictureReg* registry, IPictureMacroCollection* macros);
    // Placed at the cell for the picture, which ApplyBaseStyle takes; it is
    // fitted keeping its proportions and centred both ways.
    CGridDispPicture(CZentryPictureReg* registry, IPictureMacroCollection* macros, gridmodel::CGXGridCore* grid,
                     ROWCOL row, ROWCOL col, const PicturePtr& picture);
    CGridDispPicture(const CGridDispPicture& other) = default;

    ROWCOL GetRowCount() const override { return 1; }
    ROWCOL GetColCount() const override { return 1; }
    uint32_t GetTypeId() const override { return kGridDispPictureId; }
    std::unique_ptr<CGridDispObj> Clone() const override { return std::make_unique<CGridDispPicture>(*this); }
    bool Serialize(IAccountRelocator& relocator, IFilterManager* filters, platform::Archive& archive,
                   const CSerializationContext& context) override;
    void GetName(std::wstring& name) const override { name = kName; }
    // The properties dialog on a copy; the edited copy, or null.
    CGridDispObj* EditProperties(void* parent) override;
    void ClearFormatting() override;
    void ApplyBaseStyle(bool live) override;
    void Erase() override;
    void OnPlaced() override { SendEvent(PictureMacroEvent::placed); }
    void OnRemoved() override { SendEvent(PictureMacroEvent::removed); }
    virtual void Refresh() { SendEvent(PictureMacroEvent::refresh); }

    // After the properties dialog's OK: the dialog's style goes into the
    // grid's current cell (outside the headers); with growCell the cell's
    // column and row grow so the held picture's frame fits at the zoom.
    void ApplyDialogCell(const gridmodel::CGXStyle& style, bool growCell);

    std::wstring GetPictureName() const { return m_picture ? m_picture->GetName() : std::wstring(); }
    std::wstring GetMacroName() const { return m_macro ? m_macro->GetName() : std::wstring(); }
    bool SetFrame(int frame)
    {
        m_frame = frame;
        return true;
    }
    int GetFrame() const noexcept { return m_frame; }
    const PicturePtr& GetPicture() const noexcept { return m_picture; }
    PicturePtr GetPictureLink() const { return m_link.lock(); }
    CPictureFormatter& GetFormatters() noexcept { return m_formatters; }
    const CPictureFormatter& GetFormatters() const noexcept { return m_formatters; }
    const std::shared_ptr<IPictureMacro>& GetMacro() const noexcept { return m_macro; }
    void SetMacro(std::shared_ptr<IPictureMacro> macro) { m_macro = std::move(macro); }
    CZentryPictureReg* GetRegistry() const noexcept { return m_registry; }
    IPictureMacroCollection* GetMacros() const noexcept { return m_macros; }

private:
    void SendEvent(PictureMacroEvent event);

    CZentryPictureReg* m_registry;
    IPictureMacroCollection* m_macros;
    PicturePtr m_picture;
    std::weak_ptr<CZentryPicture> m_link;
    int m_frame = 0;
    CPictureFormatter m_formatters;
    std::shared_ptr<IPictureMacro> m_macro;
};
