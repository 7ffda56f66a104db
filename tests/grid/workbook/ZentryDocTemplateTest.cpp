#include "grid/workbook/ZentryDocTemplate.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>

#include <gtest/gtest.h>

#include "app/shell/ZentryDoc.h"
#include "grid/workbook/ZqUrl.h"
#include "platform/files/ResourcePackage.h"
#include "platform/framework/Archive.h"
#include "platform/gui/Resources.h"
#include "platform/gui/DocView.h"
#include "platform/text/Text.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/FakeWorkbookServices.h"
#include "tests/support/FakeWorkspaceServices.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
// A workbook frame that shows its document in one plain view and records
// what the template asked of it.
class TemplateTestFrame : public gui::CFrameWnd, public IZentryWorkbookFrame
{
public:
    explicit TemplateTestFrame(gui::CDocTemplate* owner) : docTemplate(owner)
    {
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
    ~TemplateTestFrame() override { DropView(); }

    gui::CDocTemplate* GetDocTemplate() const override { return docTemplate; }
    void OnModeChanged(bool) override {}
    bool RefusesClose() const override { return false; }
    gui::CFrameWnd& GetFrameWnd() override { return *this; }
    void ReplaceDocument(CZentryDoc& document, const std::wstring& workbookUrl) override
    {
        DropView();
        auto* view = new gui::CView(this);
        setCentralWidget(view);
        SetActiveView(view);
        document.AddView(view);
        journal.push_back(L"replace " + workbookUrl);
    }
    void ShowDocument(CZentryDoc& document, bool) override
    {
        journal.push_back(L"show " + document.GetTitle());
        show();
    }
    bool SwitchToTabByLabel(const std::wstring& label) override
    {
        journal.push_back(L"tab " + label);
        return true;
    }
    bool SwitchToTab(int index) override
    {
        journal.push_back(L"tab " + std::to_wstring(index));
        return true;
    }
    void ActivateFrame() override { ++activations; }
    void OnUpdateFrameTitle(bool) override {}

    CZentryDoc* Document() const { return dynamic_cast<CZentryDoc*>(GetActiveDocument()); }

    gui::CDocTemplate* docTemplate;
    std::vector<std::wstring> journal;
    int activations = 0;

private:
    // The view goes, and with its last view the document leaves the template.
    void DropView()
    {
        if (gui::CView* old = GetActiveView())
        {
            SetActiveView(nullptr);
            delete old;
        }
    }
};

// Servers the tests script: which account a link connects through and what
// a fetch gives.
class ScriptedServerAccess : public IServerWorkbookAccess
{
public:
    Accounts::CAccount* ConnectForLink(const CZqUrl& link, Accounts::CAccount*, void*) override
    {
        connected.push_back(link.host);
        return connects ? reinterpret_cast<Accounts::CAccount*>(this) : nullptr;
    }
    bool FetchWorkbook(Accounts::CAccount&, const std::wstring& path, platform::MemoryStream& file,
                       std::wstring& error) override
    {
        fetched.push_back(path);
        if (!fetchError.empty())
        {
            error = fetchError;
            return false;
        }
        file.Write(workbook.data(), workbook.size());
        return true;
    }
    int32_t GetAccountId(const Accounts::CAccount&) const override { return 7; }

