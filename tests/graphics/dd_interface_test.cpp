/*
 * Checks DDInterface from its small calculations up to the picture that ends on the primary
 * surface, against test versions of DirectDraw, Direct3D and the desktop. The fixtures set up a
 * desktop and make the display on it; Init then builds the surfaces, and the tests call
 * SetCursorPos in place of the cursor thread and Redraw for the present. The cursor tests compare
 * the primary, which shows the frame with the cursor, with the draw surface, which keeps the frame
 * alone. What links the two is the saved background and the display's record of where it last drew
 * the cursor.
 */
#include "app/LumoAppBase.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "graphics/MemoryImage.h"
#include "platform/video/d3d.h"
#include "platform/video/ddraw.h"
#include "platform/user/input_inject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

Ratio R(int n, int d)
{
    Ratio r;
    r.Set(n, d);
    return r;
}

TEST(DDInterfaceLayout, AspectsResultNamesRefreshAndThe565Tables)
{
    // The comparison is strict: 5:4 is 1.25 and narrower than 4:3, 16:10 is 1.6 and wider, and an
    // aspect is not wider than itself.
    EXPECT_FALSE(IsWiderAspect(R(5, 4), R(4, 3)));
    EXPECT_TRUE(IsWiderAspect(R(16, 10), R(4, 3)));
    EXPECT_FALSE(IsWiderAspect(R(4, 3), R(4, 3)));

    // The array index is the result code, so this list also explains the bare numbers the Init
    // tests below expect. Code 7, which a failing 3D start returns, has no name of its own and
    // reads as unknown, as do 8 and -1.
    const char* names[] = {"RESULT_OK", "RESULT_FAIL", "RESULT_DD_CREATE_FAIL", "RESULT_SURFACE_FAIL",
                           "RESULT_EXCLUSIVE_FAIL", "RESULT_DISPCHANGE_FAIL", "RESULT_INVALID_COLORDEPTH",
                           "RESULT_UNKNOWN", "RESULT_UNKNOWN"};
    for (int code = 0; code <= 8; code++)
        EXPECT_EQ(names[code], DDInterface::ResultToString(code)) << code;
    EXPECT_EQ("RESULT_UNKNOWN", DDInterface::ResultToString(-1));

    DDInterface d(nullptr);
    // A rate of 0 becomes 60, 120 is held at 100, and with false as the first argument 75 gives
    // way to 60; in these cases the result is true, the rate kept not being the one passed. The
    // frame time is 1000 over the rate, rounded down: 16 at 60, 10 at 100, 13 at 75.
    EXPECT_TRUE(d.SetRefreshRate(true, 0));
    EXPECT_EQ(60, d.mRefreshRate);
    EXPECT_EQ(16, d.mFrameTime);
    EXPECT_TRUE(d.SetRefreshRate(true, 120));
    EXPECT_EQ(100, d.mRefreshRate);
    EXPECT_EQ(10, d.mFrameTime);
    EXPECT_TRUE(d.SetRefreshRate(false, 75));
    EXPECT_EQ(60, d.mRefreshRate);
    EXPECT_FALSE(d.SetRefreshRate(true, 75));
    EXPECT_EQ(13, d.mFrameTime);

    DDPIXELFORMAT f{};
    f.dwRGBBitCount = 16;
    f.dwRBitMask = 0xF800;
    f.dwGBitMask = 0x07E0;
    f.dwBBitMask = 0x001F;
    ASSERT_TRUE(d.SetPixelLayout(f));
    EXPECT_EQ(11, d.mRedShift);
    EXPECT_EQ(5, d.mGreenShift);
    EXPECT_EQ(0, d.mBlueShift);
    EXPECT_EQ(5, d.mRedBitCount);
    EXPECT_EQ(6, d.mGreenBitCount);
    EXPECT_EQ(5, d.mBlueBitCount);
    // A saturation table is indexed by the sum of two channel values: two five-bit ones reach 31 +
    // 31 = 62, two six-bit ones 63 + 63 = 126. Sums up to the channel's maximum stand for
    // themselves, larger ones stop at it.
    EXPECT_EQ(31, d.mRedSatTable[62]); // 63 entries, the last clamped
    EXPECT_EQ(63, d.mGreenSatTable[126]);
    EXPECT_EQ(20, d.mGreenSatTable[20]);
    EXPECT_EQ(0xF800u, d.mRedConvTable[255]);
    EXPECT_EQ(0x07E0u, d.mGreenConvTable[255]);
    EXPECT_EQ(0u, d.mBlueConvTable[0]);
    f.dwRGBBitCount = 24;
    EXPECT_FALSE(d.SetPixelLayout(f));

    d.CheckResult("Blt", DDERR_INVALIDPIXELFORMAT);
    EXPECT_EQ("Blt: DDERR_INVALIDPIXELFORMAT", d.mErrorText);
    EXPECT_FALSE(d.CheckResult("Blt", DD_OK));
}

