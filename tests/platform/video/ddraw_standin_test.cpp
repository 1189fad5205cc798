/*
 * Drives the DirectDraw layer through its COM-style interface and checks the result codes, pixels,
 * formats, present counts and memory figures that come back. The fixture resets the layer,
 * describes a desktop and creates one object in dd; the tests make surfaces from it and release
 * them before they end. Pixels are written and read through debug accessors, so a result can be
 * checked without a screen. Desktop, failure and counter hooks set up conditions or observe calls.
 * Tests that need another desktop release dd, describe the desktop and create the object again, in
 * that order, leaving the new one for TearDown.
 */
#include "platform/system/clock.h"
#include "platform/video/ddraw.h"
#include "platform/video/gdi.h"
#include "platform/system/win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

struct DDrawFixture : testing::Test {
    // Owned by the fixture, which releases whatever is here in TearDown. A test that replaces the
    // object must store the new one here.
    IDirectDraw* dd = nullptr;

    void SetUp() override
    {
        DDrawTestReset();
        DDrawSetPresenter(nullptr);
        DDrawTestDesktop desk;
        desk.width = 320;
        desk.height = 240;
        DDrawTestSetDesktop(desk);
        void* out = nullptr;
        ASSERT_EQ(DD_OK, DirectDrawCreateEx(nullptr, &out, IID_IDirectDraw7, nullptr));
        dd = static_cast<IDirectDraw*>(out);
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp failed, and then dd can still be null.
        if (dd)
            dd->Release();
        DDrawTestReset();
    }

    // Makes an offscreen surface in system memory, which the caller must release. With bits at 0
    // no pixel format is passed, so the surface takes the desktop's; 16 asks for 5-6-5 masks, and
    // other values get 8-8-8 masks, so 32 is the other sensible depth.
    IDirectDrawSurface* Make(int w, int h, int bits = 0)
    {
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        d.dwWidth = (DWORD)w;
        d.dwHeight = (DWORD)h;
        d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        if (bits) {
            d.dwFlags |= DDSD_PIXELFORMAT;
            d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
            d.ddpfPixelFormat.dwFlags = DDPF_RGB;
            d.ddpfPixelFormat.dwRGBBitCount = (DWORD)bits;
            d.ddpfPixelFormat.dwRBitMask = bits == 16 ? 0xF800 : 0xFF0000;
            d.ddpfPixelFormat.dwGBitMask = bits == 16 ? 0x07E0 : 0xFF00;
            d.ddpfPixelFormat.dwBBitMask = bits == 16 ? 0x1F : 0xFF;
        }
        IDirectDrawSurface* s = nullptr;
        // An ASSERT macro returns without a value and would not compile in a function that returns
        // a pointer, hence EXPECT.
        EXPECT_EQ(DD_OK, dd->CreateSurface(&d, &s, nullptr));
        return s;
    }
    // Passes neither size nor format, because a primary gets both from the display. The caller
    // must release it.
    IDirectDrawSurface* MakePrimary()
    {
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_CAPS;
        d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        IDirectDrawSurface* s = nullptr;
        EXPECT_EQ(DD_OK, dd->CreateSurface(&d, &s, nullptr));
        return s;
    }
};

TEST_F(DDrawFixture, PitchIsPaddedAndLocksDoNotNest)
{
    for (int bits : {16, 32}) {
        IDirectDrawSurface* s = Make(64, 3, bits);
        DDSURFACEDESC d{};
        d.dwSize = sizeof d;
        ASSERT_EQ(DD_OK, s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr));
        // The pitch must exceed the bytes of a row: 128 at 16 bits and 256 at 32. Being a multiple
        // of 4 as well, it is at least 132 or 260, so code that steps rows by width instead of
        // lPitch shows itself.
        EXPECT_GT(d.lPitch, 64 * bits / 8);
        EXPECT_EQ(0, d.lPitch % 4);
        EXPECT_EQ((DWORD)bits, d.ddpfPixelFormat.dwRGBBitCount);
        EXPECT_NE(nullptr, d.lpSurface);
        DDSURFACEDESC again{};
        again.dwSize = sizeof again;
        // The refused second lock must not count: one Unlock ends the first lock, and the next
        // Unlock finds nothing locked.
        EXPECT_EQ(DDERR_SURFACEBUSY, s->Lock(nullptr, &again, DDLOCK_WAIT, nullptr));
        EXPECT_EQ(DD_OK, s->Unlock(nullptr));
        EXPECT_EQ(DDERR_NOTLOCKED, s->Unlock(nullptr));
        DDSURFACEDESC2 wrongSize{};
        // Lock accepts either description type but checks dwSize against the type it is given.
        // This same size passed above in a DDSURFACEDESC and is refused in a DDSURFACEDESC2. The
        // surface is unlocked by now, so the error can't come from a lock still held.
        wrongSize.dwSize = sizeof(DDSURFACEDESC);
        EXPECT_EQ(DDERR_INVALIDPARAMS, s->Lock(nullptr, &wrongSize, DDLOCK_WAIT, nullptr));
        s->Release();
    }
}

