#pragma once
// A workbook's pictures: each registered under a numeric id, drawn from a
// counter that only grows (so an id is never given twice in a workbook's
// life), and under a unique name (case-sensitive). The registry hands
// pictures out as shared references; a picture is in use while anything but
// the registry holds one, and a picture in use cannot be removed. The empty
// picture (id -1, "Empty") stands for "no image" and is never listed or
// stored.
//
// A workbook's decoded images together take at most kMaxTotalDecodedBytes: a
// picture loaded or added beyond that has no image.
//
// Stored form (in the workbook body, before the sheets): the tag "ZenPixReg"
// and version 1, the next id, the picture count, then each picture in
// ascending id order.
//
// Window thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "app/shell/WorkbookServices.h"
#include "grid/views/ZentryPicture.h"

class CKXListCtrl;

class CZentryPictureReg : public IPictureRegistry
{
public:
    using PicturePtr = std::shared_ptr<CZentryPicture>;

    static constexpr const char* kClassTag = "ZenPixReg";
    static constexpr uint32_t kVersion = 1;
    static constexpr int32_t kEmptyId = -1;
    static constexpr const wchar_t* kEmptyName = L"Empty";
    // The most bytes the decoded images of the registered pictures take.
    static constexpr uint64_t kMaxTotalDecodedBytes = 2 * CPicture::kMaxDecodedBytes;

    CZentryPictureReg();

    // The empty picture for -1; null for an unknown id.
    PicturePtr Lookup(int32_t id) const;
    // The empty picture for "Empty"; null for an unknown name.
    PicturePtr FindByName(const std::wstring& name) const;
    bool ContainsName(const std::wstring& name) const { return m_idsByName.count(name) != 0; }
    // A new picture without an image under the next id; null when the name
    // is taken or no id is left.
    PicturePtr Create(const std::wstring& name, int frameCount);
    // Create, then the image file; null when the name is taken or the file
    // does not load, or its image would not fit the budget (the id drawn for
    // it is not given back).
    PicturePtr AddFromFile(const std::wstring& name, const std::wstring& path, int frameCount);
    // What the decoded images of the registered pictures leave of
    // kMaxTotalDecodedBytes.
    uint64_t GetDecodeBudget() const noexcept;
    // False for an unknown id or a picture in use.
    bool Remove(int32_t id);
    // False for an unknown id or a name any picture has (its own included).
    bool Rename(int32_t id, const std::wstring& name);
    // Whether anything besides the registry holds the picture.
    static bool IsInUse(const PicturePtr& picture) { return picture && picture.use_count() > 1; }

    // One row per picture in id order (item data: the id), reusing the rows
    // there are, with the columns "In use", "Size", "Image Count" and
    // "Picture Name" (made when missing).
    void FillListControl(CKXListCtrl& list) const;

    void Serialize(platform::Archive& archive, CSerializationContext& context) override;

    const std::map<int32_t, PicturePtr>& GetPictures() const noexcept { return m_pictures; }
    int32_t GetNextId() const noexcept { return m_nextId; }
    const PicturePtr& GetEmptyPicture() const noexcept { return m_empty; }

private:
    PicturePtr m_empty;
    std::map<int32_t, PicturePtr> m_pictures;
    std::map<std::wstring, int32_t> m_idsByName;
    int32_t m_nextId = 1;
};

// The text of the "Size" column: KiB rounded up, then " KB".
std::wstring PictureSizeText(size_t byteCount);
