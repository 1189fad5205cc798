// The bat-and-ball duel against the computer: the player's bat on the left
// follows the pointer up and down, the opponent's on the right follows the
// ball, and the ball bounces off the top and the bottom and off the bats.
// While it plays the game holds the pointer (no cursor); the right button
// frees it for the panel and the scene, a left click in the field takes it
// back. The game never ends by itself: it posts what happens and the script
// decides. Drawn by the quest with mDrawNow set; while it runs the
// quest holds the note "mg_pong_shown".
#pragma once

#include "game/seams/MiniGameWidget.h"
#include "minigames/MGBallGame.h"
#include "quest/MiniGameSeam.h"

namespace Lumo {

class Image;

class MGPong : public MiniGameWidget, public MGPongApi {
public:
    // The ball games' field (MGBallGame.h).
    static constexpr int kLeft = kMGFieldLeft;
    static constexpr int kTop = kMGFieldTop;
    static constexpr int kRight = kMGFieldRight;
    static constexpr int kBottom = kMGFieldBottom;

    Image* mPlayerBat = nullptr;
    Image* mOpponentBat = nullptr;
    Image* mBall = nullptr;
    double mPlayerX = 0.0; // top-left corners
    double mPlayerY = 0.0;
    double mOpponentX = 0.0;
    double mOpponentY = 0.0;
    double mBallX = 0.0; // the ball's centre
    double mBallY = 0.0;
    double mVX = 0.0; // pixels per update tick
    double mVY = 0.0;
    double mSpin = 4.0; // degrees per update tick
    double mAngle = 0.0;
    bool mFree = true; // the pointer is free and the game stands still
    double mSpeed = 0.0;
    double mBaseSpeed = 5.0;
    double mSpeedGrowth = 1.01;
    double mOpponentSpeed = 1.0; // pixels per unit of the update's step
    double mBounceFactor = 1.0;  // degrees per pixel of hit offset

    explicit MGPong(GameApp* app);

    void UpdateF(float step) override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    using Widget::MouseDown;
    using Widget::MouseUp;
    void MouseDrag(int x, int y) override;

    void Start() override;
    void Stop() override;
    void Restart() override;
    void SetSpeeds(double opponentSpeed, double baseSpeed) override;

    bool BallHitsBox(double cx, double cy, int bx, int by, int bw, int bh) const;

private:
    // The player's bat to the pointer; the held buttons act as releases.
    void FollowPointer();
    void PlaceBall();
    // The ball leaves a bat at the angle of its offset from the bat's middle,
    // kept off the upright.
    void Bounce(double batY, int batHeight, bool toRight);
    // One piece of a frame: the ball moved dt ticks, turned by the edges and
    // the bats.
    void MoveBall(double dt);
    // Whether the game can play at the speeds; false after one script error
    // naming the one it cannot.
    bool SpeedsPlay(double opponentSpeed, double baseSpeed);
    void SetWantedCursor(bool free);
};

} // namespace Lumo
