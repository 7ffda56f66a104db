#include "grid/views/ZentryPictureReg.h"

#include "app/shell/WorkbookArchive.h"
#include "platform/framework/Archive.h"
#include "ui/lists/KXListCtrl.h"

#include <algorithm>
#include <cstdint>

std::wstring PictureSizeText(size_t byteCount)
{
    const size_t kib = byteCount / 1024 + (byteCount % 1024 != 0 ? 1 : 0);
    return std::to_wstring(kib) + L" KB";
}

CZentryPictureReg::CZentryPictureReg() : m_empty(std::make_shared<CZentryPicture>(kEmptyId, kEmptyName, 1)) {}

CZentryPictureReg::PicturePtr CZentryPictureReg::Lookup(int32_t id) const
{
    if (id == kEmptyId)
        return m_empty;
    const auto found = m_pictures.find(id);
    return found == m_pictures.end() ? nullptr : found->second;
}

CZentryPictureReg::PicturePtr CZentryPictureReg::FindByName(const std::wstring& name) const
{
    if (name == kEmptyName)
        return m_empty;
    const auto found = m_idsByName.find(name);
    return found == m_idsByName.end() ? nullptr : Lookup(found->second);
}

CZentryPictureReg::PicturePtr CZentryPictureReg::Create(const std::wstring& name, int frameCount)
{
    if (ContainsName(name) || m_nextId == INT32_MAX)
        return nullptr;
    auto picture = std::make_shared<CZentryPicture>(m_nextId++, name, frameCount);
    m_pictures.emplace(picture->GetId(), picture);
    m_idsByName.emplace(name, picture->GetId());
    return picture;
}

CZentryPictureReg::PicturePtr CZentryPictureReg::AddFromFile(const std::wstring& name, const std::wstring& path,
                                                             int frameCount)
{
    PicturePtr picture = Create(name, frameCount);
    if (!picture)
        return nullptr;
    picture->SetDecodeLimit(GetDecodeBudget());
    if (!picture->LoadFromPath(path))
    {
        const int32_t id = picture->GetId();
        picture.reset();
        Remove(id);
        return nullptr;
    }
    return picture;
}

uint64_t CZentryPictureReg::GetDecodeBudget() const noexcept
{
    uint64_t used = 0;
    for (const auto& entry : m_pictures)
        used += entry.second->GetDecodedBytes();
    return used >= kMaxTotalDecodedBytes ? 0 : kMaxTotalDecodedBytes - used;
}

bool CZentryPictureReg::Remove(int32_t id)
{
    const auto found = m_pictures.find(id);
    if (found == m_pictures.end() || IsInUse(found->second))
        return false;
    m_idsByName.erase(found->second->GetName());
    m_pictures.erase(found);
    return true;
}

bool CZentryPictureReg::Rename(int32_t id, const std::wstring& name)
{
    const auto found = m_pictures.find(id);
    if (found == m_pictures.end() || ContainsName(name))
        return false;
    m_idsByName.erase(found->second->GetName());
    m_idsByName.emplace(name, id);
    found->second->SetName(name);
    return true;
}

void CZentryPictureReg::FillListControl(CKXListCtrl& list) const
{
    struct Column
    {
        const wchar_t* heading;
        int format;
        int width;
    };
    static constexpr Column kColumns[] = {
        {L"In use", 14, 50}, {L"Size", 9, 50}, {L"Image Count", 8, 50}, {L"Picture Name", 8, 500}};
    for (const Column& column : kColumns)
        if (list.FindColumn(column.heading) < 0)
            list.AddColumn(column.heading, column.format, column.width);
    int row = 0;
    for (const auto& [id, picture] : m_pictures)
    {
        const std::wstring texts[] = {IsInUse(picture) ? L"Yes" : L"No", PictureSizeText(picture->GetBytes().size()),
                                      std::to_wstring(picture->GetFrameCount()), picture->GetName()};
        if (row >= list.GetItemCount())
            list.InsertItem(gui::LVIF_TEXT | gui::LVIF_PARAM, row, L"", 0, 0, -1, id);
        else
            list.SetItemData(row, id);
        for (size_t c = 0; c < std::size(kColumns); ++c)
            list.SetItemInColumn(row, gui::LVIF_TEXT, texts[c], -1, 0, 0, 0, kColumns[c].heading,
                                 kColumns[c].format, kColumns[c].width);
        ++row;
    }
    for (int last = list.GetItemCount() - 1; last >= row; --last)
        list.DeleteItem(last);
}

void CZentryPictureReg::Serialize(platform::Archive& archive, CSerializationContext& context)
{
    const uint32_t version = ReadWriteClassTag(archive, kClassTag, kVersion);
    if (archive.IsStoring())
    {
        archive << m_nextId << static_cast<uint32_t>(m_pictures.size());
        for (const auto& entry : m_pictures)
            entry.second->Serialize(archive, context);
        return;
    }
    if (version != kVersion)
        ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
    int32_t nextId = 0;
    uint32_t count = 0;
    archive >> nextId >> count;
    // Every stored picture takes more than a byte.
    CheckArchiveCount(archive, count, UINT32_MAX);
    std::map<int32_t, PicturePtr> pictures;
    std::map<std::wstring, int32_t> idsByName;
    // The pictures share one decoding budget; those beyond it load without
    // an image, as pictures whose bytes do not decode.
    uint64_t budget = kMaxTotalDecodedBytes;
    for (uint32_t i = 0; i < count; ++i)
    {
        auto picture = std::make_shared<CZentryPicture>();
        picture->SetDecodeLimit(budget);
        picture->Serialize(archive, context);
        budget -= std::min(budget, picture->GetDecodedBytes());
        // A second picture of an id or a name would leave the two maps apart;
        // the largest id would leave no id to give next.
        if (picture->GetId() == kEmptyId || picture->GetId() == INT32_MAX ||
            !pictures.emplace(picture->GetId(), picture).second ||
            !idsByName.emplace(picture->GetName(), picture->GetId()).second)
            ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
    }
    // Ids are never given twice, even when the stored counter lags behind,
    // and they start at 1 (the empty picture's -1 is never given).
    nextId = std::max(nextId, 1);
    if (!pictures.empty() && pictures.rbegin()->first >= nextId)
        nextId = pictures.rbegin()->first + 1;
    m_nextId = nextId;
    m_pictures = std::move(pictures);
    m_idsByName = std::move(idsByName);
}