    bool connects = true;
    std::wstring fetchError;
    std::string workbook;
    std::vector<std::wstring> connected;
    std::vector<std::wstring> fetched;
};

class TestedTemplate : public CZentryDocTemplate
{
public:
    using CZentryDocTemplate::CZentryDocTemplate;
    QWidget* GetMainWindow() const override { return mainWindow; }
    QWidget* mainWindow = nullptr;
};

class ZentryDocTemplateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        workspace.singleFrameMode = false;
        auto access = std::make_unique<ScriptedServerAccess>();
        servers = access.get();
        docTemplate = std::make_unique<TestedTemplate>(std::move(access),
                                                       [this]() -> gui::CFrameWnd*
                                                       {
                                                           auto frame =
                                                               std::make_unique<TemplateTestFrame>(docTemplate.get());
                                                           madeFrames.emplace_back(frame.get());
                                                           return frame.release();
                                                       });
        bookPath = platform::FromUtf8((folder / "Rates.ru8").string());
        WriteWorkbook(bookPath);
        servers->workbook = testsupport::ReadFileBytes(folder / "Rates.ru8");
    }
    void TearDown() override
    {
        docTemplate->CloseAllDocuments();
        for (const QPointer<TemplateTestFrame>& frame : madeFrames)
            delete frame.data();
        madeFrames.clear();
        docTemplate.reset();
    }

    // A saved workbook with one grid sheet.
    void WriteWorkbook(const std::wstring& path)
    {
        CZentryDoc document;
        ASSERT_TRUE(document.OnNewDocument());
        ASSERT_TRUE(document.OnSaveDocument(path));
    }
    TemplateTestFrame* FrameOf(const CZentryDoc* document) const
    {
        return document ? dynamic_cast<TemplateTestFrame*>(document->GetWorkbookFrame()) : nullptr;
    }
    std::vector<std::wstring> Captions() const
    {
        std::vector<std::wstring> captions;
        for (const auto& request : prompter.asked)
            captions.push_back(request.caption);
        return captions;
    }

    testsupport::TempDir folder;
    testsupport::FakeWorkbookServices services;
    testsupport::FakeWorkspaceServices workspace;
    testsupport::AnsweringPrompter prompter;
    std::unique_ptr<TestedTemplate> docTemplate;
    ScriptedServerAccess* servers = nullptr;
    // Frames go with their documents; the rest go at the end.
    std::vector<QPointer<TemplateTestFrame>> madeFrames;
    std::wstring bookPath;
};
} // namespace

TEST_F(ZentryDocTemplateTest, NewWorkbooksAreNumberedInNewFrames)
{
    CZentryDoc* first = docTemplate->OpenWorkbook(L"", true, nullptr, false, nullptr, false);
    CZentryDoc* second = docTemplate->OpenDocumentFile(L"", true)
                             ? dynamic_cast<CZentryDoc*>(docTemplate->GetDocuments().back().get())
                             : nullptr;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetTitle(), L"Workbook1");
    EXPECT_EQ(second->GetTitle(), L"Workbook2");
    EXPECT_EQ(docTemplate->GetUntitledCount(), 3);
    ASSERT_EQ(madeFrames.size(), 2u);
    EXPECT_EQ(madeFrames[0]->journal, (std::vector<std::wstring>{L"replace ", L"show Workbook1"}));
    EXPECT_EQ(FrameOf(second), madeFrames[1].data());
    EXPECT_TRUE(first->IsFresh());
    EXPECT_EQ(first->GetSheets().GetSheets().size(), 1u);
    EXPECT_TRUE(prompter.asked.empty());
}