struct DisplayInit : testing::Test {
    LumoAppBase app;
    DDInterface* display = nullptr;
    void SetUp() override
    {
        DDrawTestReset();
        DDrawSetPresenter(nullptr);
        DDrawTestDesktop desk;
        desk.width = 1680;
        desk.height = 1050;
        DDrawTestSetDesktop(desk);
        SetHeadlessDesktop(1680, 1050);
        app.mWidth = 800;
        app.mHeight = 600;
        display = new DDInterface(&app);
    }
    void TearDown() override
    {
        // The display goes before DDrawTestReset, so that it is torn down while the DirectDraw
        // state it was built on is still there.
        delete display;
        DDrawTestReset();
        SetHeadlessDesktop(0, 0);
    }
};

TEST_F(DisplayInit, InjectedFailuresGiveTheResultCodesAndTexts)
{
    // The call number picks which use of the method fails. A windowed Init makes its surfaces in a
    // fixed order, the primary, the draw surface and then the cursor's saved area, so
    // CreateSurface calls 1, 2 and 3 give three different texts under the one code 3. A change in
    // that order breaks these rows.
    struct Case {
        const char* method;
        int call;
        bool windowed;
        int result;
        const char* text;
    } cases[] = {
        {"DirectDrawCreateEx", 1, true, 2, "DirectDrawCreateEx: DDERR_SURFACELOST"},
        {"QueryInterface", 1, true, 2, "QueryrInterface IID_IDirectDraw: DDERR_SURFACELOST"},
        {"CreateSurface", 1, true, 3, "CreateSurface Windowed Primary: DDERR_SURFACELOST"},
        {"CreateSurface", 2, true, 3, "CreateSurface Windowed DrawSurface: DDERR_SURFACELOST"},
        {"CreateClipper", 1, true, 1, "CreateClipper Windowed: DDERR_SURFACELOST"},
        {"CreateSurface", 3, true, 3, "CreateSurface OldCursorArea: DDERR_SURFACELOST"},
        {"SetCooperativeLevel", 1, false, 4, "SetCooperativeLevel FullScreen: DDERR_SURFACELOST"},
        {"SetDisplayMode", 1, false, 5, "SetDisplayMode FullScreen: DDERR_SURFACELOST"},
        {"GetAttachedSurface", 1, false, 3, "GetAttachedSurface: DDERR_SURFACELOST"},
    };
    for (const Case& c : cases) {
        DDrawTestReset();
        DDrawSetPresenter(nullptr);
        // Cleanup runs before the failure is set, so the teardown of the last try cannot use it up
        // and it strikes inside Init.
        display->Cleanup();
        DDrawTestFail(c.method, DDERR_SURFACELOST, c.call, 1);
        EXPECT_EQ(c.result, display->Init(nullptr, c.windowed)) << c.method;
        EXPECT_EQ(c.text, display->mErrorText) << c.method;
        EXPECT_FALSE(display->mInitialized);
        EXPECT_FALSE(display->Redraw(nullptr));
    }
    // A 24-bit desktop in a window.
    DDrawTestReset();
    DDrawSetPresenter(nullptr);
    DDrawTestDesktop desk;
    desk.width = 1680;
    desk.height = 1050;
    desk.bitsPerPixel = 24;
    DDrawTestSetDesktop(desk);
    EXPECT_EQ(6, display->Init(nullptr, true));
    // With 3D on and a device that cannot be made.
    DDrawTestReset();
    DDrawSetPresenter(nullptr);
    D3DStandInReset();
    D3DStandInFail("CreateDevice", DDERR_SURFACELOST, 1, 1);
    display->mIs3D = true;
    EXPECT_EQ(7, display->Init(nullptr, true));
    EXPECT_EQ("3D init error: CreateDevice IID_IDirect3DHALDevice: DDERR_SURFACELOST", display->mErrorText);
    D3DStandInReset();
    display->mIs3D = false;
    EXPECT_EQ(0, display->Init(nullptr, true));
    EXPECT_TRUE(display->mInitialized);
    // The same object must recover after all the failures above. The count is 1 here because
    // failed tries are not counted.
    EXPECT_EQ(1, display->mInitCount);
}

