// The developer dumps' text viewer as a person meets it: a window of its own
// with the text in a read-only field and an OK button, closed by OK (clicked
// or by Return), by its close box, or, headless with nobody there, answered as
// a message box is.
#include "platform/system/clock.h"
#include "platform/video/gdi.h"
#include "platform/user/input_inject.h"
#include "platform/user/win32_user.h"
#include "quest/TextViewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

// What the viewer showed while it was up.
struct Seen {
    HWND window = nullptr;
    std::string title;
    RECT outer = {};
    RECT client = {};
    std::string className;
    std::vector<std::string> texts;   // the children's texts
    std::vector<RECT> clients;        // the children's client sizes
    std::vector<LOGFONTA> fonts;      // the children's fonts
    HWND button = nullptr;
    int darkInText = 0;               // text pixels in the field's part of the picture
};

class TextViewerTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetUserStateForTests();
        SetMessageBoxAnswerer([this](const std::string& text, const std::string& caption, UINT) {
            mBoxes.emplace_back(caption, text);
            return IDOK;
        });
    }
    void TearDown() override { ResetUserStateForTests(); }

    // Shows the viewer; the action is what the person does once it is up.
    void Show(const std::string& text, const std::string& title, std::function<void(const Seen&)> action)
    {
        if (action)
            SetShownWindowDriver([this, action](HWND window) {
                Note(window);
                action(mSeen);
            });
        ShowTextViewer(text, title);
        SetShownWindowDriver(nullptr);
    }

    void Note(HWND window)
    {
        mSeen = Seen();
        mSeen.window = window;
        char title[128] = {};
        GetWindowTextA(window, title, sizeof(title));
        mSeen.title = title;
        GetWindowRect(window, &mSeen.outer);
        GetClientRect(window, &mSeen.client);
        for (HWND child : ChildWindowsForTests(window)) {
            char text[256] = {};
            SendMessageA(child, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text));
            mSeen.texts.push_back(text);
            RECT r = {};
            GetClientRect(child, &r);
            mSeen.clients.push_back(r);
            LOGFONTA font = {};
            GetObjectA(reinterpret_cast<HGDIOBJ>(SendMessageA(child, WM_GETFONT, 0, 0)), sizeof(font), &font);
            mSeen.fonts.push_back(font);
            if (std::string(text) == "OK")
                mSeen.button = child;
        }
        int w = 0, h = 0;
        std::vector<uint32_t> pixels;
        if (WindowPixelsForTests(window, &w, &h, &pixels))
            for (int y = 10; y < 60 && y < h; y++)
                for (int x = 10; x < 300 && x < w; x++)
                    mSeen.darkInText += (pixels[size_t(y * w + x)] & 0xFF) < 0x60;
    }

    ScopedManualClock mClock{100000};
    std::vector<std::pair<std::string, std::string>> mBoxes;
    Seen mSeen;
};

const std::string kText = "Objects, bottom first:\r\n  - moth X,Y: 700.00,100.00\r\n  - fern\tswinging\r\n";

TEST_F(TextViewerTest, ItShowsTheTextUnderItsTitleInAFieldAboveTheOkButton)
{
    // Left alone: nobody there answers it.
    Show(kText, "Objects and strings:", [](const Seen&) {});
    const Seen& seen = mSeen;
    EXPECT_EQ(seen.title, "Objects and strings:");
    // 800 x 600 inside, at (128, 128) with its frame.
    EXPECT_EQ(seen.client.right, 800);
    EXPECT_EQ(seen.client.bottom, 600);
    EXPECT_EQ(seen.outer.left, 128);
    EXPECT_EQ(seen.outer.top, 128);
    // The field with the text in Tahoma, the button "OK" in bold Arial, placed by the first size.
    ASSERT_EQ(seen.texts, (std::vector<std::string>{kText, "OK"}));
    EXPECT_EQ(seen.clients[0].right, 800 - 16 - 2); // inside its border
    EXPECT_EQ(seen.clients[0].bottom, 600 - 64 - 2);
    EXPECT_EQ(seen.clients[1].right, 100);
    EXPECT_EQ(seen.clients[1].bottom, 40);
    EXPECT_STREQ(seen.fonts[0].lfFaceName, "Tahoma");
    EXPECT_EQ(seen.fonts[0].lfHeight, -11);
    EXPECT_EQ(seen.fonts[0].lfWeight, FW_NORMAL);
    EXPECT_STREQ(seen.fonts[1].lfFaceName, "Arial");
    EXPECT_EQ(seen.fonts[1].lfHeight, -12);
    EXPECT_EQ(seen.fonts[1].lfWeight, FW_BOLD);
    EXPECT_GT(seen.darkInText, 50) << "the text is not drawn in the window";
    EXPECT_FALSE(IsWindow(seen.window));
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
}

TEST_F(TextViewerTest, ItReturnsOnceClosedByOkOrItsCloseBox)
{
    struct Case {
        const char* what;
        std::function<void(const Seen&)> action;
    };
    const std::vector<Case> cases = {
        {"OK clicked",
         [](const Seen& seen) {
             InjectMouseMove(seen.window, 400, 570);
             InjectMouseButton(seen.window, SDL_BUTTON_LEFT, true, 400, 570);
             InjectMouseButton(seen.window, SDL_BUTTON_LEFT, false, 401, 571);
         }},
        {"Return on OK",
         [](const Seen& seen) {
             InjectKey(seen.window, SDLK_RETURN, true);
             InjectKey(seen.window, SDLK_RETURN, false);
         }},
        {"the close box", [](const Seen& seen) { InjectWindowEvent(seen.window, SDL_WINDOWEVENT_CLOSE); }},
        {"Return after the text was scrolled",
         [](const Seen& seen) {
             InjectMouseButton(seen.window, SDL_BUTTON_LEFT, true, 100, 100);
             InjectMouseButton(seen.window, SDL_BUTTON_LEFT, false, 100, 100);
             InjectMouseWheel(seen.window, -2);
             InjectKey(seen.window, SDLK_RETURN, true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mBoxes.clear();
        Show(kText, "Sounds:", c.action);
        // Closed by the person: nothing is answered for them.
        EXPECT_TRUE(mBoxes.empty());
        EXPECT_FALSE(IsWindow(mSeen.window));
    }
}

TEST_F(TextViewerTest, HeadlessWithNobodyThereItIsAnsweredAsAMessageBoxOnce)
{
    Show(kText, "Brief:", nullptr);
    Show("second", "Brief:", nullptr);
    EXPECT_EQ(mBoxes, (std::vector<std::pair<std::string, std::string>>{{"Brief:", kText}, {"Brief:", "second"}}));
}

TEST_F(TextViewerTest, APressThatLeavesTheButtonDoesNotCloseIt)
{
    Show(kText, "Sounds:", [](const Seen& seen) {
        InjectMouseButton(seen.window, SDL_BUTTON_LEFT, true, 400, 570);
        InjectMouseButton(seen.window, SDL_BUTTON_LEFT, false, 600, 570);
    });
    // Still open after that: the absent person's answer closed it.
    EXPECT_EQ(mBoxes, (std::vector<std::pair<std::string, std::string>>{{"Sounds:", kText}}));
}

} // namespace
