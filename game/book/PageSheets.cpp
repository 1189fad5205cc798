// The sheets of a turn. Every listed picture but the last is one sheet; sheet
// 0 leads and the others follow a little behind it. A sheet folds along the
// line half way between its free edge and the outer side of the book: the
// part before the fold still lies flat showing its own picture, the part
// beyond it is turned over and shows the next picture mirrored (the back of
// the page), and where it lay the picture underneath shows. A backward turn is
// the same turn mirrored.
#include "game/book/Page.h"

#include <algorithm>
#include <cmath>

#include "game/GameApp.h"
#include "game/book/PageMesh.h"
#include "game/book/SineTable.h"
#include "graphics/DDImage.h"
#include "graphics/Graphics.h"

namespace Lumo {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kStripSteps = 10; // steps of 0.1

struct Book {
    double x0, y0, w, half, h;
};

Vec2 Lerp(Vec2 a, Vec2 b, double t)
{
    return Vec2{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// One sheet's layout for a forward turn.
struct Sheet {
    double u = 0.0;    // how far its free edge has come: 1 flat, 0 turned over
    double b = 0.0;    // below this the fold runs from the top to the bottom
    double r = 1.0;    // the free edge's place at the top
    double top = 0.0;  // texture v at the top of the fold (only a corner turns: below the top)
    bool full = false; // the fold reaches the top of the page
    Vec2 C, T, Ft, Fb; // free edge bottom and top, fold top and bottom
};

Sheet MakeSheet(double u, double lift, const GameConfig& c, const Book& book)
{
    Sheet s;
    s.u = u;
    const double a = c.PageA;
    const double liftShare = c.PageB > 0.0 ? lift / c.PageB : 1.0;
    s.b = (1.0 - a) * (1.0 - liftShare) + a;
    s.full = s.b > 0.0 && u < s.b;
    const double bottom = book.y0 + book.h;
    s.C = Vec2{book.x0 + book.w * u, bottom - lift * TableSin(kPi * u)};
    s.Fb = Vec2{book.x0 + book.half * (u + 1.0), bottom};
    if (s.full) {
        s.r = u / s.b;
        s.T = Vec2{book.x0 + book.w * s.r, book.y0 - lift * TableSin(kPi * s.r)};
        s.Ft = Vec2{book.x0 + book.half * (s.r + 1.0), book.y0};
    } else {
        // Only the bottom corner is turned: the fold ends on the outer side.
        s.r = 1.0;
        s.top = 1.0 - a > 0.0 ? std::clamp((u - s.b) / (1.0 - a), 0.0, 1.0) : 1.0;
        s.T = s.Ft = Vec2{book.x0 + book.w, book.y0 + book.h * s.top};
    }
    return s;
}

class SheetPainter {
public:
    SheetPainter(PageMesh& mesh, const Book& book, const GameConfig& config)
        : mMesh(mesh), mBook(book), mConfig(config)
    {
    }

    MeshPoint At(Vec2 p) const { return mMesh.Natural(p.x, p.y); }

    // The part before the fold, still flat, showing its own picture.
    void Flat(const Sheet& s, Image* image)
    {
        const Vec2 spineTop{mBook.x0 + mBook.half, mBook.y0}, spineBottom{mBook.x0 + mBook.half, mBook.y0 + mBook.h};
        if (s.full) {
            mMesh.Quad(image, At(spineTop), At(s.Ft), At(s.Fb), At(spineBottom));
            return;
        }
        const Vec2 outerTop{mBook.x0 + mBook.w, mBook.y0};
        mMesh.Tri(image, At(spineTop), At(outerTop), At(s.T));
        mMesh.Tri(image, At(spineTop), At(s.T), At(s.Fb));
        mMesh.Tri(image, At(spineTop), At(s.Fb), At(spineBottom));
    }

    // Where the turned part lay: the picture underneath at its own place.
    void Uncovered(const Sheet& s, Image* image)
    {
        const Vec2 outerTop{mBook.x0 + mBook.w, mBook.y0}, outerBottom{mBook.x0 + mBook.w, mBook.y0 + mBook.h};
        if (s.full)
            mMesh.Quad(image, At(s.Ft), At(outerTop), At(outerBottom), At(s.Fb));
        else
            mMesh.Tri(image, At(s.T), At(outerBottom), At(s.Fb));
    }

    // The turned part, the next picture mirrored: a flat triangle at the top,
    // a strip along the bottom whose edge bends towards the anchor on the
    // fold, then one more triangle, or near the start of the turn a second
    // strip whose free edge bends too.
    void Turned(const Sheet& s, Image* image)
    {
        const double prop = mConfig.PageProp;
        const double anchorY = prop != -1.0 ? (prop * (mBook.y0 + mBook.h) + s.C.y) / (prop + 1.0) : s.C.y;
        const double foldHeight = s.Fb.y - s.Ft.y;
        const double anchor = foldHeight > 1e-9 ? std::clamp((anchorY - s.Ft.y) / foldHeight, 0.0, 1.0) : 1.0;
        const double curve = std::clamp(mConfig.PageCurv, -1.0, 1.0);

        // (a, c): a across from the fold (0) to the free edge (1), c down from
        // the top (0) to the bottom (1).
        auto at = [&](double a, double c, double bendTowardsA, double bendTowardsC, double bend) {
            Vec2 p = Point(s, a, c);
            const Vec2 towards = Point(s, bendTowardsA, bendTowardsC);
            const Vec2 bent = Lerp(p, towards, bend);
            MeshPoint m = Texture(s, a, c);
            m.x = bent.x;
            m.y = bent.y;
            const int grey = 205 + (int)std::lround(50.0 * a);
            m.color = 0xFF000000u | (uint32_t)grey << 16 | (uint32_t)grey << 8 | (uint32_t)grey;
            return m;
        };
        auto plain = [&](double a, double c) { return at(a, c, a, c, 0.0); };

        if (s.full)
            mMesh.Tri(image, plain(0, 0), plain(1, 0), plain(0, anchor));
        for (int i = 0; i < kStripSteps; i++) {
            const double a0 = i / (double)kStripSteps, a1 = (i + 1) / (double)kStripSteps;
            const double r0 = anchor + (1.0 - anchor) * a0, r1 = anchor + (1.0 - anchor) * a1;
            MeshPoint top0 = plain(a0, r0), top1 = plain(a1, r1);
            MeshPoint bottom0 = at(a0, 1.0, a0, r0, curve * TableSin(kPi * a0));
            MeshPoint bottom1 = at(a1, 1.0, a1, r1, curve * TableSin(kPi * a1));
            mMesh.Tri(image, top0, bottom0, top1);
            mMesh.Tri(image, top1, bottom0, bottom1);
        }
        if (s.u <= 0.7) {
            mMesh.Tri(image, plain(1, 0), plain(1, 1), plain(0, anchor));
            return;
        }
        for (int i = 0; i < kStripSteps; i++) {
            const double w0 = i / (double)kStripSteps, w1 = (i + 1) / (double)kStripSteps;
            // From the anchor and the bottom of the free edge up to its top.
            MeshPoint inner0 = plain(w0, anchor * (1.0 - w0)), inner1 = plain(w1, anchor * (1.0 - w1));
            MeshPoint edge0 = at(1.0, 1.0 - w0, w0, anchor * (1.0 - w0), curve * TableSin(kPi * w0));
            MeshPoint edge1 = at(1.0, 1.0 - w1, w1, anchor * (1.0 - w1), curve * TableSin(kPi * w1));
            mMesh.Tri(image, inner0, edge0, inner1);
            mMesh.Tri(image, inner1, edge0, edge1);
        }
    }

private:
    static Vec2 Point(const Sheet& s, double a, double c)
    {
        return Lerp(Lerp(s.Ft, s.T, a), Lerp(s.Fb, s.C, a), c);
    }

    // Texture u runs from the fold's spot on the back of the page to 0 at the
    // free edge; v from the fold's top to 1 at the bottom.
    static MeshPoint Texture(const Sheet& s, double a, double c)
    {
        const double topU = (1.0 - s.r) / 2.0 * (1.0 - a);
        const double bottomU = (1.0 - s.u) / 2.0 * (1.0 - a);
        return MeshPoint{0.0, 0.0, topU + (bottomU - topU) * c, s.top + (1.0 - s.top) * c, 0};
    }

    PageMesh& mMesh;
    const Book& mBook;
    const GameConfig& mConfig;
};

} // namespace

void Page::DrawTurningSheets(Graphics* g)
{
    GameApp* app = mApp;
    const GameConfig& c = app->mConfig;
    const Book book{(double)c.BoardX, (double)c.BoardY, app->mBookGeometry[0], app->mBookGeometry[1],
                    app->mBookGeometry[4]};
    const bool backward = mTurnDir == 1;
    PageMesh mesh(g, this, backward, 2.0 * book.x0 + book.w);
    SheetPainter paint(mesh, book, c);

    const int sheets = std::clamp(mFlipLast, 0, kFlipImageCount - 1);
    double edge = (mCurlX - book.x0) / book.w;
    if (backward)
        edge = 1.0 - edge;
    Sheet list[kFlipImageCount];
    for (int k = 0; k < sheets; k++) {
        double u = edge;
        if (u >= 0.0 && u <= 1.0)
            u += k * c.PageDT * std::sqrt(std::max(TableSin(kPi * u), 0.0));
        list[k] = MakeSheet(std::clamp(u, 0.0, 1.0), mCurlLift, c, book);
    }

    // A developer's contents tab turns with the pages it is fixed to.
    const bool tabOnAll = app->mDebugMode && backward && mCurPage >= 2;
    const bool tabOnLast =
        app->mDebugMode && backward && app->mPageCount > 1 && mFlipImages[sheets] == app->mPages[1].mFaceImage;
    auto tabFor = [&](int k) { return tabOnAll || (tabOnLast && k == sheets - 1) ? mWorkImage : nullptr; };

    // First pass: what lies under the turn, and under the last sheet the
    // picture the turn ends on.
    Image* under = mFlipImages[0];
    mesh.mOverlay = tabOnAll ? mWorkImage : nullptr;
    if (backward || mCurPage == 0) {
        // Only the half that stays: a closed book shows no left page, and a
        // backward turn lifts the left one (the left, before mirroring).
        const double x = backward ? book.x0 : book.x0 + book.half;
        mesh.Quad(under, paint.At({x, book.y0}), paint.At({x + book.half, book.y0}),
                  paint.At({x + book.half, book.y0 + book.h}), paint.At({x, book.y0 + book.h}));
    } else if (under) {
        g->DrawImage(under, c.BoardX, c.BoardY);
    }
    if (sheets > 0) {
        mesh.mOverlay = tabFor(sheets - 1);
        paint.Uncovered(list[sheets - 1], mFlipImages[sheets]);
    }
    // Second pass, from the bottom of the stack up: the flat parts.
    for (int k = sheets - 1; k >= 0; k--) {
        mesh.mOverlay = tabFor(k);
        paint.Flat(list[k], mFlipImages[k]);
    }
    // Third pass: the turned parts, each later one over the one before.
    for (int k = 0; k < sheets; k++) {
        mesh.mOverlay = tabFor(k);
        paint.Turned(list[k], mFlipImages[k + 1]);
    }
    // While only its corner is turned the leading sheet still lies on top.
    if (sheets > 1 && list[0].u > list[0].b) {
        mesh.mOverlay = tabFor(0);
        paint.Flat(list[0], mFlipImages[0]);
        paint.Turned(list[0], mFlipImages[1]);
    }
    mesh.mOverlay = nullptr;
}

} // namespace Lumo
