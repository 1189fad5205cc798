// Opening links, watching whether they opened, and the product version.
#include "AppTestSupport.h"

#include "platform/system/shell.h"
#include "platform/system/version_info.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

using namespace Lumo;

namespace {

// Checks which addresses are handed to the system's opener, how the application decides afterwards
// whether a link opened, and where its version text comes from. Opener swaps the command that
// ShellExecuteA runs, so no browser starts, and LinkApp counts shutdown requests. The watch tests
// open a link, then drive timer messages on a manual clock until the pending flag clears.
class LinkApp : public CountingApp {
public:
    int mShutdowns = 0;
    void Shutdown() override
    {
        mShutdowns++;
        CountingApp::Shutdown();
    }
};

// The opener replaced for the test's lifetime.
class Opener {
public:
    explicit Opener(const std::vector<std::string>& command) { SetShellOpenCommandForTests(command); }
    // Goes back to the empty command, not to the one set before, so two of these must not overlap.
    ~Opener() { SetShellOpenCommandForTests({}); }
};

const std::vector<std::string> kStartsFine = {"/bin/true"};
const std::vector<std::string> kCannotStart = {"/nonexistent/opener"};

} // namespace

TEST(LinksTest, OnlyHttpAndHttpsAreOpened)
{
    Opener opener(kStartsFine);
    const char* refused[] = {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "ftp://host/x",
                             "", "http:", "http:/x", "mailto:a@b.c", "https://host/\nsecond line",
                             "xhttp://host"};
    for (const char* url : refused)
        EXPECT_EQ((intptr_t)ShellExecuteA(nullptr, "open", url, nullptr, nullptr, SW_SHOWNORMAL), SE_ERR_ACCESSDENIED)
            << url;
    // ShellExecuteA reports success as a value above 32; the scheme matches in capitals too.
    EXPECT_GT((intptr_t)ShellExecuteA(nullptr, "open", "HTTPS://Example.org/a?b=c&d", nullptr, nullptr, 1), 32);
    EXPECT_GT((intptr_t)ShellExecuteA(nullptr, "open", "http://x", nullptr, nullptr, 1), 32);
    EXPECT_EQ((intptr_t)ShellExecuteA(nullptr, "print", "http://x", nullptr, nullptr, 1), SE_ERR_NOASSOC);

    LinkApp app;
    // A refused link leaves nothing pending, so the shutdown asked for with true never comes.
    EXPECT_FALSE(app.OpenURL("file:///home/user/game.exe", true));
    EXPECT_FALSE(app.mOpeningURL);
    EXPECT_EQ(app.mShutdowns, 0);
}

TEST(LinksTest, TheAddressReachesTheOpenerAsOneUntouchedArgument)
{
    TempDir dir;
    std::string out = dir.Join("argument.txt");
    // A test-only opener that writes its argument to a file.
    Opener opener({"/bin/sh", "-c", "printf '%s' \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0\"", out});
    // Were a shell to parse this address, the touch command would create the file "pwned", which
    // the last check looks for.
    std::string url = "http://example.org/a b;touch \"" + dir.Join("pwned") + "\"&x=$(id)`id`";
    ASSERT_GT((intptr_t)ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, 1), 32);
    std::string got;
    // Gives up after 6000 waits of 10 ms, about a minute.
    for (int i = 0; i < 6000 && got.empty(); i++) { // the opener runs on its own
        // The script writes a .tmp file and renames it, so a non-empty read is the whole argument.
        got = TempDir::ReadFile(out);
        if (got.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(got, url);
    struct stat info;
    EXPECT_NE(stat(dir.Join("pwned").c_str(), &info), 0);
}

TEST(LinksTest, SameLinkWhilePendingIsNotOpenedAgain)
{
    LinkApp app;
    {
        // The scope ends this opener before the failing one is installed; otherwise its destructor
        // would undo the replacement.
        Opener opener(kStartsFine);
        EXPECT_TRUE(app.OpenURL("http://example.org/", false));
    }
    EXPECT_TRUE(app.mOpeningURL);
    // The opener would fail now: the same link is not handed to it again.
    Opener broken(kCannotStart);
    EXPECT_TRUE(app.OpenURL("http://example.org/", false));
    EXPECT_TRUE(app.mOpeningURL);
    // Another link is.
    EXPECT_FALSE(app.OpenURL("http://example.org/other", false));
    EXPECT_FALSE(app.mOpeningURL);
    EXPECT_EQ(app.mOpeningURLText, "http://example.org/other");
}

namespace {

class LinkWatchTest : public ::testing::Test {
protected:
    // Declared before the application, so the clock is already manual when that is built and
    // outlives it.
    ScopedManualClock mClock{300000};
    LinkApp mApp;
    Opener mOpener{kStartsFine};
    void SetUp() override { mApp.PrepareLoop(); }
    // Timer messages every 100 ms for ms, each dispatched at once.
    void Timers(DWORD ms)
    {
        // A span that is no multiple of 100 is rounded up: 250 gives three ticks, 300 ms.
        for (DWORD t = 0; t < ms; t += 100) {
            ClockAdvance(100);
            mApp.WindowProc(mApp.mHWnd, WM_TIMER, kAppTimerId, 0);
            mApp.DispatchQueuedMessage();
        }
    }
};

} // namespace

TEST_F(LinkWatchTest, LosingTheFocusMeansTheLinkOpened)
{
    Timers(200);
    ASSERT_TRUE(mApp.OpenURL("http://example.org/", true));
    mApp.mActive = false;
    Timers(8000);
    EXPECT_TRUE(mApp.mOpeningURL); // not yet: more than 8 s are needed
    // Two more ticks bring the time since opening to 8200 ms.
    Timers(200);
    EXPECT_FALSE(mApp.mOpeningURL);
    EXPECT_EQ(mApp.mShutdowns, 1); // asked to shut down once it opened
}

TEST_F(LinkWatchTest, KeepingTheFocusForTwelveSecondsMeansItFailed)
{
    Timers(200);
    ASSERT_TRUE(mApp.OpenURL("http://example.org/", true));
    Timers(11900);
    EXPECT_TRUE(mApp.mOpeningURL);
    // From 11900 ms, still pending, to 12200 ms, past the limit.
    Timers(300);
    EXPECT_FALSE(mApp.mOpeningURL);
    EXPECT_EQ(mApp.mShutdowns, 0);
}

TEST(ProductVersionTest, FromTheProgramsVersionResource)
{
    char program[4096] = {};
    ASSERT_GT(GetModuleFileNameA(nullptr, program, sizeof program), 0u);
    std::string before;
    {
        // The version text is filled in during construction, so a short-lived instance yields the
        // current one for restoring at the end.
        LumoAppBase probe;
        before = probe.mVersionText;
    }
    SetProductVersion(nullptr, "3.1.4.1");
    LumoAppBase app;
    EXPECT_EQ(app.mVersionText, "3.1.4.1");
    EXPECT_EQ(app.ReadProductVersion(program), "3.1.4.1");
    EXPECT_EQ(app.ReadProductVersion("/no/such/program"), "");
    SetProductVersion(nullptr, before.c_str());
}