TEST_F(DisplayInit, FullScreenLetterboxFigures)
{
    display->mIs3D = true;
    display->Init(nullptr, false);
    EXPECT_EQ(1680, display->mDisplayWidth);
    // The 800 x 600 picture keeps its 4:3 shape: at the full height of 1050 it is 1400 wide, and
    // the 280 columns left over split into 140 on each side.
    EXPECT_EQ(Rect(140, 0, 1400, 1050), display->mOutputRect);
    EXPECT_TRUE(display->mLetterboxed);
    app.mStretchToFill = true;
    display->Init(nullptr, false);
    // Stretching widens the game's own picture: 600 rows at the desktop's 1680:1050 take 600 *
    // 1680 / 1050 = 960 columns, so the whole screen is used without bars.
    EXPECT_EQ(960, display->mWidth);
    EXPECT_EQ(Rect(0, 0, 1680, 1050), display->mOutputRect);
    app.mStretchToFill = false;
    display->mIs3D = false;
    EXPECT_EQ(0, display->Init(nullptr, false));
    EXPECT_FALSE(display->mLetterboxed);
    EXPECT_EQ(Rect(0, 0, 800, 600), display->mOutputRect);
}

// A full-screen display without flipping, where the cursor thread draws the cursor
// straight onto the primary, over a background where every pixel differs.
struct CursorOnPrimary : DisplayInit {
    MemoryImage picture{nullptr};
    int depth = 32;
    // The value moves by 7 per column and 13 per row, so a pixel copied from the next column or
    // row differs. The top colour bit is set, which keeps it from being black, and across an 800 x
    // 600 screen it stays below the cursor's red: (799, 599) gives 13381, at 16 bits 0xB445
    // against 0xF800.
    uint32_t Background(int x, int y) const
    {
        uint32_t v = static_cast<uint32_t>(x * 7 + y * 13 + 1);
        return depth == 16 ? (v & 0x7FFF) | 0x8000 : (v & 0xFFFFFF) | 0x800000;
    }
    // Starts a fresh full-screen display at the given depth, paints the primary and installs the
    // cursor. Tests that want a window or flipping call it first and then Init again, since it
    // sets mPageFlipping to false.
    void Start(int bits)
    {
        depth = bits;
        DDrawTestReset();
        DDrawSetPresenter(nullptr);
        DDrawTestDesktop desk;
        desk.width = 1024;
        desk.height = 768;
        desk.bitsPerPixel = bits;
        DDrawTestSetDesktop(desk);
        app.mFullScreenDepth = bits;
        app.mPageFlipping = false;
        ASSERT_EQ(0, display->Init(nullptr, false));
        IDirectDrawSurface* p = display->mPrimarySurface;
        for (int y = 0; y < p->DebugHeight(); y++)
            for (int x = 0; x < p->DebugWidth(); x++)
                p->DebugSetPixel(x, y, Background(x, y));
        // A 6 x 4 opaque pure red picture: (256 - 3, 256 - 2) inside its area.
        std::vector<uint32_t> red(24, 0xFFFF0000);
        picture.SetBits(red.data(), 6, 4, true);
        // The picture object is the same on each Start, and setting an image already in place
        // returns false, as the last check shows; clearing it first makes the next call count as a
        // change.
        display->SetCursorImage(nullptr);
        ASSERT_TRUE(display->SetCursorImage(&picture));
        EXPECT_FALSE(display->SetCursorImage(&picture));
    }
    // Counts the pixels of the surface's top left w x h that differ from want
    // (w x h pixels, of the surface's size, in its format) in the colour bits,
    // reporting the first few; rows alike are passed over at once.
    static int Differing(IDirectDrawSurface* surface, const std::vector<uint8_t>& want, int w, int h,
                         const std::string& what)
    {
        DDSURFACEDESC desc{};
        desc.dwSize = sizeof desc;
        if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr)))
            return w * h;
        const int bytes = (int)desc.ddpfPixelFormat.dwRGBBitCount / 8;
        // The bytes are compared first, but unused bits such as the top byte of a 32-bit pixel may
        // differ without harm, so a row that fails memcmp is judged again under the colour masks.
        const uint32_t mask = desc.ddpfPixelFormat.dwRBitMask | desc.ddpfPixelFormat.dwGBitMask |
                              desc.ddpfPixelFormat.dwBBitMask;
        int wrong = 0;
        for (int y = 0; y < h; y++) {
            const uint8_t* row = (const uint8_t*)desc.lpSurface + (size_t)y * desc.lPitch;
            const uint8_t* wanted = &want[(size_t)y * w * bytes];
            if (std::memcmp(row, wanted, (size_t)w * bytes) == 0)
                continue;
            for (int x = 0; x < w; x++) {
                uint32_t a = 0, b = 0;
                std::memcpy(&a, row + (size_t)x * bytes, (size_t)bytes);
                std::memcpy(&b, wanted + (size_t)x * bytes, (size_t)bytes);
                if (((a ^ b) & mask) != 0 && wrong++ < 2)
                    ADD_FAILURE() << what << ": (" << x << ", " << y << ")";
            }
        }
        surface->Unlock(nullptr);
        return wrong;
    }
    // Every primary pixel is the background, except the cursor at (x, y) when shown.
    void ExpectScreen(bool shown, int x, int y, const char* step)
    {
        IDirectDrawSurface* p = display->mPrimarySurface;
        uint32_t red = depth == 16 ? 0xF800u : 0xFF0000u;
        int wrong = 0;
        for (int py = 0; py < p->DebugHeight(); py++)
            for (int px = 0; px < p->DebugWidth(); px++) {
                // The 6 x 4 picture is centred on the position: at (100, 100) it covers columns 97
                // to 102 and rows 98 to 101.
                bool cursor = shown && px >= x - 3 && px < x + 3 && py >= y - 2 && py < y + 2;
                uint32_t want = cursor ? red : Background(px, py);
                if ((p->DebugGetPixel(px, py) & (depth == 16 ? 0xFFFFu : 0xFFFFFFu)) != want && wrong++ < 3)
                    ADD_FAILURE() << step << " at " << depth << " bits: pixel (" << px << ", " << py << ")";
            }
        EXPECT_EQ(0, wrong) << step;
    }
};

