#include "tests/support/gui/GuiTest.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <fontconfig/fontconfig.h>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include "ZentryVersionTable.h"
#include "platform/files/ResourcePackage.h"
#include "platform/text/Text.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define ZENTRY_LEAK_CHECKED 1
#endif
#endif
#if !defined(ZENTRY_LEAK_CHECKED) && defined(__SANITIZE_ADDRESS__)
#define ZENTRY_LEAK_CHECKED 1
#endif
#ifdef ZENTRY_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace
{
// The resource package a suite makes current is dropped when the suite ends,
// so that every suite of a test program starts without one, whatever ran
// before it in the same process.
class CSuiteResourceReset : public testing::EmptyTestEventListener
{
    void OnTestSuiteEnd(const testing::TestSuite&) override { platform::SetResourcePackage(nullptr); }
};

const bool kSuiteResourceResetRegistered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new CSuiteResourceReset);
    return true;
}();
}

namespace testsupport
{
void EnsureGuiApplication()
{
    if (QApplication::instance())
        return;
    // Windows are tested offscreen, with the fonts the program maps its face
    // names to.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("FONTCONFIG_FILE", ZENTRY_SOURCE_DIR "/platform/gui/fonts.conf", 1);
    {
        // Fontconfig loses a pattern of the system's configuration files
        // while it reads them (its own leak, made once in every process).
        // The configuration is read here, with the leak checker looking
        // away, before Qt asks for it: a leak left to the suppression below
        // makes the checker start the symbolizer on the whole test program
        // at the end of every window test process (about a second of work
        // each). Only this reading is left out; what is allocated after it
        // is checked as before.
#ifdef ZENTRY_LEAK_CHECKED
        __lsan::ScopedDisabler fontconfigReadsItsConfiguration;
#endif
        FcInit();
    }
    static int argc = 1;
    static char name[] = "zentry-tests";
    static char* argv[] = {name, nullptr};
    // Lives for the rest of the test process.
    static auto* application = new QApplication(argc, argv);
    (void)application;
}

bool UseResourcePackage(const std::string& path)
{
    auto package = std::make_shared<platform::CResourcePackage>();
    std::wstring error;
    if (!package->Load(platform::FromUtf8(path), zentry_generated::kProductVersion, error))
    {
        std::fprintf(stderr, "%s\n", platform::ToUtf8(error).c_str());
        return false;
    }
    platform::SetResourcePackage(package);
    return true;
}

bool UseResourcePackageText(const char* text)
{
    auto package = std::make_shared<platform::CResourcePackage>();
    std::wstring error;
    if (!package->Parse(text, error))
    {
        std::fprintf(stderr, "%s\n", platform::ToUtf8(error).c_str());
        return false;
    }
    platform::SetResourcePackage(package);
    return true;
}

std::string GrabToPng(QWidget& window, const std::string& name)
{
    ProcessEvents();
    const QString folder = QStringLiteral(ZENTRY_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    const QString path = folder + "/" + QString::fromStdString(name) + ".png";
    return window.grab().save(path, "PNG") ? path.toStdString() : std::string();
}

void ProcessEvents()
{
    for (int i = 0; i < 3; ++i)
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void TypeInto(QComboBox& combo, const QString& text)
{
    QLineEdit* edit = combo.lineEdit();
    ASSERT_NE(edit, nullptr) << "the combo box takes no typing";
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

bool ChooseFromContextMenu(QWidget& widget, const QString& item)
{
    // A menu opens in a loop of its own or returns at once: the choice is
    // made from the loop in the first case, after the click in the second.
    struct Choice
    {
        bool done = false;
        bool chosen = false;
    };
    const auto choice = std::make_shared<Choice>();
    const auto choose = [choice, item] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (choice->done || !menu)
            return;
        choice->done = true;
        QAction* found = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == item)
                found = action;
        menu->close();
        if (found)
            found->trigger();
        choice->chosen = found != nullptr;
    };
    QTimer::singleShot(0, choose);
    const QPoint at(2, 2);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &click);
    choose();
    choice->done = true;
    return choice->chosen;
}
}

// Qt's fontconfig font engine loses the pattern it matches fallback fonts
// with (text with characters its first font lacks, as some of Qt's own
// dialogs show); that memory is fontconfig's, allocated for Qt. Matching a
// leak against this suppression needs the symbolizer, so only the processes
// that fall back pay for it.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
