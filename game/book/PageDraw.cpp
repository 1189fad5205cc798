// Drawing the book, back to front: the desk, the two link pictures, the desk
// pictures, the book (seen through the camera while it zooms, else lying open
// with its breathing corners or turning), the menu, the smoke, the comic's
// scene and the overlay over everything. The turning sheets are PageSheets.cpp.
#include "game/book/Page.h"

#include <algorithm>
#include <cmath>

#include "game/GameApp.h"
#include "game/screen/Loading.h"
#include "game/config/GameScreen.h"
#include "game/seams/ParticleEffect.h"
#include "game/config/ResourceIds.h"
#include "game/book/PageMesh.h"
#include "game/book/SineTable.h"
#include "game/scenes/UCD.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/Transform.h"
#include "widgets/ButtonWidget.h"

namespace Lumo {

namespace {

constexpr double kPi = 3.141592653589793;
// The desk point the camera rests on: the book's screen place is this far
// into the desk.
constexpr double kRestX = 1100.0;
constexpr double kRestY = 700.0;

int ZoomDirection(const Page& page)
{
    int s = page.mSelectedItem;
    return s >= 0 && s < kPageItemCount ? page.mItemDir[s] : 0;
}

float ZoomProgress(const Page& page)
{
    int s = page.mSelectedItem;
    return s >= 0 && s < kPageItemCount ? page.mItemProgress[s] : 0.0f;
}

// A picture scaled by the zoom with its middle at (x, y).
void DrawScaled(Graphics* g, Image* image, double zoom, double x, double y)
{
    if (!image)
        return;
    if (zoom == 1.0) {
        g->DrawImage(image, (int)std::lround(x - image->mWidth * 0.5), (int)std::lround(y - image->mHeight * 0.5));
        return;
    }
    Transform t;
    t.Scale((float)zoom, (float)zoom);
    g->DrawImageTransformF(image, t, (float)x, (float)y);
}

// An image's cel with an opacity from 0 to 255.
void DrawCelFaded(Graphics* g, Image* image, int x, int y, int cel, double alpha)
{
    int a = (int)std::clamp(alpha, 0.0, 255.0);
    if (!image || a == 0)
        return;
    g->PushState();
    g->SetTintImages(true);
    g->SetColor(Color(255, 255, 255, a));
    g->DrawImageCel(image, x, y, cel);
    g->PopState();
}

// A page corner rolled up by a quarter circle and the picture it uncovers.
struct CornerCurl {
    double radius = 0.0;
    Image* behind = nullptr; // the picture the roll uncovers
};

} // namespace

void Page::Draw(Graphics* g)
{
    GameApp* app = mApp;
    if (app->mLoading && app->mLoading->mVisible)
        return;
    const double* times = app->mDesktopTimes;
    const bool introPending = mItemProgress[0] < times[1] + times[2] + times[3] + times[4];

    g->PushState();
    // While the desk comes in everything of it is faded.
    if (times[0] > 0.0 && mItemProgress[0] < times[0]) {
        g->SetTintImages(true);
        g->SetColor(Color(255, 255, 255, (int)std::clamp(mItemProgress[0] * 255.0 / times[0], 0.0, 255.0)));
    }
    DrawDesk(g);
    g->PopState();

    if (introPending || ZoomDirection(*this) != 0) {
        DrawBookFromAfar(g);
    } else {
        DrawOpenBook(g);
        if (mTurnDir == 0) {
            DrawMenu(g);
            DrawSmoke(g);
            const PageRecord* record = mCurPage >= 0 && mCurPage < kPageCapacity ? &app->mPages[mCurPage] : nullptr;
            UCD* ucd = app->mUCD;
            if (record && record->mType == "Comix" && ucd && ucd->mVisible) {
                ucd->mDrawAsWidget = true;
                ucd->Draw(g);
                ucd->mDrawAsWidget = false;
            }
        } else {
            DrawSmoke(g);
        }
    }
    if (IMAGE_CANDY)
        g->DrawImage(IMAGE_CANDY, 0, 0);
}

void Page::DrawDesk(Graphics* g)
{
    GameApp* app = mApp;
    const GameConfig& c = app->mConfig;
    const double zoom = mCameraZoom;
    if (Image* desk = IMAGE_BGTILE) {
        if (std::fabs(zoom - 1.0) <= 0.001)
            g->DrawImage(desk, 0, 0);
        else
            DrawScaled(g, desk, zoom, (desk->mWidth * 0.5 + kRestX - mCameraX) * zoom,
                       (desk->mHeight * 0.5 + kRestY - mCameraY) * zoom);
    }

    const bool pageOpen = mCurPage != 0 && mTurnDir == 0 && mExitButton && mExitButton->mVisible;
    if (!pageOpen) {
        g->DrawImageCel(IMAGE_BUT_SURVEY, c.BoardX + c.SURVEYX, c.BoardY + c.SURVEYY, 0);
        g->DrawImageCel(IMAGE_BUT_URL, c.BoardX + c.URLX, c.BoardY + c.URLY, 0);
    }

    if (zoom <= 0.0)
        return;
    const Rect view((int)mCameraX, (int)mCameraY, (int)std::ceil(kGameWidth / zoom),
                    (int)std::ceil(kGameHeight / zoom));
    for (int i = 0; i < std::clamp(app->mDesktopItemCount, 0, kDesktopItemCapacity); i++) {
        const DesktopItem& item = app->mDesktopItems[i];
        if (!item.mImage)
            continue;
        if (Rect::Intersection(view, Rect(item.mX, item.mY, item.mImage->mWidth, item.mImage->mHeight)).mWidth <= 0)
            continue;
        DrawScaled(g, item.mImage, zoom, (item.mX - mCameraX + item.mImage->mWidth * 0.5) * zoom,
                   (item.mY - mCameraY + item.mImage->mHeight * 0.5) * zoom);
    }
}

void Page::DrawBookFromAfar(Graphics* g)
{
    GameApp* app = mApp;
    const GameConfig& c = app->mConfig;
    const double zoom = mCameraZoom;
    // An image placed on the book's screen place, seen through the camera.
    auto place = [&](Image* image, int x, int y) {
        if (image)
            DrawScaled(g, image, zoom, (x + kRestX - mCameraX + image->mWidth * 0.5) * zoom,
                       (y + kRestY - mCameraY + image->mHeight * 0.5) * zoom);
    };
    const double* times = app->mDesktopTimes;
    if (mItemProgress[0] < times[1] + times[2] + times[3] + times[4]) {
        place(app->mPageCount > 0 ? app->mPages[0].mFaceImage : nullptr, c.BoardX, c.BoardY);
        place(IMAGE_SHAD_R, c.ShadRX, c.ShadRY);
        return;
    }
    place(IMAGE_SHAD_L, c.ShadLX, c.ShadLY);
    place(IMAGE_SHAD_R, c.ShadRX, c.ShadRY);
    if (app->mDebugMode)
        place(IMAGE_POST_CONT, c.ContentsX, c.ContentsY);
    const double progress = std::clamp((double)ZoomProgress(*this), 0.0, 1.0);
    if (mCurPage >= 1) {
        // The page darkens as the camera comes down onto it.
        int level = (int)std::lround(255.0 - progress * 255.0);
        g->PushState();
        g->SetTintImages(true);
        g->SetColor(Color(level, level, level));
        place(PagePicture(mCurPage), c.BoardX, c.BoardY);
        g->PopState();
    } else {
        place(app->mPageCount > 0 ? app->mPages[0].mFaceImage : nullptr, c.BoardX, c.BoardY);
        g->SetColor(Color(0, 0, 0, (int)std::lround(progress * 255.0)));
        g->FillRect(0, 0, kGameWidth, kGameHeight);
    }
}

void Page::DrawOpenBook(Graphics* g)
{
    GameApp* app = mApp;
    const GameConfig& c = app->mConfig;
    g->PushState();
    g->Translate((int)std::lround(kRestX - mCameraX), (int)std::lround(kRestY - mCameraY));
    mCurlU = (float)((mCurlX - c.BoardX) * app->mBookGeometry[2]);

    // The left shadow comes in strip by strip as the cover of the closed book opens.
    Image* left = IMAGE_SHAD_L;
    if (left && (mCurPage == 0 || (mCurPage == 1 && mTurnDir == 1) || mJumpTarget == 0)) {
        const int strip = left->mWidth / 10;
        int alpha = 0;
        g->SetTintImages(true);
        for (int i = 0; i < 10; i++) {
            const double m = (i + 1) * c.ShadMul;
            if (m > 0.0 && mCurlU < m)
                alpha = (int)std::clamp((m - mCurlU) * 255.0 / m, 0.0, 255.0);
            const int width = i == 9 ? left->mWidth - 9 * strip : strip;
            if (alpha > 0 && width > 0) {
                g->SetColor(Color(255, 255, 255, alpha));
                g->DrawImage(left, c.ShadLX + i * strip, c.ShadLY, Rect(i * strip, 0, width, left->mHeight));
            }
        }
        g->SetTintImages(false);
    } else {
        g->DrawImage(left, c.ShadLX, c.ShadLY);
    }
    g->DrawImage(IMAGE_SHAD_R, c.ShadRX, c.ShadRY);

    if (mTurnDir == 0)
        DrawRestingPages(g);
    else
        DrawTurningSheets(g);
    g->PopState();
}

Rect Page::CornerArea(bool right, double radius)
{
    GameApp* app = mApp;
    const GameConfig& c = app->mConfig;
    // The roll lies in the square of its radius at the page's bottom corner,
    // where DrawOpenBook places the book; two pixels round it for the
    // filtered edges.
    const double x = (right ? c.BoardX + app->mBookGeometry[0] - radius : c.BoardX) + std::lround(kRestX - mCameraX);
    const double y = c.BoardY + app->mBookGeometry[4] - radius + std::lround(kRestY - mCameraY);
    if (!(std::fabs(x) < 1e6 && std::fabs(y) < 1e6 && radius >= 0.0 && radius < 1e6))
        return Rect(0, 0, mWidth, mHeight);
    const int left = (int)std::floor(x) - 2, top = (int)std::floor(y) - 2;
    return Rect(left, top, (int)std::ceil(x + radius) + 2 - left, (int)std::ceil(y + radius) + 2 - top);
}

void Page::DrawRestingPages(Graphics* g)
{
    GameApp* app = mApp;
    const GameConfig& c = app->mConfig;
    Image* face = PagePicture(mCurPage);
    if (!face)
        return;
    // The corners breathe: the right one while a later page is open, the
    // left one from page 2 on.
    CornerCurl right, left;
    if (mCurPage < app->mReachablePageCount - 1) {
        right.radius = c.cA * TableSin(kPi * mLiftRight);
        right.behind = PagePicture(mCurPage + 1);
    }
    if (mCurPage >= 2) {
        left.radius = c.cA * TableSin(kPi * mLiftLeft);
        left.behind = PagePicture(mCurPage - 1);
    }
    const double x0 = c.BoardX, y0 = c.BoardY, w = app->mBookGeometry[0], h = app->mBookGeometry[4];
    const double limit = std::min(w, h) * 0.5;
    right.radius = std::clamp(right.radius, 0.0, limit);
    left.radius = std::clamp(left.radius, 0.0, limit);

    // The face lies flat as it is; each rolled corner (one of a pixel or
    // more) is drawn over it: the picture the roll uncovers across the
    // corner, then the roll, which covers the face up to its rolled edge.
    g->DrawImage(face, c.BoardX, c.BoardY);
    PageMesh mesh(g, this);
    const int bent = std::clamp(c.cDi, 0, kCurlSamples);

    // What lies behind each roll and the roll itself, the back of the corner.
    auto roll = [&](const CornerCurl& corner, double cx, double cy, bool rightSide) {
        if (corner.radius < 0.5)
            return;
        CurlEdge edge = MakeCurlEdge(cx, cy, corner.radius, bent, rightSide);
        mesh.Tri(corner.behind, mesh.Natural(edge.mChord[0].x, edge.mChord[0].y), mesh.Natural(cx, cy),
                 mesh.Natural(edge.mChord[kCurlSamples - 1].x, edge.mChord[kCurlSamples - 1].y));
        for (int i = 0; i + 1 < kCurlSamples; i++) {
            MeshPoint a = edge.Back(mesh, edge.mChord[i], kFoldShade);
            MeshPoint b = edge.Back(mesh, edge.mEdge[i], kPaperLight);
            MeshPoint a1 = edge.Back(mesh, edge.mChord[i + 1], kFoldShade);
            MeshPoint b1 = edge.Back(mesh, edge.mEdge[i + 1], kPaperLight);
            mesh.Tri(corner.behind, a, b, a1);
            mesh.Tri(corner.behind, a1, b, b1);
        }
    };
    roll(right, x0 + w, y0 + h, true);
    roll(left, x0, y0 + h, false);
}

void Page::DrawMenu(Graphics* g)
{
    GameApp* app = mApp;
    const GameConfig& c = app->mConfig;
    if (mCurPage != 0 || !mExitButton || !mExitButton->mVisible)
        return;
    auto hoverCel = [&](ButtonWidget* button, Image* image, float frame) {
        if (!button || !image)
            return;
        const int cels = std::max(image->mCols, 1);
        const int cel = frame < cels ? (int)std::floor(std::max(frame, 0.0f)) : cels - 1;
        g->DrawImageCel(image, button->mX, button->mY, cel);
    };
    hoverCel(mProfileButton, IMAGE_BUT_PROFILE, mProfileFrame);
    hoverCel(mOptionsButton, IMAGE_BUT_OPTIONS, mOptionsFrame);
    hoverCel(mMinigameButton, IMAGE_BUT_MINIGAME, mMinigameFrame);
    hoverCel(mPlayButton, IMAGE_BUT_PLAY, mPlayFrame);
    hoverCel(mExitButton, IMAGE_BUT_EXIT, mExitFrame);
    for (ParticleEffect* effect : {mProfileEffect, mOptionsEffect, mMinigameEffect, mExitEffect})
        if (effect)
            effect->Draw(g);
    g->DrawImageCel(IMAGE_BUT_SURVEY, c.BoardX + c.SURVEYX, c.BoardY + c.SURVEYY, mSurveyFrame > 0.0f ? 1 : 0);
    g->DrawImageCel(IMAGE_BUT_URL, c.BoardX + c.URLX, c.BoardY + c.URLY, mUrlFrame > 0.0f ? 1 : 0);

    // The title glows in and out, two pictures crossing over.
    const double a = c.TGT > 0 ? mMenuTime / (double)c.TGT : 0.0;
    DrawCelFaded(g, IMAGE_TITLE_GLOW, c.TGX, c.TGY, 0, (TableSin((a - 1.0) * kPi / 2.0) + 1.0) * 127.5);
    if (mMenuTime > 2.0 * c.TGT)
        DrawCelFaded(g, IMAGE_TITLE_GLOW, c.TGX, c.TGY, 1, (TableSin((a + 1.0) * kPi / 2.0) + 1.0) * 127.5);
}

void Page::DrawSmoke(Graphics* g)
{
    Image* smoke = IMAGE_GUN_SMOKE;
    if (!smoke || mSmokeAlpha <= 0.0)
        return;
    const GameConfig& c = mApp->mConfig;
    const int cels = std::max(smoke->mCols, 1);
    const int cel = std::clamp((int)std::floor(mSmokeFrame), 0, cels - 1);
    const double fraction = mSmokeFrame - std::floor(mSmokeFrame);
    DrawCelFaded(g, smoke, c.GSX, c.GSY, cel, (1.0 - fraction) * mSmokeAlpha * 255.0);
    DrawCelFaded(g, smoke, c.GSX, c.GSY, (cel + 1) % cels, fraction * mSmokeAlpha * 255.0);
}

} // namespace Lumo
