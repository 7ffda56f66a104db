#pragma once
// The additional servers of an account: a sorted list of unique server
// names, given and answered as one text of names each followed by a space.

#include <cstdint>
#include <set>
#include <string>

#include "platform/gui/Dialog.h"

class CAddServersDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 156;
    static constexpr int kNewServerId = 1157;
    static constexpr int kAddId = 1110;
    static constexpr int kRemoveId = 1006;
    static constexpr int kListId = 1179;

    explicit CAddServersDlg(const std::wstring& servers, QWidget* parent = nullptr);

    const std::wstring& GetResult() const { return m_result; }
    const std::set<std::wstring>& GetServers() const { return m_servers; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void Add();
    void Remove();
    void UpdateButtons();
    void FillList();

    std::set<std::wstring> m_servers;
    std::wstring m_result;
};