// The frame a request lands in, by the link's open mode and what the frames
// show: a main frame with a blank workbook and a second frame that shows the
// file "Rates.ru8"; the request opens that file or "Spreads.ru8", into the
// frame the template chooses or into the main frame.
TEST_F(ZentryDocTemplateTest, OpenModesChooseTheFrame)
{
    enum Target
    {
        Main,
        Loaded,
        New
    };
    struct Case
    {
        const char* name;
        std::wstring options;
        bool spreads;
        bool intoMain;
        bool force;
        bool mainModified;
        std::vector<int> answers;
        Target target;
        std::vector<std::wstring> captions;
        bool loadsAgain;
    };
    const std::wstring spreadsPath = platform::FromUtf8((folder / "Spreads.ru8").string());
    WriteWorkbook(spreadsPath);
    const std::wstring title = platform::GetApplicationTitle();
    const std::vector<Case> cases = {
        {"default: the frame that shows it, selecting the sheet", L"?SHEET=2", false, false, false, false, {},
         Loaded, {}, false},
        {"default, forced: the frame that shows it reads it again", L"", false, false, true, false, {}, Loaded, {},
         true},
        {"default: another workbook goes into the blank frame", L"", true, false, false, false, {}, Main, {}, true},
        {"default: a modified blank frame is not taken", L"", true, false, false, true, {}, New, {}, true},
        {"new: a new frame", L"?FRAME=new", false, false, false, false, {}, New, {}, true},
        {"current: the main frame's blank workbook is replaced", L"?FRAME=current", false, false, false, false, {},
         Main, {}, true},
        {"current: a modified workbook is saved or dropped first", L"?FRAME=current", false, false, false, true,
         {platform::IDNO}, Main, {title}, true},
        {"prompt: shown already, nothing asked", L"?FRAME=prompt", false, false, false, false, {}, Loaded, {}, false},
        {"given frame, modified: Yes saves or drops, then replaces", L"", true, true, false, true,
         {platform::IDYES, platform::IDNO}, Main, {L"Spreads.ru8", title}, true},
        {"given frame, modified: No opens a new frame", L"", true, true, false, true, {platform::IDNO}, New,
         {L"Spreads.ru8"}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CZentryDoc* loaded = docTemplate->OpenWorkbook(bookPath, true, nullptr, false, nullptr, true);
        ASSERT_NE(loaded, nullptr);
        TemplateTestFrame* loadedFrame = FrameOf(loaded);
        CZentryDoc* blank = docTemplate->OpenWorkbook(L"", true, nullptr, false, nullptr, true);
        TemplateTestFrame* mainFrame = FrameOf(blank);
        docTemplate->mainWindow = mainFrame;
        blank->SetModifiedFlag(c.mainModified);
        prompter.asked.clear();
        prompter.answers.assign(c.answers.begin(), c.answers.end());
        const size_t framesBefore = madeFrames.size();
        const std::wstring& path = c.spreads ? spreadsPath : bookPath;

        CZentryDoc* shown = docTemplate->OpenWorkbook(path + c.options, true, nullptr, c.force,
                                                      c.intoMain ? mainFrame : nullptr, false);

        EXPECT_EQ(Captions(), c.captions);
        EXPECT_EQ(madeFrames.size(), framesBefore + (c.target == New ? 1u : 0u));
        TemplateTestFrame* expected = c.target == Main     ? mainFrame
                                      : c.target == Loaded ? loadedFrame
                                                           : madeFrames.back().data();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(FrameOf(shown), expected);
        EXPECT_EQ(shown->GetTitle(), c.spreads ? L"Spreads.ru8" : L"Rates.ru8");
        EXPECT_EQ(shown->GetPathName(), path);
        EXPECT_EQ(shown == loaded, !c.loadsAgain);
        EXPECT_FALSE(shown->IsModified());
        EXPECT_FALSE(shown->IsFresh());
        docTemplate->CloseAllDocuments();
    }
}

TEST_F(ZentryDocTemplateTest, PromptModeAsksBeforeUsingABlankFrame)
{
    struct Case
    {
        int answer;
        bool expectNewFrame;
        bool expectNull;
    } cases[] = {{platform::IDNO, true, false}, {platform::IDCANCEL, false, false}, {platform::IDYES, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        CZentryDoc* blank = docTemplate->OpenWorkbook(L"", true, nullptr, false, nullptr, true);
        TemplateTestFrame* mainFrame = FrameOf(blank);
        docTemplate->mainWindow = mainFrame;
        prompter.asked.clear();
        prompter.answers = {c.answer};
        const size_t framesBefore = madeFrames.size();

        CZentryDoc* shown =
            docTemplate->OpenWorkbook(bookPath + L"?FRAME=PROMPT", true, nullptr, false, nullptr, false);

        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].caption, L"Rates.ru8");
        EXPECT_EQ(prompter.asked[0].text, gui::LoadResourceString(CZentryDocTemplate::kReplaceFrameStringId));
        EXPECT_EQ(prompter.asked[0].flags, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
        EXPECT_EQ(madeFrames.size(), framesBefore + (c.expectNewFrame ? 1u : 0u));
        ASSERT_NE(shown, nullptr);
        if (c.answer == platform::IDCANCEL)
            EXPECT_EQ(shown, blank);
        else
            EXPECT_EQ(shown->GetTitle(), L"Rates.ru8");
        EXPECT_EQ(FrameOf(shown), c.expectNewFrame ? madeFrames.back().data() : mainFrame);
        docTemplate->CloseAllDocuments();
    }
}

TEST_F(ZentryDocTemplateTest, SingleFrameModeReplacesTheMainFrameAfterAsking)
{
    workspace.singleFrameMode = true;
    CZentryDoc* first = docTemplate->OpenWorkbook(bookPath, true, nullptr, false, nullptr, false);
    ASSERT_NE(first, nullptr);
    TemplateTestFrame* mainFrame = FrameOf(first);
    docTemplate->mainWindow = mainFrame;
    const std::wstring otherPath = platform::FromUtf8((folder / "Spreads.ru8").string());
    WriteWorkbook(otherPath);

    prompter.answers = {platform::IDNO};
    EXPECT_EQ(docTemplate->OpenWorkbook(otherPath, true, nullptr, false, nullptr, false), first);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].caption, CZentryDocTemplate::kReplaceFrameCaption);
    EXPECT_EQ(prompter.asked[0].flags, platform::MB_YESNO | platform::MB_ICONQUESTION);
    // The question says what each answer does here: No keeps the workbook.
    EXPECT_EQ(prompter.asked[0].text, L"Open the workbook in this frame, replacing the workbook it shows?\n\n"
                                      L"Yes replaces it (you are asked first whether to save its changes), "
                                      L"No keeps it and opens nothing.");
    EXPECT_EQ(FrameOf(first), mainFrame);
    EXPECT_EQ(madeFrames.size(), 1u);

    // A changed workbook: whether it goes is asked before whether its
    // changes are saved, and No to the first ends the command unasked;
    // a new workbook is asked for in words of its own.
    const std::wstring replaceByNew =
        L"Start a new workbook in this frame, replacing the workbook it shows?\n\nYes replaces it (you are asked "
        L"first whether to save its changes), No keeps it and starts no new workbook.";
    struct Case
    {
        std::deque<int> answers;
        size_t questions;
        bool replaced;
    } cases[] = {{{platform::IDNO}, 1, false},
                 {{platform::IDYES, platform::IDCANCEL}, 2, false},
                 {{platform::IDYES, platform::IDNO}, 2, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answers.size() * 10 + c.answers.back());
        first->SetModifiedFlag(true);
        prompter.asked.clear();
        prompter.answers = c.answers;
        CZentryDoc* shown = docTemplate->OpenWorkbook(L"", true, nullptr, false, nullptr, false);
        ASSERT_EQ(prompter.asked.size(), c.questions);
        EXPECT_EQ(prompter.asked[0].caption, CZentryDocTemplate::kReplaceFrameCaption);
        EXPECT_EQ(prompter.asked[0].text, replaceByNew);
        if (c.questions > 1)
            EXPECT_EQ(prompter.asked[1].flags, platform::MB_YESNOCANCEL | platform::MB_ICONWARNING);
        EXPECT_EQ(shown == first, !c.replaced);
        EXPECT_EQ(mainFrame->Document() == first, !c.replaced);
        EXPECT_EQ(madeFrames.size(), 1u);
        if (c.replaced)
            break;
    }
    first = docTemplate->OpenWorkbook(bookPath, true, nullptr, false, nullptr, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(FrameOf(first), mainFrame);

    prompter.answers = {platform::IDYES};
    CZentryDoc* second = docTemplate->OpenWorkbook(otherPath, true, nullptr, false, nullptr, false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetTitle(), L"Spreads.ru8");
    EXPECT_EQ(FrameOf(second), mainFrame);
    EXPECT_EQ(madeFrames.size(), 1u);

    // A modal dialog over the frame: nothing changes.
    mainFrame->setEnabled(false);
    prompter.asked.clear();
    EXPECT_EQ(docTemplate->OpenWorkbook(bookPath, true, nullptr, false, nullptr, false), nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, CZentryDocTemplate::kDialogOpen);
    EXPECT_EQ(FrameOf(second), mainFrame);
    mainFrame->setEnabled(true);
}