TEST_F(CursorOnPrimary, MovingLeavesNoGhostAndNoHole)
{
    for (int bits : {16, 32}) {
        Start(bits);
        display->SetCursorPos(100, 100);
        EXPECT_TRUE(display->mCursorDrawn);
        ExpectScreen(true, 100, 100, "first draw");
        display->SetCursorPos(103, 101); // overlapping areas
        ExpectScreen(true, 103, 101, "small move");
        display->SetCursorPos(99, 104); // overlapping pictures
        ExpectScreen(true, 99, 104, "move over its own picture");
        // From x 99 to 700 is 601, more than the 512 width of the cursor's area, so the old and
        // new areas lie apart. The earlier moves overlap and must not save the old cursor as
        // background.
        display->SetCursorPos(700, 500); // 600 away: no overlap step
        ExpectScreen(true, 700, 500, "far move");
        display->SetCursorPos(1, 599); // area and picture cut by the screen edges
        ExpectScreen(true, 1, 599, "corner");
        display->SetCursorPos(-1, 598);
        ExpectScreen(true, -1, 598, "corner, partly off screen");
        display->SetCursorPos(400, 300);
        ExpectScreen(true, 400, 300, "back inside");
        display->RestoreCursorArea(display->mPrimarySurface);
        EXPECT_FALSE(display->mCursorDrawn);
        ExpectScreen(false, 0, 0, "restored");
        display->Cleanup();
    }
}

TEST_F(CursorOnPrimary, AFailedSaveDrawsAfreshNextTime)
{
    Start(32);
    DDrawTestFail("Blt", DDERR_SURFACELOST, 1, 2); // the save and its retry
    display->SetCursorPos(50, 60);
    // Without a saved background the cursor could not be taken away again, so it is not drawn and
    // mCursorDrawn stays false. The next move must then skip the restore, or it would put a save
    // that was never filled onto the screen.
    EXPECT_FALSE(display->mCursorDrawn);
    display->SetCursorPos(52, 61);
    EXPECT_TRUE(display->mCursorDrawn);
    ExpectScreen(true, 52, 61, "drawn afresh");
    display->Cleanup();
}

