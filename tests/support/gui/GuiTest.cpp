#include "tests/support/gui/GuiTest.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include "ZentryVersionTable.h"
#include "platform/files/ResourcePackage.h"
#include "platform/text/Text.h"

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
}

// Fontconfig keeps its parsed configuration for the life of the process and
// the leak checker cannot see all of it from the program's memory.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
