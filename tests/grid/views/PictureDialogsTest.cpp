// The picture windows on screen: the management dialog adding, removing and
// editing pictures (with its messages), the properties dialog building the
// formatters, and the picture control drawing, clipping, following the
// cell's alignment and running macros on a sheet.
#include <gtest/gtest.h>

#include <fstream>

#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "grid/views/DesignModeGridWindow.h"
#include "grid/views/EditPicAttrDlg.h"
#include "app/shell/ZentryDoc.h"
#include "grid/views/GXPictureControl.h"
#include "grid/views/GridDispPicture.h"
#include "grid/views/PictureCtrl.h"
#include "grid/views/PictureManagementDlg.h"
#include "grid/views/PicturePropertiesDlg.h"
#include "grid/views/TradingGridWindow.h"
#include "grid/workbook/GridSheet.h"
#include "platform/files/File.h"
#include "platform/gui/GXGridPrinter.h"
#include "tests/grid/GridTesting.h"
#include "tests/grid/views/PictureTesting.h"
#include "tests/support/AnsweringFileDialog.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"

using namespace picturetest;

namespace
{
const QRgb kPictureBlue = qRgb(0, 0, 255);
const QRgb kPictureRed = qRgb(255, 0, 0);

void Click(gui::CDialog& dialog, int id) { qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id))->click(); }
bool Enabled(gui::CDialog& dialog, int id) { return dialog.GetDlgItem(id)->isEnabled(); }

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class PictureWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        m_logo = m_dir.Path() / "logo.gif";
        WriteFile(m_logo, BandsPng(120, 40, {kPictureRed, kPictureBlue, kPictureRed}));
    }
    std::wstring LogoPath() const { return m_logo.wstring(); }
    std::vector<std::wstring> Names(CPictureManagementDlg& dialog)
    {
        std::vector<std::wstring> names;
        const int column = dialog.GetList().FindColumn(L"Picture Name");
        for (int row = 0; row < dialog.GetList().GetItemCount(); ++row)
            names.push_back(dialog.GetList().GetItemText(row, column));
        return names;
    }

    // First: the application exists before any widget of a fixture.
    testsupport::CGuiApplication m_app;
    testsupport::TempDir m_dir;
    std::filesystem::path m_logo;
    testsupport::AnsweringPrompter m_prompter;
    testsupport::AnsweringFileDialog m_files;
    CZentryPictureReg m_registry;
};
}