TEST_F(DDrawFixture, SurfacesWithoutFormatTakeTheDesktopFormat)
{
    struct Case {
        int bits;
        bool rgb555;
        bool bgr;
        // The masks expected for that desktop. With bgr set, red and blue change places while
        // green stays.
        DWORD r, g, b;
    } cases[] = {
        {16, false, false, 0xF800, 0x07E0, 0x001F},
        {16, true, false, 0x7C00, 0x03E0, 0x001F},
        {32, false, false, 0xFF0000, 0xFF00, 0xFF},
        {32, false, true, 0xFF, 0xFF00, 0xFF0000},
    };
    for (const Case& c : cases) {
        dd->Release();
        DDrawTestDesktop desk;
        desk.width = 100;
        desk.height = 50;
        desk.bitsPerPixel = c.bits;
        desk.rgb555 = c.rgb555;
        desk.bgr = c.bgr;
        DDrawTestSetDesktop(desk);
        void* out = nullptr;
        ASSERT_EQ(DD_OK, DirectDrawCreateEx(nullptr, &out, IID_IDirectDraw7, nullptr));
        dd = static_cast<IDirectDraw*>(out);
        IDirectDrawSurface* p = MakePrimary();
        // No depth is given, so the masks checked below can come only from the desktop.
        IDirectDrawSurface* s = Make(8, 8);
        // Read before s is released, since the reference may point into the surface.
        const DDPIXELFORMAT& f = s->DebugFormat();
        EXPECT_EQ((DWORD)c.bits, f.dwRGBBitCount);
        EXPECT_EQ(c.r, f.dwRBitMask);
        EXPECT_EQ(c.g, f.dwGBitMask);
        EXPECT_EQ(c.b, f.dwBBitMask);
        // A windowed primary has the desktop's size.
        EXPECT_EQ(100, p->DebugWidth());
        EXPECT_EQ(50, p->DebugHeight());
        s->Release();
        p->Release();
    }
}

TEST_F(DDrawFixture, BltChecksRectanglesAndFormats)
{
    IDirectDrawSurface* a = Make(10, 10, 32);
    IDirectDrawSurface* b = Make(10, 10, 32);
    IDirectDrawSurface* c16 = Make(10, 10, 16);
    // Right and bottom are exclusive, so on a 10 by 10 surface a right edge of 10 still fits and
    // 11 is one too far. The empty rectangle has left equal to right, which makes it 0 wide.
    RECT outside = {5, 5, 11, 10};
    RECT inside = {0, 0, 5, 5};
    RECT negative = {-1, 0, 4, 5};
    RECT empty = {3, 3, 3, 5};
    EXPECT_EQ(DDERR_INVALIDRECT, a->Blt(&inside, b, &outside, DDBLT_WAIT, nullptr));
    EXPECT_EQ(DDERR_INVALIDRECT, a->Blt(&outside, b, &inside, DDBLT_WAIT, nullptr));
    EXPECT_EQ(DDERR_INVALIDRECT, a->Blt(&inside, b, &negative, DDBLT_WAIT, nullptr));
    EXPECT_EQ(DDERR_INVALIDRECT, a->Blt(&inside, b, &empty, DDBLT_WAIT, nullptr));
    // Blt does not convert between depths: a 16-bit source is refused by a 32-bit destination even
    // when both rectangles are valid.
    EXPECT_EQ(DDERR_INVALIDPIXELFORMAT, a->Blt(&inside, c16, &inside, DDBLT_WAIT, nullptr));
    EXPECT_EQ(DD_OK, a->Blt(&inside, b, &inside, DDBLT_WAIT, nullptr));
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    ASSERT_EQ(DD_OK, b->Lock(nullptr, &d, DDLOCK_WAIT, nullptr));
    // A lock on the source alone is enough to refuse the copy.
    EXPECT_EQ(DDERR_SURFACEBUSY, a->Blt(&inside, b, &inside, DDBLT_WAIT, nullptr));
    b->Unlock(nullptr);

    // With a clipper the destination is cut to the surface and the source in proportion.
    IDirectDrawClipper* clipper = nullptr;
    ASSERT_EQ(DD_OK, dd->CreateClipper(0, &clipper, nullptr));
    a->SetClipper(clipper);
    // The test gives up its own reference here, yet the Blt below must still clip, so the surface
    // has to hold one itself.
    clipper->Release();
    b->DebugSetPixel(0, 0, 0x111111);
    b->DebugSetPixel(4, 4, 0x444444);
    // Clipping cuts 6..11 to 6..10, leaving 4 of 5 columns and rows, and the source shrinks to
    // 0..4 with it. Source (0, 0) lands on (6, 6) and (3, 3) on (9, 9); the marked pixel (4, 4)
    // would fall on (10, 10), outside the surface, and is dropped.
    RECT hangs = {6, 6, 11, 11};
    RECT source = {0, 0, 5, 5};
    EXPECT_EQ(DD_OK, a->Blt(&hangs, b, &source, DDBLT_WAIT, nullptr));
    EXPECT_EQ(0x111111u, a->DebugGetPixel(6, 6));
    EXPECT_EQ(0u, a->DebugGetPixel(9, 9)); // source (3, 3)
    a->Release();
    b->Release();
    c16->Release();
}

