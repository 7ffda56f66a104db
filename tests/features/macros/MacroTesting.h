#pragma once
// Shared pieces of the macro tests: a grid that records what the steps do to
// it, a pop-up launcher that records its pages, the step-kind registry as the
// program fills it, the serialization contexts of workbooks, and a writer of
// hand-made record bytes.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/shell/WebPagePopupLauncher.h"
#include "features/macros/ActionTypeRegistry.h"
#include "features/macros/ExpandAll.h"
#include "features/macros/ExpandGrid.h"
#include "features/macros/HtmlPopup.h"
#include "features/macros/MacroGrid.h"
#include "features/macros/ShellExecute.h"
#include "foundation/BitBucket.h"
#include "records/SerializationContext.h"

namespace macrotest
{
// Workbook documents: class tags from version 3.
using WorkbookContext = CFixedRangeSerializationContext<1, 5, 2>;
inline WorkbookContext Tagged() { return WorkbookContext(5); }
inline WorkbookContext Untagged() { return WorkbookContext(2); }

class FakePicture : public ZqMacro::IMacroPicture
{
public:
    void SetState(bool hidden) override { state = hidden; }
    int state = -1;
};

class FakeGrid : public ZqMacro::IMacroGrid
{
public:
    FakeGrid(int32_t rows = 20, int32_t columns = 10) : rowCount(rows), columnCount(columns) {}

    int32_t GetCount(bool rows) const override { return rows ? rowCount : columnCount; }
    bool IsHidden(bool rows, int32_t index) const override { return hidden.count({rows, index}) != 0; }
    void SetHidden(bool rows, int32_t index, bool hide) override
    {
        if (hide)
            hidden.insert({rows, index});
        else
            hidden.erase({rows, index});
    }
    bool HasBaseStyle(bool rows, int32_t index) const override
    {
        for (const auto& [key, value] : attributes)
            if (std::get<0>(key) == rows && std::get<1>(key) == index)
                return true;
        return false;
    }
    bool GetUserAttribute(bool rows, int32_t index, int32_t id, int32_t& value) const override
    {
        auto found = attributes.find({rows, index, id});
        if (found == attributes.end())
            return false;
        value = found->second;
        return true;
    }
    void SetUserAttribute(bool rows, int32_t index, int32_t id, int32_t value) override
    {
        attributes[{rows, index, id}] = value;
    }
    bool GetDocumentModified() const override { return modified; }
    void SetDocumentModified(bool value) override { modified = value; }
    bool IsLockUpdate() const override { return locked; }
    void SetLockUpdate(bool value) override
    {
        locked = value;
        ++lockChanges;
    }
    void Redraw() override { ++redraws; }
    void* GetWindow() const override { return nullptr; }
    void* GetTopLevelParent() const override { return nullptr; }
    ZqMacro::IMacroPicture* FindPicture(int32_t row, int32_t column) override
    {
        auto found = pictures.find({row, column});
        return found == pictures.end() ? nullptr : found->second;
    }
    bool PostToSplitterView(uint32_t message, uintptr_t wParam) override
    {
        if (!splitterPane)
            return false;
        posted.push_back({message, wParam});
        return true;
    }

    int32_t rowCount, columnCount;
    std::set<std::pair<bool, int32_t>> hidden;
    std::map<std::tuple<bool, int32_t, int32_t>, int32_t> attributes;
    bool modified = false;
    bool locked = false;
    int lockChanges = 0;
    int redraws = 0;
    std::map<std::pair<int32_t, int32_t>, ZqMacro::IMacroPicture*> pictures;
    bool splitterPane = false;
    std::vector<std::pair<uint32_t, uintptr_t>> posted;
};

class FakeLauncher : public CWebPagePopupLauncher
{
public:
    struct Opened
    {
        std::wstring url;
        int x, y, width, height;
        bool operator==(const Opened&) const = default;
    };
    bool Launch(QWidget*, const std::wstring& url, int x, int y, int width, int height) override
    {
        launched.push_back({url, x, y, width, height});
        return answer;
    }
    std::vector<Opened> launched;
    bool answer = true;
};

// The four kinds in the order of the program's start.
inline void RegisterStepKinds(ZqMacro::CActionTypeRegistry& registry, std::shared_ptr<FakeLauncher> launcher,
                              platform::IWindowThreadLoop* loop = nullptr, std::function<bool()> allowed = {})
{
    registry.Register(std::make_unique<ZqMacroActions::CExpandGrid>());
    registry.Register(std::make_unique<ZqMacroActions::CHtmlPopup>(std::move(launcher)));
    registry.Register(std::make_unique<ZqMacroActions::CShellExecute>(loop, std::move(allowed)));
    registry.Register(std::make_unique<ZqMacroActions::CExpandAll>());
}

// Record bytes written by hand, little-endian.
class Writer
{
public:
    Writer& U8(int value)
    {
        bytes.push_back(static_cast<uint8_t>(value));
        return *this;
    }
    Writer& U32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }
    Writer& I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }
    // A byte string: count and the bytes.
    Writer& Narrow(const std::string& text)
    {
        U32(static_cast<uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    // A bucket string in UTF-16LE (ASCII text).
    Writer& Wide(const std::string& text)
    {
        U32(static_cast<uint32_t>(text.size() * 2));
        for (char ch : text)
            U8(static_cast<uint8_t>(ch)).U8(0);
        return *this;
    }
    // The other's bytes as they stand.
    Writer& Append(const Writer& other)
    {
        bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
        return *this;
    }
    // A nested bucket: count and the other's bytes.
    Writer& Nested(const Writer& other)
    {
        U32(static_cast<uint32_t>(other.bytes.size()));
        bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
        return *this;
    }
    kx::CBitBucket Bucket(int32_t encoding = kx::kStringEncodingUtf16) const
    {
        return kx::CBitBucket(bytes.data(), bytes.data() + bytes.size(), encoding);
    }
    std::vector<uint8_t> bytes;
};
}
