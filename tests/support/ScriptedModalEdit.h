#pragma once
// The modal edit dialog of the tests: installed while it lives, it answers
// every run with the queued entries, as a user who types one entry after
// another and presses OK. An entry the run's check refuses is recorded with
// the check's message (the dialog would show it and stay open) and the next
// entry is tried; a run with no entries left is cancelled.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "settings/ModalEditValidityCheck.h"

namespace testsupport
{
class ScriptedModalEdit
{
public:
    ScriptedModalEdit()
    {
        m_previous = SetModalEditRunner([this](const ModalEditRequest& request, std::wstring& text) {
            requests.push_back(request);
            while (!entries.empty())
            {
                std::optional<std::wstring> entry = entries.front();
                entries.pop_front();
                if (!entry)
                    return false; // Cancel
                std::wstring message;
                if (request.check && !request.check->IsValid(*entry, message))
                {
                    refusals.push_back(message);
                    continue;
                }
                text = *entry;
                return true;
            }
            return false;
        });
    }
    ~ScriptedModalEdit() { SetModalEditRunner(std::move(m_previous)); }
    ScriptedModalEdit(const ScriptedModalEdit&) = delete;
    ScriptedModalEdit& operator=(const ScriptedModalEdit&) = delete;

    // Texts typed in turn; an empty optional presses Cancel.
    std::deque<std::optional<std::wstring>> entries;
    std::vector<ModalEditRequest> requests;
    std::vector<std::wstring> refusals;

private:
    ModalEditRunner m_previous;
};
}