TEST_F(DDrawFixture, SourceKeyIsComparedUnderTheColourMasks)
{
    IDirectDrawSurface* src = Make(3, 1, 32);
    IDirectDrawSurface* dst = Make(3, 1, 32);
    src->DebugSetPixel(0, 0, 0x00FF00FF); // the key itself
    // The three masks together cover 0xFFFFFF, so 0xABFF00FF compares as 0xFF00FF, equals the key
    // and is skipped. The next pixel differs by one in blue and must be copied.
    src->DebugSetPixel(1, 0, 0xABFF00FF); // the key's colour with another top byte
    src->DebugSetPixel(2, 0, 0x00FF00FE);
    for (int x = 0; x < 3; x++)
        dst->DebugSetPixel(x, 0, 0x123456);
    // The low and high ends are equal, so the key is a single colour and not a range.
    DDCOLORKEY key = {0x00FF00FF, 0x00FF00FF};
    ASSERT_EQ(DD_OK, src->SetColorKey(DDCKEY_SRCBLT, &key));
    ASSERT_EQ(DD_OK, dst->Blt(nullptr, src, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr));
    EXPECT_EQ(0x123456u, dst->DebugGetPixel(0, 0));
    EXPECT_EQ(0x123456u, dst->DebugGetPixel(1, 0));
    EXPECT_EQ(0x00FF00FEu, dst->DebugGetPixel(2, 0));
    // Without the key flag every pixel is copied.
    ASSERT_EQ(DD_OK, dst->Blt(nullptr, src, nullptr, DDBLT_WAIT, nullptr));
    EXPECT_EQ(0x00FF00FFu, dst->DebugGetPixel(0, 0));
    src->Release();
    dst->Release();
}