TEST_F(ZentryDocTemplateTest, FailuresLeaveTheFramesAlone)
{
    CZentryDoc* blank = docTemplate->OpenWorkbook(L"", true, nullptr, false, nullptr, false);
    docTemplate->mainWindow = FrameOf(blank);
    const size_t frames = madeFrames.size();
    const std::wstring missing = platform::FromUtf8((folder / "Missing.ru8").string());
    const std::wstring garbage = platform::FromUtf8((folder / "Garbage.ru8").string());
    testsupport::WriteFileBytes(folder / "Garbage.ru8", "no workbook at all");
    struct Case
    {
        std::wstring text;
        std::wstring message;
    } cases[] = {
        {missing, CZentryDocTemplate::kFailedToLoad + missing},
        {L"http://example.com/x.ru8", gui::LoadResourceString(CZentryDocTemplate::kInvalidFileNameStringId)},
        {L"RU8:Desk", gui::LoadResourceString(CZentryDocTemplate::kInvalidFileNameStringId)},
        {garbage, L"Unexpected file format"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(platform::ToUtf8(c.text));
        prompter.asked.clear();
        EXPECT_EQ(docTemplate->OpenWorkbook(c.text, true, nullptr, false, nullptr, false), nullptr);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].text, c.message);
        EXPECT_EQ(madeFrames.size(), frames);
        EXPECT_EQ(FrameOf(blank)->Document(), blank);
    }
}

