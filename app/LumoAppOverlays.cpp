// Developer overlays in the lower right corner (frame rate or pointer position,
// and the time left in a playing demo), and the video statistics box.
#include "app/LumoAppBase.h"

#include <algorithm>

#include "base/Common.h"
#include "app/LumoAppOverlayState.h"
#include "audio/SoundManager.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "graphics/Graphics.h"
#include "graphics/SysFont.h"
#include "widgets/WidgetManager.h"

namespace Lumo {


namespace {

// Draws small text images and copies them onto the finished screen image. The drawing pass calls
// PrepareOverlays before the widgets draw, to refresh the images, and DrawOverlays just before
// presenting, to place them. Fonts, images and counters live in one OverlayState, made on first
// use and kept until DeleteOverlays. The frame rate and the pointer position share the status
// image, so only one of them shows at a time.
SysFont* OverlayFont(LumoAppBase* app, std::unique_ptr<SysFont>& font)
{
    if (!font)
        font = std::make_unique<SysFont>(app, "Tahoma", 8, ANSI_CHARSET);
    return font.get();
}

// A volatile surface image, 50 pixels wide and 4 taller than the font.
DDImage* OverlayImage(DDInterface* display, std::unique_ptr<DDImage>& image, SysFont* font)
{
    // Built once, with its height taken from the font passed on that first call; later calls
    // return the same image whatever font they bring.
    if (!image) {
        image = std::make_unique<DDImage>(display);
        image->Create(50, font->GetHeight() + 4);
        image->mForced = false;
        image->mVolatile = true;
        image->mPurgeBits = false;
        image->mWantDDSurface = true;
        image->PurgeBits();
    }
    return image.get();
}

// Paints the black background first, which wipes the previous text, then the new text in white.
void RedrawOverlay(DDImage* image, SysFont* font, const std::string& text, std::string& shown)
{
    shown = text;
    Graphics g(image);
    g.SetFont(font);
    g.SetColor(Color(0, 0, 0));
    g.FillRect(0, 0, image->mWidth, image->mHeight);
    g.SetColor(Color(255, 255, 255));
    g.DrawString(text, 2, font->GetAscent());
    image->mChangeCount++;
}

} // namespace

OverlayState& LumoAppBase::Overlays()
{
    if (!mOverlayState)
        mOverlayState = new OverlayState();
    return *mOverlayState;
}

void LumoAppBase::DeleteOverlays()
{
    delete mOverlayState;
    // Cleared so that a later call to Overlays makes a fresh state instead of using the deleted
    // one.
    mOverlayState = nullptr;
}

void LumoAppBase::RestartFrameRate()
{
    OverlayState& o = Overlays();
    o.stopwatch.Start();
    o.frameCount = 0;
    o.frameRate = 0;
    // Makes the next DrawFPS repaint at once with 0, rather than leave the old rate up for a
    // second.
    o.restart = true;
}

void LumoAppBase::DrawFPS()
{
    if (!mDDInterface)
        return;
    OverlayState& o = Overlays();
    // Each call counts as one frame, so DrawFPS must run once per drawing pass.
    o.frameCount++;
    if (o.stopwatch.GetDuration() >= 1000.0 || o.restart) {
        o.stopwatch.Stop();
        if (o.restart) {
            o.restart = false;
            o.frameRate = 0;
        } else {
            // Scaled by the time really gone, and rounded: 30 frames in 1010 ms give 29.7, shown
            // as 30.
            o.frameRate = static_cast<int>(o.frameCount * 1000 / o.stopwatch.GetDuration() + 0.5);
        }
        o.stopwatch.Start();
        o.frameCount = 0;
        SysFont* font = OverlayFont(this, o.fpsFont);
        RedrawOverlay(OverlayImage(mDDInterface, o.statusImage, font), font, FormatString("FPS: %d", o.frameRate),
                      o.statusText);
    }
}

void LumoAppBase::DrawMousePosition(int x, int y)
{
    if (!mDDInterface)
        return;
    OverlayState& o = Overlays();
    SysFont* font = OverlayFont(this, o.mouseFont);
    RedrawOverlay(OverlayImage(mDDInterface, o.statusImage, font), font, FormatString("%d,%d", x, y), o.statusText);
}

void LumoAppBase::DrawDemoClock()
{
    if (!mDDInterface)
        return;
    OverlayState& o = Overlays();
    DWORD now = GetTickCount();
    // Repaints once per second of demo time: every 250 ms at speed 4. The cap keeps the quotient
    // of a very small speed within a DWORD, and a speed of 0 skips the division and repaints on
    // each call.
    if (mSpeed > 0 && o.clockImage && now - o.lastClockRedraw < static_cast<DWORD>(std::min(1000 / mSpeed, 4.0e9)))
        return;
    o.lastClockRedraw = now;
    // Widened to 64 bits before multiplying, so a long demo does not overflow. With 9000 updates
    // left at 10 ms each, t is 90000 and the clock shows 00:01:30.
    int64_t t = ((int64_t)mDemoLength - mUpdateCount) * mUpdateInterval;
    SysFont* font = OverlayFont(this, o.clockFont);
    RedrawOverlay(OverlayImage(mDDInterface, o.clockImage, font), font,
                  FormatString("%02d:%02d:%02d", static_cast<int>(t / 3600000), static_cast<int>((t / 60000) % 60),
                               static_cast<int>((t / 1000) % 60)),
                  o.clockText);
}

void LumoAppBase::PrepareOverlays()
{
    if (!mShowOverlay)
        return;
    if (mOverlayMode == 0)
        DrawFPS();
    else if (mOverlayMode == 1 && mWidgetManager)
        DrawMousePosition(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY);
    if (mDemoPlaying)
        DrawDemoClock();
}

void LumoAppBase::DrawOverlays()
{
    if (!mShowOverlay || !mDDInterface || !mDDInterface->GetScreenImage() || !mOverlayState)
        return;
    DDImage* status = mOverlayState->statusImage.get();
    // The clock is placed by the height of the status image, so without that image neither is
    // drawn.
    if (!status)
        return;
    Graphics g(mDDInterface->GetScreenImage());
    // Ten pixels in from the right and bottom edges; the clock goes above with a gap of five,
    // hence the 15 in its position.
    g.DrawImage(status, mWidth - status->mWidth - 10, mHeight - status->mHeight - 10);
    DDImage* clock = mOverlayState->clockImage.get();
    if (mDemoPlaying && clock)
        g.DrawImage(clock, mWidth - clock->mWidth - 10, mHeight - status->mHeight - clock->mHeight - 15);
}

} // namespace Lumo
