// The magnifying glass over the scene: a lens that follows the pointer shows
// the background magnified with hidden objects seen only through it; a click
// tests a spiral of points about the lens' hot spot against the findable
// objects' pixels. Drawn by the quest with mDrawNow set: the background
// and the lens with Draw, the lens frame near the end of its frame with
// DrawLens.
#pragma once

#include "game/seams/MiniGameWidget.h"
#include "quest/MiniGameSeam.h"

#include <memory>

namespace Lumo {

class Image;
class MemoryImage;
struct QuestObject;

class MGLoupe : public MiniGameWidget, public MGLoupeApi {
public:
    static constexpr int kMaxObjects = 128;
    static constexpr int kMaxSpiralPoints = 4096;
    enum Kind { FINDABLE = 0, BACK = 1, SHOWN = 2 };

    Image* mBackground = nullptr;
    Image* mFrame = nullptr;
    Image* mMask = nullptr; // its alpha shapes the lens
    std::unique_ptr<MemoryImage> mLensImage;
    int mFrameOffsetX = 0;
    int mFrameOffsetY = 0;
    int mLensAlpha = 255;
    int mLensX = 0;
    int mLensY = 0;
    int mObjects[kMaxObjects] = {};
    int mKinds[kMaxObjects] = {};
    bool mFound[kMaxObjects] = {};
    int mObjectCount = 0;
    int mRemaining = 0;
    int mContentWidth = 90;
    int mContentHeight = 90;
    int mFadeBand = 20;
    double mScale = 3.0;
    double mSpiralA = 0.5;
    double mSpiralB = 1.0;
    int mSpiralN = 24;

    explicit MGLoupe(GameApp* app);
    ~MGLoupe() override;

    void UpdateF(float step) override;
    void Draw(Graphics* g) override;
    void DrawLens(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    using Widget::MouseDown;
    using Widget::MouseUp;
    void MouseDrag(int x, int y) override;

    void Start() override;
    void Stop() override;
    void SetContentWidth(int width) override { mContentWidth = width; }
    void SetContentHeight(int height) override { mContentHeight = height; }
    void SetScale(double scale) override { mScale = scale; }
    void SetSpiralA(double a) override { mSpiralA = a; }
    void SetSpiralB(double b) override { mSpiralB = b; }
    // While the search runs, a count that would test nothing or freeze each
    // click is refused; otherwise the start checks it.
    void SetSpiralN(int n) override;

    // The spiral centre of a click at (x, y).
    void SpiralCentre(int x, int y, int& cx, int& cy) const;
    // Test point e of the spiral about (cx, cy).
    void SpiralPoint(int e, int cx, int cy, int& px, int& py) const;
    // Whether the scene point (px, py) finds the object: inside its box (a
    // picture made at the magnified size) on a pixel at its alpha threshold.
    bool Hits(const QuestObject& o, int px, int py) const;

private:
    // Whether a click can play with n spiral points; false after one script
    // error naming the count.
    bool SpiralCountPlays(int n);
    // The lens image again about the lens centre.
    void BuildLensImage();
    // Whether the pointer is over this widget or the script's cover.
    bool PointerOver() const;
};

} // namespace Lumo