// In a window the present puts the cursor into the frame it shows and takes
// it out again: the primary shows the frame with the cursor, the draw surface
// keeps the frame alone, also after the frame changed round the cursor (inside
// its area, outside its picture) and the cursor moved between presents.
TEST_F(CursorOnPrimary, AWindowedPresentShowsTheCursorAndKeepsTheFrameWithoutIt)
{
    for (int bits : {16, 32}) {
        Start(bits);
        // Start left a full-screen display; this second Init turns the same object to a window
        // with a separate draw surface, which both halves of the check need.
        ASSERT_EQ(0, display->Init(nullptr, true));
        IDirectDrawSurface* draw = display->mDrawSurface;
        IDirectDrawSurface* p = display->mPrimarySurface;
        ASSERT_TRUE(draw && p && draw != p);
        const uint32_t mask = bits == 16 ? 0xFFFFu : 0xFFFFFFu;
        uint32_t shift = 0; // changes the frame between presents
        auto frame = [&](int x, int y) { return Background(x + (int)shift, y); };
        auto paint = [&] {
            for (int y = 0; y < draw->DebugHeight(); y++)
                for (int x = 0; x < draw->DebugWidth(); x++)
                    draw->DebugSetPixel(x, y, frame(x, y));
        };
        auto expect = [&](int cx, int cy, const char* step) {
            int wrong = 0;
            for (int y = 0; y < draw->DebugHeight(); y++)
                for (int x = 0; x < draw->DebugWidth(); x++) {
                    const bool cursor = x >= cx - 3 && x < cx + 3 && y >= cy - 2 && y < cy + 2;
                    const uint32_t want = cursor ? (bits == 16 ? 0xF800u : 0xFF0000u) : frame(x, y);
                    if ((p->DebugGetPixel(x, y) & mask) != want && wrong++ < 3)
                        ADD_FAILURE() << step << " at " << bits << " bits: shown (" << x << ", " << y << ")";
                    if ((draw->DebugGetPixel(x, y) & mask) != frame(x, y) && wrong++ < 3)
                        ADD_FAILURE() << step << " at " << bits << " bits: kept (" << x << ", " << y << ")";
                }
            EXPECT_EQ(0, wrong) << step;
        };
        const struct {
            int x, y;
            const char* step;
        } steps[] = {{200, 150, "first present"}, {200, 150, "the frame changed round the cursor"},
                     {230, 170, "the cursor moved a little"}, {2, 598, "the cursor at the corner"},
                     {600, 100, "the cursor moved far"}};
        for (const auto& step : steps) {
            // Each step changes the frame, and the first two share a position: a present that
            // reused the background saved last time would put old pixels back where the cursor
            // was.
            shift += 3;
            paint();
            display->SetCursorPos(step.x, step.y);
            ASSERT_TRUE(display->Redraw(nullptr)) << step.step;
            expect(step.x, step.y, step.step);
        }
        display->Cleanup();
    }
}

// The cursor's save holds the background under its picture only: a present
// with the cursor still, in a window or full screen, copies the picture's few
// pixels into it, never the 512 x 512 area round them (a megabyte a present).
// The cursor thread moving it afterwards still leaves the frame as it was.
TEST_F(CursorOnPrimary, APresentSavesOnlyWhatLiesUnderThePicture)
{
    for (bool windowed : {true, false}) {
        Start(32);
        ASSERT_EQ(0, display->Init(nullptr, windowed));
        IDirectDrawSurface* draw = display->mDrawSurface;
        IDirectDrawSurface* save = display->mOldCursorArea;
        ASSERT_TRUE(draw && save);
        for (int y = 0; y < draw->DebugHeight(); y++)
            for (int x = 0; x < draw->DebugWidth(); x++)
                draw->DebugSetPixel(x, y, Background(x, y));
        // Background sets bit 0x800000 and the cursor's red has it too, but this value does not,
        // so a pixel copied from either one is counted.
        const uint32_t untouched = 0x123456;
        for (int y = 0; y < save->DebugHeight(); y++)
            for (int x = 0; x < save->DebugWidth(); x++)
                save->DebugSetPixel(x, y, untouched);
        display->SetCursorPos(300, 200);
        ASSERT_TRUE(display->Redraw(nullptr));
        int copied = 0;
        for (int y = 0; y < save->DebugHeight(); y++)
            for (int x = 0; x < save->DebugWidth(); x++)
                copied += (save->DebugGetPixel(x, y) & 0xFFFFFFu) != untouched;
        EXPECT_LE(copied, 6 * 4) << (windowed ? "window" : "full screen");
        EXPECT_TRUE(display->mCursorDrawn);
        if (windowed) {
            // The cursor thread takes it away and draws it anew: no pixel of the save's stale rest shows.
            display->SetCursorPos(310, 205);
            IDirectDrawSurface* p = display->mPrimarySurface;
            int wrong = 0;
            for (int y = 0; y < draw->DebugHeight(); y++)
                for (int x = 0; x < draw->DebugWidth(); x++) {
                    const bool cursor = x >= 307 && x < 313 && y >= 203 && y < 207;
                    const uint32_t want = cursor ? 0xFF0000u : Background(x, y);
                    if ((p->DebugGetPixel(x, y) & 0xFFFFFFu) != want && wrong++ < 3)
                        ADD_FAILURE() << "after the move: (" << x << ", " << y << ")";
                }
            EXPECT_EQ(0, wrong);
        }
        display->Cleanup();
    }
}