TEST_F(PictureWindows, AddingTheSameFileGivesNumberedNamesAndChoosingIt)
{
    m_files.answers = {LogoPath(), LogoPath(), LogoPath(), L""};
    CPictureManagementDlg dialog(m_registry, nullptr);
    testsupport::WhenModal<CPictureManagementDlg>([&](CPictureManagementDlg& shown) {
        for (int id : {CPictureManagementDlg::kEditButton, CPictureManagementDlg::kRemoveButton, gui::IDOK})
            EXPECT_FALSE(Enabled(shown, id)) << id;
        for (int i = 0; i < 4; ++i)
            Click(shown, CPictureManagementDlg::kAddButton);
        EXPECT_EQ(Names(shown), (std::vector<std::wstring>{L"logo.gif", L"logo.gif 1", L"logo.gif 2"}));
        // The file added last is selected and previewed.
        EXPECT_EQ(shown.GetSelectedPicture()->GetName(), L"logo.gif 2");
        EXPECT_EQ(shown.GetPreview()->GetPicture(), shown.GetSelectedPicture());
        EXPECT_TRUE(Enabled(shown, gui::IDOK));
        testsupport::GrabToPng(shown, "picture_management_dialog");
        Click(shown, gui::IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), gui::IDOK);
    ASSERT_EQ(m_files.asked.size(), 4u);
    EXPECT_EQ(m_files.asked[0].filter, CPictureManagementDlg::kFilter);
    ASSERT_NE(dialog.GetChosenPicture(), nullptr);
    EXPECT_EQ(dialog.GetChosenPicture()->GetName(), L"logo.gif 2");
    EXPECT_TRUE(m_prompter.asked.empty());
}

TEST_F(PictureWindows, RemovingPicturesInUseAndTheLast)
{
    const auto used = m_registry.AddFromFile(L"used", LogoPath(), 1);
    m_registry.AddFromFile(L"free", LogoPath(), 1);
    CPictureManagementDlg dialog(m_registry, nullptr);
    testsupport::WhenModal<CPictureManagementDlg>([&](CPictureManagementDlg& shown) {
        CKXListCtrl& list = shown.GetList();
        EXPECT_EQ(list.GetItemText(0, list.FindColumn(L"In use")), L"Yes");
        shown.SelectRow(0);
        Click(shown, CPictureManagementDlg::kRemoveButton);
        ASSERT_EQ(m_prompter.asked.size(), 1u);
        EXPECT_EQ(m_prompter.asked[0].text, CPictureManagementDlg::kInUseText);
        EXPECT_EQ(list.GetItemCount(), 2);
        shown.SelectRow(1);
        Click(shown, CPictureManagementDlg::kRemoveButton);
        EXPECT_EQ(list.GetItemCount(), 1);
        EXPECT_EQ(shown.GetSelectedPicture(), used);
        Click(shown, gui::IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), gui::IDCANCEL);
    EXPECT_EQ(dialog.GetChosenPicture(), nullptr);
    EXPECT_FALSE(m_registry.ContainsName(L"free"));

    // The only picture removed: an empty list and a blank preview.
    m_registry.AddFromFile(L"only", LogoPath(), 1);
    CZentryPictureReg lone;
    lone.AddFromFile(L"only", LogoPath(), 1);
    CPictureManagementDlg second(lone, nullptr);
    testsupport::WhenModal<CPictureManagementDlg>([&](CPictureManagementDlg& shown) {
        shown.SelectRow(0);
        EXPECT_NE(shown.GetPreview()->GetPicture(), nullptr);
        Click(shown, CPictureManagementDlg::kRemoveButton);
        EXPECT_EQ(shown.GetList().GetItemCount(), 0);
        EXPECT_EQ(shown.GetPreview()->GetPicture(), nullptr);
        EXPECT_FALSE(Enabled(shown, gui::IDOK));
        Click(shown, gui::IDCANCEL);
    });
    second.DoModal();
    EXPECT_TRUE(lone.GetPictures().empty());
}

TEST_F(PictureWindows, EditingNameAndImageCount)
{
    m_registry.AddFromFile(L"first", LogoPath(), 1);
    const auto second = m_registry.AddFromFile(L"second", LogoPath(), 1);
    CPictureManagementDlg dialog(m_registry, nullptr);
    // Each edit: the name and count typed, then OK.
    const auto answerEdit = [](const QString& name, const QString& count, bool grab) {
        testsupport::WhenModal<CEditPicAttrDlg>([name, count, grab](CEditPicAttrDlg& edit) {
            qobject_cast<QLineEdit*>(edit.GetDlgItem(CEditPicAttrDlg::kNameEdit))->setText(name);
            qobject_cast<QLineEdit*>(edit.GetDlgItem(CEditPicAttrDlg::kCountEdit))->setText(count);
            if (grab)
                testsupport::GrabToPng(edit, "picture_attributes_dialog");
            Click(edit, gui::IDOK);
        });
    };
    testsupport::WhenModal<CPictureManagementDlg>([&](CPictureManagementDlg& shown) {
        shown.SelectRow(1);
        // Only the count: changed without a message.
        answerEdit("second", "3", true);
        Click(shown, CPictureManagementDlg::kEditButton);
        QTimer::singleShot(0, [&] {
            EXPECT_EQ(second->GetFrameCount(), 3);
            EXPECT_TRUE(m_prompter.asked.empty());
            // A name another picture has: the clash message, the count still set.
            shown.SelectRow(1);
            answerEdit("first", "4", false);
            Click(shown, CPictureManagementDlg::kEditButton);
            QTimer::singleShot(0, [&] {
                EXPECT_EQ(second->GetName(), L"second");
                EXPECT_EQ(second->GetFrameCount(), 4);
                ASSERT_EQ(m_prompter.asked.size(), 1u);
                EXPECT_EQ(m_prompter.asked[0].text, CPictureManagementDlg::kNameClashText);
                const int count = shown.GetList().FindColumn(L"Image Count");
                EXPECT_EQ(shown.GetList().GetItemText(1, count), L"4");
                Click(shown, gui::IDCANCEL);
            });
        });
    });
    dialog.DoModal();
}

namespace
{
// A workbook grid view of a sheet, in design or trading mode.
class CPictureSheetView : public gui::CGXGridView, public ITradingGridWindow, public IDesignModeGridWindow
{
public:
    explicit CPictureSheetView(CGridSheet& shown) : sheet(shown)
    {
        SetParam(&sheet.GetParam(), false);
        SetRowCount(6, gridmodel::kUpdateNone);
        SetColCount(4, gridmodel::kUpdateNone);
        sheet.AttachGrid(this);
        RegisterControl(std::make_unique<CGXPictureControl>(*this));
        GetParam()->GetUndoList().clear();
    }
    ~CPictureSheetView() override { sheet.AttachGrid(nullptr); }
    CGridSheet* GetSheet() const override { return &sheet; }
    gridmodel::ROWCOL GetLastVisibleRow() const override { return 6; }
    gridmodel::ROWCOL GetLastVisibleCol() const override { return 4; }
    bool IsDocumentModified() const override { return false; }
    void SetDocumentModified(bool) override {}
    void PostRecalcSheet(bool) override {}
    bool IsDesignMode() const override { return design; }

    CGridSheet& sheet;
    bool design = false;
};

class PictureCells : public PictureWindows
{
protected:
    CGridDispPicture& Place(gridmodel::ROWCOL row, gridmodel::ROWCOL col, const CZentryPictureReg::PicturePtr& picture)
    {
        auto object = std::make_unique<CGridDispPicture>(&m_registry, &m_macros, &m_view, row, col, picture);
        CGridDispPicture& placed = *object;
        m_view.sheet.AddDispObj(std::move(object));
        placed.ApplyBaseStyle(false);
        return placed;
    }
    // The cell drawn by its control into an image of 200 x 100 pixels.
    QImage DrawCell(gridmodel::ROWCOL row, gridmodel::ROWCOL col, const QRect& cell)
    {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        gui::CGXControl* control = m_view.GetControl(row, col);
        EXPECT_EQ(control->GetId(), CGXPictureControl::kId);
        gridmodel::CGXStyle style;
        style.SetInterior(gui::RGB(255, 255, 255));
        control->Draw(painter, cell, row, col, style, L"", false);
        return image;
    }

    CRecordingMacros m_macros;
    // The sheet outlives the view that shows it.
    CGridSheet m_sheet{0};
    CPictureSheetView m_view{m_sheet};
};
}

TEST_F(PictureCells, PicturesAreClippedAtTheCellAndFollowItsAlignment)
{
    auto wide = m_registry.Create(L"wide", 1);
    ASSERT_TRUE(wide->LoadFromBytes(BandsPng(300, 60, {kPictureBlue})));
    CGridDispPicture& object = Place(2, 2, wide);
    object.GetFormatters().Find(CPictureRatioFormatter::kType)->SetFlags(CPictureRatioFormatter::kNaturalSize);
    object.GetFormatters().Find(CPictureAlignFormatter::kType)->SetFlags(CPictureAlignFormatter::kLeft);
    const QImage clipped = DrawCell(2, 2, QRect(10, 10, 100, 40));
    EXPECT_EQ(clipped.pixel(105, 45), kPictureBlue);
    EXPECT_EQ(clipped.pixel(115, 20), qRgb(255, 255, 255));
    EXPECT_EQ(clipped.pixel(50, 55), qRgb(255, 255, 255));

    // The cell aligned right: the picture (30 wide) moves to the right edge.
    auto small = m_registry.Create(L"small", 1);
    ASSERT_TRUE(small->LoadFromBytes(BandsPng(30, 20, {kPictureRed})));
    CGridDispPicture& right = Place(3, 2, small);
    right.GetFormatters().Find(CPictureRatioFormatter::kType)->SetFlags(CPictureRatioFormatter::kNaturalSize);
    gridmodel::CGXStyle aligned;
    aligned.SetHorizontalAlignment(gridmodel::GXHorizontalAlignment::right);
    m_view.SetStyleRange(gridmodel::CGXRange(3, 2), &aligned);
    EXPECT_EQ(right.GetFormatters().Find(CPictureAlignFormatter::kType)->GetFlags(),
              CPictureAlignFormatter::kRight | CPictureAlignFormatter::kMiddle);
    const QImage moved = DrawCell(3, 2, QRect(10, 10, 100, 40));
    EXPECT_EQ(moved.pixel(105, 30), kPictureRed);
    EXPECT_EQ(moved.pixel(75, 30), qRgb(255, 255, 255));

    // An object whose picture went shows the missing picture's text.
    right.Erase();
    m_view.SetStyleRange(gridmodel::CGXRange(3, 2), &gridmodel::CGXStyle().SetControl(CGXPictureControl::kId));
    const QImage missing = DrawCell(3, 2, QRect(10, 10, 100, 40));
    bool dark = false;
    for (int x = 10; x < 110 && !dark; ++x)
        for (int y = 10; y < 50 && !dark; ++y)
            dark = qGray(missing.pixel(x, y)) < 100;
    EXPECT_TRUE(dark);
}

TEST_F(PictureCells, ClicksRunMacrosInTradingModeAndCutsOnlyInDesignMode)
{
    auto logo = m_registry.AddFromFile(L"logo", LogoPath(), 1);
    CGridDispPicture& clicked = Place(2, 2, logo);
    CGridDispPicture& other = Place(4, 3, logo);
    CGridDispPicture& plain = Place(5, 1, logo);
    clicked.SetMacro(m_macros.Add(L"Run"));
    other.SetMacro(m_macros.Add(L"Other"));
    auto* control = static_cast<CGXPictureControl*>(m_view.GetRegisteredControl(CGXPictureControl::kId));

    // Copy never copies; cut and delete are the grid's only in design mode.
    EXPECT_TRUE(control->Copy(m_view));
    EXPECT_TRUE(control->Cut(m_view));
    EXPECT_TRUE(control->Delete(m_view));
    m_view.design = true;
    EXPECT_FALSE(control->Cut(m_view));
    EXPECT_FALSE(control->Delete(m_view));

    m_view.SetCurrentCell(2, 2);
    m_macros.journal.calls.clear();
    EXPECT_FALSE(control->OnLButtonClick(m_view, 2, 2));
    m_view.design = false;
    EXPECT_TRUE(control->OnLButtonClick(m_view, 2, 2));
    // The macro ran, then every picture with a macro heard the refresh.
    EXPECT_EQ(m_macros.journal.calls, (std::vector<std::string>{"run 2,2", "event 3", "event 3"}));
    m_view.SetCurrentCell(5, 1);
    EXPECT_FALSE(control->OnLButtonClick(m_view, 5, 1));
    (void)plain;
}

TEST_F(PictureCells, AGridThatIsNoSheetWindowFindsItsPictureThroughTheDocument)
{
    auto logo = m_registry.AddFromFile(L"logo", LogoPath(), 1);
    gridtest::GridWorkbookServices services;
    CZentryDoc document{services};
    auto* sheet = dynamic_cast<CGridSheet*>(document.AddGridSheet());
    ASSERT_NE(sheet, nullptr);
    gui::CGXGridView grid;
    grid.SetParam(&sheet->GetParam(), false);
    grid.SetRowCount(4, gridmodel::kUpdateNone);
    grid.SetColCount(4, gridmodel::kUpdateNone);
    auto object = std::make_unique<CGridDispPicture>(&m_registry, &m_macros, &grid, 2, 2, logo);
    CGridDispPicture* placed = object.get();
    sheet->AddDispObj(std::move(object));

    EXPECT_EQ(CGXPictureControl::FindPicture(grid, 2, 2), nullptr);
    EXPECT_EQ(CGXPictureControl::FindPictureInDocument(grid, 2, 2, &document), placed);
    EXPECT_EQ(CGXPictureControl::FindPictureInDocument(grid, 3, 3, &document), nullptr);
    EXPECT_EQ(CGXPictureControl::FindPictureInDocument(grid, 2, 2, nullptr), nullptr);
    // The sheet window's own sheet comes first.
    Place(2, 2, logo);
    EXPECT_EQ(CGXPictureControl::FindPictureInDocument(m_view, 2, 2, &document),
              CGXPictureControl::FindPicture(m_view, 2, 2));
    sheet->RemoveDispObj(placed);
}

TEST_F(PictureCells, ASheetWithAPictureOnScreen)
{
    auto logo = m_registry.AddFromFile(L"logo", LogoPath(), 3);
    CGridDispPicture& object = Place(2, 2, logo);
    object.SetFrame(1);
    m_view.SetColWidth(2, 2, 120);
    m_view.SetRowHeight(2, 2, 60);
    m_view.resize(420, 240);
    m_view.show();
    testsupport::ProcessEvents();
    const QImage shot = m_view.grab().toImage();
    bool blue = false;
    for (int x = 0; x < shot.width() && !blue; ++x)
        for (int y = 0; y < shot.height() && !blue; ++y)
            blue = shot.pixel(x, y) == kPictureBlue;
    EXPECT_TRUE(blue);
    testsupport::GrabToPng(m_view, "sheet_with_picture");
}

TEST_F(PictureCells, APrintedSheetShowsItsPictureOnItsPage)
{
    auto logo = m_registry.AddFromFile(L"logo", LogoPath(), 1);
    Place(2, 2, logo);
    m_view.SetValueRange(gridmodel::CGXRange(1, 1), L"beside the picture");
    const QString path = QString::fromStdString((m_dir.Path() / "picture.pdf").string());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    ASSERT_EQ(gui::CGXGridPrinter(m_view).Print(printer), 1);
    // The page holds one image: the picture.
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    ASSERT_TRUE(images.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(images.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Two heading lines, then one line per image with its page first.
    ASSERT_EQ(lines.size(), 3) << images.readAllStandardOutput().toStdString();
    EXPECT_EQ(lines[2].split(u' ', Qt::SkipEmptyParts).value(0), QStringLiteral("1"));
}

TEST_F(PictureWindows, PropertiesDialogBuildsTheFormatters)
{
    auto grid = gridtest::MakeGrid(6, 4);
    auto logo = m_registry.AddFromFile(L"logo", LogoPath(), 1);
    CRecordingMacros macros;
    macros.Add(L"Toggle");
    macros.choice = L"Toggle";
    CGridDispPicture object(&m_registry, &macros, grid.get(), 2, 2, logo);
    object.ApplyBaseStyle(false);
    grid->SetCurrentCell(2, 2);
    grid->SetColWidth(2, 2, 40);

    // Natural size, right and bottom, the macro chosen.
    testsupport::WhenModal<CPicturePropertiesDlg>([&](CPicturePropertiesDlg& shown) {
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("Properties For logo"));
        EXPECT_EQ(gui::IsDlgButtonChecked(&shown, CPicturePropertiesDlg::kScaledRadio), 1);
        EXPECT_EQ(gui::IsDlgButtonChecked(&shown, CPicturePropertiesDlg::kCentreRadio), 1);
        EXPECT_EQ(gui::IsDlgButtonChecked(&shown, CPicturePropertiesDlg::kMiddleRadio), 1);
        EXPECT_TRUE(Enabled(shown, CPicturePropertiesDlg::kWidthFollowsCheck));
        Click(shown, CPicturePropertiesDlg::kNaturalRadio);
        EXPECT_FALSE(Enabled(shown, CPicturePropertiesDlg::kWidthFollowsCheck));
        Click(shown, CPicturePropertiesDlg::kRightRadio);
        Click(shown, CPicturePropertiesDlg::kBottomRadio);
        Click(shown, CPicturePropertiesDlg::kMacroButton);
        testsupport::GrabToPng(shown, "picture_properties_dialog");
        Click(shown, gui::IDOK);
    });
    std::unique_ptr<CGridDispObj> edited(object.EditProperties(nullptr));
    ASSERT_NE(edited, nullptr);
    auto& copy = dynamic_cast<CGridDispPicture&>(*edited);
    EXPECT_EQ(copy.GetFormatters().Find(CPictureRatioFormatter::kType)->GetFlags(), CPictureRatioFormatter::kNaturalSize);
    EXPECT_EQ(copy.GetFormatters().Find(CPictureAlignFormatter::kType)->GetFlags(),
              CPictureAlignFormatter::kRight | CPictureAlignFormatter::kBottom);
    EXPECT_EQ(copy.GetMacroName(), L"Toggle");
    EXPECT_EQ(object.GetMacroName(), L"");
    // The cell is right-aligned and grew to the picture's 120 pixels.
    gridmodel::CGXStyle style;
    grid->ComposeStyleRowCol(2, 2, style);
    EXPECT_EQ(style.GetHorizontalAlignment(), gridmodel::GXHorizontalAlignment::right);
    EXPECT_EQ(grid->GetColWidth(2), 120);

    // Both check boxes stretch; no alignment chosen stores 0 and leaves the
    // cell's alignment alone.
    testsupport::WhenModal<CPicturePropertiesDlg>([&](CPicturePropertiesDlg& shown) {
        for (int id : {CPicturePropertiesDlg::kLeftRadio, CPicturePropertiesDlg::kCentreRadio,
                       CPicturePropertiesDlg::kRightRadio, CPicturePropertiesDlg::kTopRadio,
                       CPicturePropertiesDlg::kMiddleRadio, CPicturePropertiesDlg::kBottomRadio})
        {
            auto* radio = qobject_cast<QRadioButton*>(shown.GetDlgItem(id));
            if (radio->group())
                radio->group()->setExclusive(false);
            radio->setChecked(false);
        }
        Click(shown, CPicturePropertiesDlg::kWidthFollowsCheck);
        Click(shown, CPicturePropertiesDlg::kHeightFollowsCheck);
        Click(shown, gui::IDOK);
    });
    std::unique_ptr<CGridDispObj> stretched(object.EditProperties(nullptr));
    ASSERT_NE(stretched, nullptr);
    auto& second = dynamic_cast<CGridDispPicture&>(*stretched);
    EXPECT_EQ(second.GetFormatters().Find(CPictureRatioFormatter::kType)->GetFlags(), 0x110u);
    EXPECT_EQ(second.GetFormatters().Find(CPictureAlignFormatter::kType)->GetFlags(), 0u);
    grid->ComposeStyleRowCol(2, 2, style);
    EXPECT_EQ(style.GetHorizontalAlignment(), gridmodel::GXHorizontalAlignment::right);

    // Cancel gives no object.
    testsupport::WhenModal<CPicturePropertiesDlg>([&](CPicturePropertiesDlg& shown) { Click(shown, gui::IDCANCEL); });
    EXPECT_EQ(object.EditProperties(nullptr), nullptr);
}
