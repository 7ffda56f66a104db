// Text of any content pasted into and typed into the number edits: the bytes,
// taken as UTF-8, replace all text of a decimal, an integer and a treasury
// edit, and then go in key by key at varying caret places. The edits must
// keep a value within their range and a text they accept, never crash; the
// decimal edit's value is always what its text reads as (0 for a text that
// reads as no number).
#include "Check.h"
#include "foundation/StringConversions.h"
#include "tests/support/FakeEditControl.h"
#include "ui/edits/DoubleEdit.h"
#include "ui/edits/IntEdit.h"
#include "ui/edits/TreasuryEdit.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{
using fuzzsupport::Check;

// Pastes the text, then types it key by key, moving the caret by each key's
// value before it goes in.
void PasteAndType(testsupport::FakeEditControl& control, const std::wstring& text, const auto& check)
{
    control.SetSel(0, -1);
    control.ReplaceSel(text);
    check();
    for (const wchar_t key : text)
    {
        const int length = static_cast<int>(control.GetText().size());
        const int caret = length == 0 ? 0 : static_cast<int>(static_cast<unsigned>(key) % (length + 1));
        control.SetSel(caret, key % 3 == 0 ? -1 : caret);
        control.Type(key);
        check();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 128)
        return 0;
    const std::wstring text = FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    // The value a decimal edit's text stands for.
    const auto valueOf = [](const CDoubleEdit& edit, const std::wstring& shown) {
        double value = 0;
        return edit.GetLocale().ParseDouble(shown, value) ? value : 0.0;
    };

    {
        testsupport::FakeEditControl control;
        CDoubleEdit edit(0, 0, 3, -1000, 1000);
        edit.SetMultiplierKeys(true);
        edit.Attach(control);
        control.onChar = [&](wchar_t key) {
            edit.OnChar(key, 1 + key % 3);
            return true;
        };
        control.onChange = [&] { edit.OnChange(); };
        PasteAndType(control, text, [&] {
            Check(edit.IsInRange(edit.GetValue()));
            Check(edit.IsValidText(control.GetText()));
            Check(edit.GetValue() == valueOf(edit, control.GetText()));
        });
        edit.ToggleSign();
        Check(edit.GetValue() == valueOf(edit, control.GetText()));
        edit.Increment(text);
        Check(edit.IsInRange(edit.GetValue()));
        Check(edit.GetValue() == valueOf(edit, control.GetText()));
    }
    {
        testsupport::FakeEditControl control;
        CIntEdit edit(0, -50, 50);
        edit.Attach(control);
        control.onChar = [&](wchar_t key) { return edit.OnChar(key); };
        control.onChange = [&] { edit.OnChange(); };
        PasteAndType(control, text,
                     [&] { Check(edit.GetValue() == 0 || (edit.GetValue() >= -50 && edit.GetValue() <= 50)); });
        edit.CommitText();
        Check(edit.GetValue() >= -50 && edit.GetValue() <= 50);
    }
    {
        testsupport::FakeEditControl control;
        CTreasuryEdit edit(-100, 100);
        edit.Attach(control);
        control.onUpdate = [&] { edit.OnUpdate(); };
        control.onKeyUp = [&] { edit.OnKeyUp(); };
        PasteAndType(control, text, [&] {
            Check(edit.IsInRange(edit.GetValue()));
            Check(edit.IsValidText(control.GetText()));
        });
        edit.Increment(text);
        Check(edit.IsValidText(control.GetText()));
    }
    return 0;
}