// Whatever the order of presents (whole or in parts) and of the cursor
// thread's moves (drawn at once, left for the next present, or skipped while a
// present runs), the primary shows the last frame presented, with the cursor's
// picture where it was last drawn and nowhere else; the frame never keeps it.
TEST_F(CursorOnPrimary, ThePrimaryIsTheFrameAndTheCursorAfterAnyPresentsAndMoves)
{
    const struct {
        const char* name;
        bool windowed;
        bool flipping;
    } modes[] = {{"window", true, false}, {"full screen, flipping", false, true}, {"full screen, no flipping", false, false}};
    for (const auto& mode : modes)
        for (int bits : {16, 32}) {
            Start(bits);
            // Start turns flipping off, so the mode's own setting comes after it and a second Init
            // puts it into effect.
            app.mPageFlipping = mode.flipping;
            ASSERT_EQ(0, display->Init(nullptr, mode.windowed));
            IDirectDrawSurface* draw = display->mDrawSurface;
            ASSERT_TRUE(draw);
            const uint32_t mask = bits == 16 ? 0xFFFFu : 0xFFFFFFu, red = bits == 16 ? 0xF800u : 0xFF0000u;
            const int w = draw->DebugWidth(), h = draw->DebugHeight();
            const int bytes = bits / 8;
            std::vector<uint8_t> frame((size_t)w * h * bytes); // the frame, as the surface holds it
            uint32_t paint = 1;
            auto fill = [&](const Rect& r) {
                paint++;
                for (int y = r.mY; y < r.mY + r.mHeight; y++)
                    for (int x = r.mX; x < r.mX + r.mWidth; x++) {
                        // Clearing the red bits leaves no frame pixel that could be taken for the
                        // cursor, and paint moves the pattern by 5 columns on each fill, so an old
                        // patch left on the screen shows.
                        const uint32_t v = Background(x + (int)paint * 5, y) & mask & ~red;
                        std::memcpy(&frame[((size_t)y * w + x) * bytes], &v, (size_t)bytes);
                        draw->DebugSetPixel(x, y, v);
                    }
            };
            fill(Rect(0, 0, w, h));
            ASSERT_TRUE(display->Redraw(nullptr));
            // The seed is fixed per depth, so a failing step comes back on the next run. The
            // generator's low bits repeat quickly, so next drops eight of them before taking the
            // remainder.
            uint32_t seed = 12345u + (uint32_t)bits;
            auto next = [&](int n) {
                seed = seed * 1103515245u + 12345u;
                return (int)((seed >> 8) % (uint32_t)n);
            };
            for (int step = 0; step < 150; step++) {
                std::string what;
                const int op = next(6);
                if (op == 0 || op == 1) {
                    // The cursor thread: near the last place (areas overlap) or anywhere.
                    const int x = op == 0 ? display->mCursorDrawnX + next(41) - 20 : next(w + 20) - 10;
                    const int y = op == 0 ? display->mCursorDrawnY + next(41) - 20 : next(h + 20) - 10;
                    display->SetCursorPos(x, y);
                    what = "cursor moved to " + std::to_string(x) + "," + std::to_string(y);
                } else if (op == 2) {
                    // Seen too soon after a present, or while one runs: drawn by the next present.
                    const int x = next(w), y = next(h);
                    // Both ways leave the drawn cursor where it is: one writes the next position
                    // directly, the other calls SetCursorPos while mPresenting says a present is
                    // running. The flag is cleared at once, or later moves would be held back too.
                    if (next(2)) {
                        display->mNextCursorX = x;
                        display->mNextCursorY = y;
                    } else {
                        display->mPresenting = true;
                        display->SetCursorPos(x, y);
                        display->mPresenting = false;
                    }
                    what = "cursor left at " + std::to_string(x) + "," + std::to_string(y);
                } else {
                    // A part changed (often round the cursor), presented alone or whole.
                    const int rw = 1 + next(120), rh = 1 + next(90);
                    const bool near = next(2) == 1;
                    // The clamp keeps the part wholly inside the surface, as fill indexes the
                    // frame directly. The largest part, 120 x 90, is smaller than the surface, so
                    // the upper bound stays above 0.
                    const int rx = std::clamp(near ? display->mCursorDrawnX - rw / 2 + next(60) - 30 : next(w), 0, w - rw);
                    const int ry = std::clamp(near ? display->mCursorDrawnY - rh / 2 + next(60) - 30 : next(h), 0, h - rh);
                    Rect part(rx, ry, rw, rh);
                    fill(part);
                    const bool whole = op == 5;
                    ASSERT_TRUE(display->Redraw(whole ? nullptr : &part));
                    what = std::string(whole ? "whole present, painted " : "present of ") + std::to_string(rx) + "," +
                           std::to_string(ry) + " " + std::to_string(rw) + "x" + std::to_string(rh);
                }
                std::vector<uint8_t> want = frame;
                // The expected cursor stands where the display last drew it and not where the last
                // move asked for it, since a move left for the next present must not show yet. The
                // loops below cut the picture at the surface's edges.
                const int cx = display->mCursorDrawnX, cy = display->mCursorDrawnY;
                if (display->mCursorDrawn)
                    for (int y = std::max(0, cy - 2); y < std::min(h, cy + 2); y++)
                        for (int x = std::max(0, cx - 3); x < std::min(w, cx + 3); x++)
                            std::memcpy(&want[((size_t)y * w + x) * bytes], &red, (size_t)bytes);
                const std::string where = std::string(mode.name) + ", " + std::to_string(bits) + " bits, step " +
                                          std::to_string(step) + " (" + what + ")";
                const int wrong = Differing(display->mPrimarySurface, want, w, h, where + ", shown") +
                                  Differing(draw, frame, w, h, where + ", kept");
                // ASSERT stops at the first bad step, because a wrong patch could stay on the
                // screen and be reported again by later steps.
                ASSERT_EQ(0, wrong) << mode.name << ", " << bits << " bits, step " << step << ": " << what;
            }
            display->Cleanup();
        }
}

