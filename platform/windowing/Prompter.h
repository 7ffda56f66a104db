#pragma once
// Every message box of the program goes through one prompter: the program's
// prompter shows a real box on the window thread, the tests install one that
// answers by itself. Code on every layer asks through MessageBox below, so it
// needs no window system of its own.

#include <cstdint>
#include <string>

namespace platform
{
// Buttons (the low four bits of the flags).
inline constexpr uint32_t MB_OK = 0x0;
inline constexpr uint32_t MB_OKCANCEL = 0x1;
inline constexpr uint32_t MB_ABORTRETRYIGNORE = 0x2;
inline constexpr uint32_t MB_YESNOCANCEL = 0x3;
inline constexpr uint32_t MB_YESNO = 0x4;
inline constexpr uint32_t MB_RETRYCANCEL = 0x5;
inline constexpr uint32_t MB_TYPEMASK = 0xF;
// Icons.
inline constexpr uint32_t MB_ICONERROR = 0x10;
inline constexpr uint32_t MB_ICONQUESTION = 0x20;
inline constexpr uint32_t MB_ICONWARNING = 0x30;
inline constexpr uint32_t MB_ICONINFORMATION = 0x40;
inline constexpr uint32_t MB_ICONMASK = 0xF0;
// Default button: the second or third instead of the first.
inline constexpr uint32_t MB_DEFBUTTON2 = 0x100;
inline constexpr uint32_t MB_DEFBUTTON3 = 0x200;
inline constexpr uint32_t MB_DEFMASK = 0xF00;
// Modality and placement.
inline constexpr uint32_t MB_TASKMODAL = 0x2000;
inline constexpr uint32_t MB_TOPMOST = 0x40000;

// Answers: the button that closed the box; 0 when no box could be shown.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// One message box as it was asked for.
struct MessageBoxRequest
{
    std::wstring text;
    std::wstring caption;
    uint32_t flags = MB_OK;
    // The window the box belongs to (a window of the GUI layer), or null.
    void* owner = nullptr;
};

class IPrompter
{
public:
    virtual ~IPrompter() = default;
    // Shows the box until the user answers; answers the button (IDOK...) or 0.
    virtual int Prompt(const MessageBoxRequest& request) = 0;
};

// The process-wide prompter; null until the program or a test installs one.
// Installing returns the one installed before.
IPrompter* SetPrompter(IPrompter* prompter);
IPrompter* GetPrompter();

// Asks the installed prompter. Without one the box cannot be shown: its
// caption and text go to the standard error and the answer is 0.
int MessageBox(const std::wstring& text, const std::wstring& caption, uint32_t flags = MB_OK,
               void* owner = nullptr);

// The buttons of a flag set, in their order on the box (IDOK, IDCANCEL...).
// An unknown button code counts as MB_OK.
int ButtonsOf(uint32_t flags, int (&buttons)[3]);
// The answer of the default button of a flag set.
int DefaultAnswerOf(uint32_t flags);
}