TEST_F(DDrawFixture, StretchAndOverlappingCopyOnOneSurface)
{
    IDirectDrawSurface* src = Make(2, 2, 16);
    IDirectDrawSurface* dst = Make(4, 4, 16);
    src->DebugSetPixel(0, 0, 1);
    src->DebugSetPixel(1, 0, 2);
    src->DebugSetPixel(0, 1, 3);
    src->DebugSetPixel(1, 1, 4);
    ASSERT_EQ(DD_OK, dst->Blt(nullptr, src, nullptr, DDBLT_WAIT, nullptr));
    // Indexed as [y][x]. Null rectangles mean the whole surfaces, so going from 2x2 to 4x4 turns
    // each source pixel into a 2x2 block.
    const uint32_t want[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            EXPECT_EQ(want[y][x], dst->DebugGetPixel(x, y)) << x << "," << y;
    // Moving a block one pixel right within the surface copies the old pixels.
    RECT from = {0, 0, 3, 1}, to = {1, 0, 4, 1};
    // Row 0 holds 1 1 2 2 and must become 1 1 1 2. Copying left to right in place would overwrite
    // x = 2 with 1 before it is read for x = 3, which would then get 1 instead of 2.
    ASSERT_EQ(DD_OK, dst->Blt(&to, dst, &from, DDBLT_WAIT, nullptr));
    EXPECT_EQ(1u, dst->DebugGetPixel(1, 0));
    EXPECT_EQ(1u, dst->DebugGetPixel(2, 0));
    EXPECT_EQ(2u, dst->DebugGetPixel(3, 0));
    src->Release();
    dst->Release();
}

TEST_F(DDrawFixture, ComplexPrimaryFlipsWithItsBackBuffer)
{
    ASSERT_EQ(DD_OK, dd->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN));
    ASSERT_EQ(DD_OK, dd->SetDisplayMode(64, 48, 16));
    // The refused 24-bit mode must leave the earlier one in force: the primary made below is 64
    // wide with the 16-bit red mask.
    EXPECT_EQ(DDERR_INVALIDMODE, dd->SetDisplayMode(64, 48, 24));
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    d.dwBackBufferCount = 1;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    IDirectDrawSurface* primary = nullptr;
    ASSERT_EQ(DD_OK, dd->CreateSurface(&d, &primary, nullptr));
    EXPECT_EQ(64, primary->DebugWidth());
    EXPECT_EQ(0xF800u, primary->DebugFormat().dwRBitMask);
    DDSCAPS caps = {DDSCAPS_BACKBUFFER};
    IDirectDrawSurface* back = nullptr;
    // The attached surface comes with a reference of its own, which is why back is released
    // separately from primary.
    ASSERT_EQ(DD_OK, primary->GetAttachedSurface(&caps, &back));
    back->DebugSetPixel(5, 5, 0xBEEF);
    int before = DDrawTestPresentCount();
    ASSERT_EQ(DD_OK, primary->Flip(nullptr, DDFLIP_WAIT));
    // The flip exchanges the pixels behind the two pointers, and each pointer keeps its role: the
    // mark drawn through back is now read through primary, and back shows the old, blank front.
    // Callers need not fetch the back buffer again.
    EXPECT_EQ(0xBEEFu, primary->DebugGetPixel(5, 5));
    EXPECT_EQ(0u, back->DebugGetPixel(5, 5));
    EXPECT_EQ(before + 1, DDrawTestPresentCount());
    IDirectDrawSurface* plain = Make(4, 4);
    EXPECT_EQ(DDERR_NOTFLIPPABLE, plain->Flip(nullptr, DDFLIP_WAIT));
    plain->Release();
    back->Release();
    primary->Release();
}

TEST_F(DDrawFixture, NoScanLineAndInjectedFailuresWithCounts)
{
    DWORD line = 7;
    EXPECT_EQ(DDERR_UNSUPPORTED, dd->GetScanLine(&line));
    IDirectDrawSurface* a = Make(4, 4, 32);
    IDirectDrawSurface* b = Make(4, 4, 32);
    // The last two arguments are the call at which failing starts, counted from here, and how many
    // calls fail. With 2 and 1 the first Blt works, the second fails and the third works again.
    DDrawTestFail("Blt", DDERR_SURFACELOST, 2, 1);
    int start = DDrawTestCallCount("Blt");
    EXPECT_EQ(DD_OK, a->Blt(nullptr, b, nullptr, DDBLT_WAIT, nullptr));
    EXPECT_EQ(DDERR_SURFACELOST, a->Blt(nullptr, b, nullptr, DDBLT_WAIT, nullptr));
    EXPECT_EQ(DD_OK, a->Blt(nullptr, b, nullptr, DDBLT_WAIT, nullptr));
    // The call that was made to fail is counted too.
    EXPECT_EQ(start + 3, DDrawTestCallCount("Blt"));
    // With -1 the failure does not end after one call, so both calls below fail.
    DDrawTestFail("CreateSurface", E_OUTOFMEMORY, 1, -1);
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.dwWidth = d.dwHeight = 2;
    d.ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY;
    // Starts as a non-null junk pointer so that the check below proves a failed CreateSurface
    // writes null into it.
    IDirectDrawSurface* s = reinterpret_cast<IDirectDrawSurface*>(1);
    EXPECT_EQ(E_OUTOFMEMORY, dd->CreateSurface(&d, &s, nullptr));
    EXPECT_EQ(nullptr, s);
    EXPECT_EQ(E_OUTOFMEMORY, dd->CreateSurface(&d, &s, nullptr));
    a->Release();
    b->Release();
}