TEST_F(DisplayInit, EachPresentLeavesTheFrameOnThePrimary)
{
    for (int depth : {16, 32}) {
        // Path 0 is a window, 1 full screen with flipping, 2 full screen without.
        for (int path = 0; path < 3; path++) {
            DDrawTestReset();
            DDrawSetPresenter(nullptr);
            DDrawTestDesktop desk;
            desk.width = 1024;
            desk.height = 768;
            desk.bitsPerPixel = depth;
            DDrawTestSetDesktop(desk);
            app.mFullScreenDepth = depth;
            app.mPageFlipping = path == 1;
            ASSERT_EQ(0, display->Init(nullptr, path == 0));
            DDImage* screen = display->GetScreenImage();
            ASSERT_NE(nullptr, screen);
            screen->FillRect(Rect(10, 20, 5, 5), Color(255, 255, 255), 0);
            ASSERT_TRUE(display->Redraw(nullptr));
            // The fill goes onto the surface, where 32-bit white scales to 254.
            uint32_t white = depth == 16 ? 0xFFFFu : 0xFEFEFEu;
            // The fill covers columns 10 to 14 and rows 20 to 24, so (12, 22) lies inside and (9,
            // 22) is the first column left of it, still black.
            EXPECT_EQ(white, display->mPrimarySurface->DebugGetPixel(12, 22) & 0xFFFFFFu) << depth << " " << path;
            EXPECT_EQ(0u, display->mPrimarySurface->DebugGetPixel(9, 22)) << depth << " " << path;
        }
    }
}

} // namespace
