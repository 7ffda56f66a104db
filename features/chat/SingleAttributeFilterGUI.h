#pragma once
// The editor of a single-attribute filter (nested dialog 256): the attribute
// name and the value, each typed or chosen among those the window's messages
// carry, the match kind, and a button that clears the attribute. Only the
// attribute and the value are stored; the kind starts as Equals.
//
// The names and values offered are those of the messages the window holds:
// each is counted by the messages that carry it and goes when the last of
// them is pruned, so a flood of distinct messages grows nothing beyond the
// window's message limit.

#include "features/chat/ChatFilterGUI.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QComboBox;

namespace nsChat
{
class CSingleAttributeFilter;

class CSingleAttributeFilterGUI : public CChatFilterGUI
{
public:
    static constexpr uint32_t kTemplateId = 256;
    static constexpr int kAttributeId = 1784;
    static constexpr int kValueId = 1789;
    static constexpr int kKindId = 1869;
    static constexpr int kClearId = 1797;

    explicit CSingleAttributeFilterGUI(CSingleAttributeFilter& filter);

    std::wstring GetPersistName() const override { return L"SingleAttributeFilter"; }
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;
    void AddMessageAttributes(const CChatMessage& message) override;
    void RemoveMessageAttributes(const CChatMessage& message) override;
    void ForgetMessageAttributes() override;

    // The user's actions, as the controls report them.
    void OnAttributeText(const std::wstring& text);
    void OnValueText(const std::wstring& text);
    void OnKindChosen();
    void OnClear();

    // The names in the order first seen, and a name's values likewise.
    const std::vector<std::wstring>& GetKnownNames() const noexcept { return m_names; }
    const std::vector<std::wstring>* GetKnownValues(const std::wstring& name) const;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    struct CKnownAttribute
    {
        // Held messages that carry the attribute.
        size_t messages = 0;
        std::vector<std::wstring> values;
        // Held messages by value.
        std::unordered_map<std::wstring, size_t> counts;
    };

    QComboBox* Combo(int id) const;
    void FillValues();
    // Changes a combo box's list without the change counting as the user's.
    void AddListEntry(int id, const std::wstring& text);
    void RemoveListEntry(int id, const std::wstring& text);
    // The names no held message carries any more leave the known names and
    // the attribute list.
    void RemoveNames(const std::unordered_set<std::wstring>& gone);
    // Runs an edit of a combo box's list that keeps what its edit shows and
    // does not count as the user's.
    void EditList(QComboBox& combo, const std::function<void(QComboBox&)>& edit);
    // Puts the texts in a combo box's list in place of its entries, keeping
    // what its edit shows.
    void ReplaceListEntries(int id, const std::vector<std::wstring>& texts);

    // Runs of gone names cut out of the attribute list one by one; beyond
    // them the list is filled again.
    static constexpr size_t kMostRunsCut = 4;

    CSingleAttributeFilter& m_filter;
    std::vector<std::wstring> m_names;
    std::map<std::wstring, CKnownAttribute> m_known;
    bool m_filling = false;
};
}