// The vertical blanks come rate times a second of the clock, each wait ending
// on the first whole millisecond of the next one; a wait that starts on a
// blank's first millisecond waits for the one after.
TEST_F(DDrawFixture, VerticalBlanksComeAtTheRefreshRate)
{
    ASSERT_TRUE(ClockIsMainThread());
    struct Row {
        DWORD rate;
        DWORD blanksASecond; // an unknown rate counts as 60
        // Milliseconds after the start at which the first four waits end: n * 1000 / rate, rounded
        // up. At 60 the blanks fall at 16.67, 33.33, 50 and 66.67, giving 17, 34, 50 and 67.
        DWORD firstFour[4];
    } rows[] = {
        {60, 60, {17, 34, 50, 67}},
        {0, 60, {17, 34, 50, 67}},
        {75, 75, {14, 27, 40, 54}},
        {100, 100, {10, 20, 30, 40}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rate);
        dd->Release();
        DDrawTestDesktop desk;
        desk.refreshRate = row.rate;
        DDrawTestSetDesktop(desk);
        void* out = nullptr;
        ASSERT_EQ(DD_OK, DirectDrawCreateEx(nullptr, &out, IID_IDirectDraw7, nullptr));
        dd = static_cast<IDirectDraw*>(out);
        // Time stands on a manual clock that the waits themselves move on, so the end times are
        // exact. The start is a whole second, on which a blank falls at each of these rates, so
        // the first wait lasts a full period.
        ScopedManualClock clock(1000000);
        for (DWORD end : row.firstFour) {
            EXPECT_EQ(DD_OK, dd->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr));
            EXPECT_EQ(timeGetTime(), 1000000 + end);
        }
        ClockSet(1000000);
        DWORD blanks = 0;
        // The limit of 1000 blanks ends the loop should a wait fail to move the clock. The last
        // blank of the second falls exactly on 1001000, so the loop stops there and not beyond.
        while (timeGetTime() < 1001000 && blanks < 1000) {
            dd->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
            blanks++;
        }
        EXPECT_EQ(blanks, row.blanksASecond);
        EXPECT_EQ(timeGetTime(), 1001000u);
    }
}

TEST_F(DDrawFixture, OtherThreadsOnlyMarkThePrimaryForTheMainThread)
{
    IDirectDrawSurface* primary = MakePrimary();
    IDirectDrawSurface* s = Make(8, 8);
    // Counts are compared with this starting value, so presents made during setup don't matter.
    int start = DDrawTestPresentCount();
    ASSERT_EQ(DD_OK, primary->Blt(nullptr, s, nullptr, DDBLT_WAIT, nullptr));
    EXPECT_EQ(start + 1, DDrawTestPresentCount()); // main thread: shown at once
    std::thread cursor([&] {
        RECT r = {0, 0, 8, 8};
        EXPECT_EQ(DD_OK, primary->Blt(&r, s, nullptr, DDBLT_WAIT, nullptr));
    });
    // The join makes sure the other thread's Blt has finished before the count is read; otherwise
    // an unchanged count would prove nothing.
    cursor.join();
    EXPECT_EQ(start + 1, DDrawTestPresentCount());
    // The main thread shows what the other thread drew. This also clears the mark, so a second
    // call presents nothing.
    DDrawPresentPending();
    EXPECT_EQ(start + 2, DDrawTestPresentCount());
    DDrawPresentPending(); // nothing new
    EXPECT_EQ(start + 2, DDrawTestPresentCount());
    s->Release();
    primary->Release();
}

TEST_F(DDrawFixture, VersionsAreOneObjectAndTheModuleExportsBothEntryPoints)
{
    void* v1 = nullptr;
    ASSERT_EQ(DD_OK, dd->QueryInterface(IID_IDirectDraw, &v1));
    EXPECT_EQ(static_cast<void*>(dd), v1);
    // QueryInterface added a reference to the same object, so this Release must leave 1, the
    // fixture's own.
    EXPECT_EQ(1u, static_cast<IDirectDraw*>(v1)->Release());
    HMODULE module = LoadLibraryA("ddraw.dll");
    ASSERT_NE(nullptr, module);
    EXPECT_NE(nullptr, GetProcAddress(module, "DirectDrawCreate"));
    EXPECT_NE(nullptr, GetProcAddress(module, "DirectDrawCreateEx"));
}

} // namespace