TEST_F(ZentryDocTemplateTest, ServerWorkbooksAreFetchedThroughTheirAccount)
{
    CZentryDoc* shown =
        docTemplate->OpenWorkbook(L"RU8://Alpha/Desk/Power?TABNAME=Spot", true, nullptr, false, nullptr, false);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(servers->connected, std::vector<std::wstring>{L"Alpha"});
    EXPECT_EQ(servers->fetched, std::vector<std::wstring>{L"Desk\\Power"});
    EXPECT_EQ(shown->GetTitle(), L"RU8://Alpha/Desk/Power");
    EXPECT_EQ(shown->GetLinkAccountId(), 7);
    EXPECT_EQ(FrameOf(shown)->journal.back(), L"tab Spot");

    // The server refuses: its text under the host; nothing changes.
    servers->fetchError = L"No such workbook.";
    prompter.asked.clear();
    EXPECT_EQ(docTemplate->OpenWorkbook(L"RU8://Beta/Other", true, nullptr, false, nullptr, false), nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"No such workbook.");
    EXPECT_EQ(prompter.asked[0].caption, L"Beta");

    // No account to connect through: nothing opens.
    servers->connects = false;
    prompter.asked.clear();
    EXPECT_EQ(docTemplate->OpenWorkbook(L"RU8://Gamma/Other", true, nullptr, false, nullptr, false), nullptr);
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(ZentryDocTemplateTest, UpdatedWorkbooksAreAnnounced)
{
    TemplateTestFrame frame(docTemplate.get());
    struct Case
    {
        std::wstring link;
        bool announced;
    } cases[] = {{L"RU8://Alpha/Desk/Power", true}, {L"RU8:PAGE=2", true}, {bookPath, true},
                 {L"/nowhere/x.ru8", false},        {L"RU8:Desk", false},  {L"ftp://x/y", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(platform::ToUtf8(c.link));
        prompter.asked.clear();
        EXPECT_EQ(docTemplate->NotifyWorkbookUpdated(c.link, frame), c.announced);
        ASSERT_EQ(prompter.asked.size(), c.announced ? 1u : 0u);
        if (c.announced)
            EXPECT_EQ(prompter.asked[0].caption, CZentryDocTemplate::kUpdatedCaption);
    }
}