TEST_F(DDrawFixture, DeviceContextDrawsIntoTheSurfaceAndHoldsItLocked)
{
    for (int bits : {16, 32}) {
        IDirectDrawSurface* s = Make(8, 4, bits);
        HDC dc = nullptr;
        ASSERT_EQ(DD_OK, s->GetDC(&dc)) << bits;
        ASSERT_NE(nullptr, dc);
        HDC second = nullptr;
        EXPECT_EQ(DDERR_DCALREADYCREATED, s->GetDC(&second));
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        // A held device context blocks Lock, but it is not a lock that Unlock can end: it has to
        // go back through ReleaseDC.
        EXPECT_EQ(DDERR_SURFACEBUSY, s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr));
        EXPECT_EQ(DDERR_NOTLOCKED, s->Unlock(nullptr));
        // Covers x 2 to 3 and y 1 to 2. The checks below read two opposite corners inside it and
        // two pixels just outside its left and right edges.
        RECT r = {2, 1, 4, 3};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // A wrong handle is refused without giving up the real context, which the next call still
        // releases.
        EXPECT_EQ(DDERR_NODC, s->ReleaseDC(reinterpret_cast<HDC>(0x1234)));
        EXPECT_EQ(DD_OK, s->ReleaseDC(dc));
        EXPECT_EQ(DDERR_NODC, s->ReleaseDC(dc));
        uint32_t white = bits == 16 ? 0xFFFFu : 0xFFFFFFu;
        EXPECT_EQ(white, s->DebugGetPixel(2, 1));
        EXPECT_EQ(white, s->DebugGetPixel(3, 2));
        EXPECT_EQ(0u, s->DebugGetPixel(1, 1));
        EXPECT_EQ(0u, s->DebugGetPixel(4, 2));
        EXPECT_EQ(DD_OK, s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr));
        // The exclusion works the other way too: while the surface is locked no context is handed
        // out.
        EXPECT_EQ(DDERR_SURFACEBUSY, s->GetDC(&dc));
        EXPECT_EQ(DD_OK, s->Unlock(nullptr));
        s->Release();
    }
}

TEST_F(DDrawFixture, ReleasingTheDeviceContextOfThePrimaryPresentsIt)
{
    IDirectDrawSurface* primary = MakePrimary();
    int before = DDrawTestPresentCount();
    HDC dc = nullptr;
    ASSERT_EQ(DD_OK, primary->GetDC(&dc));
    // Taking the context presents nothing; the picture is shown once, when the context is
    // released.
    EXPECT_EQ(before, DDrawTestPresentCount());
    EXPECT_EQ(DD_OK, primary->ReleaseDC(dc));
    EXPECT_EQ(before + 1, DDrawTestPresentCount());
    // A surface released while its context is held frees the context too (ASan checks).
    IDirectDrawSurface* s = Make(4, 4, 32);
    ASSERT_EQ(DD_OK, s->GetDC(&dc));
    s->Release();
    primary->Release();
}

TEST_F(DDrawFixture, VideoMemoryShrinksWithLiveVideoSurfaces)
{
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_VIDEOMEMORY;
    DWORD total = 0, free = 0;
    ASSERT_EQ(DD_OK, dd->GetAvailableVidMem(&caps, &total, &free));
    // 256 MiB, or 268435456 bytes, all of it free while no video memory surface exists.
    EXPECT_EQ(256u << 20, total);
    EXPECT_EQ(total, free);
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.dwWidth = 100;
    d.dwHeight = 10;
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;
    IDirectDrawSurface* s = nullptr;
    ASSERT_EQ(DD_OK, dd->CreateSurface(&d, &s, nullptr));
    IDirectDrawSurface* system = Make(100, 10);
    ASSERT_EQ(DD_OK, dd->GetAvailableVidMem(&caps, &total, &free));
    // The charge is pitch times the 10 rows, so row padding counts as used memory. The system
    // memory surface of the same size, alive at this point, must not be charged.
    EXPECT_EQ(total - (DWORD)(s->DebugPitch() * 10), free);
    s->Release();
    system->Release();
    ASSERT_EQ(DD_OK, dd->GetAvailableVidMem(&caps, &total, &free));
    EXPECT_EQ(total, free);
    EXPECT_EQ(DDERR_INVALIDPARAMS, dd->GetAvailableVidMem(nullptr, &total, &free));
}
