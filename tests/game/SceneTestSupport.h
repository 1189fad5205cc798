// The scene player's tests: the game on the sample book, and a player of the
// tests' own beside the game's, whose commands are recorded and understood
// only as far as the reader needs (waits, ask, a jump), so that the reader,
// the states and the drawing are tested apart from the command language.
// Time is game time: one Step is one update of 10 ms.
#pragma once

#include "audio/SoundInstance.h"
#include "game/screen/Cover.h"
#include "game/scenes/UCD.h"
#include "graphics/MemoryImage.h"
#include "support/GameShell.h"
#include "widgets/WidgetManager.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace LumoTest {

class ScriptedPlayer : public Lumo::UCD {
public:
    std::vector<std::string> mCommands;

    explicit ScriptedPlayer(Lumo::GameApp* app) : UCD(app) {}

    void Execute(std::string command) override
    {
        mCommands.push_back(command);
        auto number = [&](size_t from) { return std::stoi(command.substr(from, command.size() - 1 - from)); };
        if (command == "wait]") {
            mState = "Waiting";
        } else if (command == "ask]") {
            mState = "Asking";
        } else if (command.compare(0, 5, "wait ") == 0) {
            mPauseLength = number(5);
            mTick = Now();
            mState = "WaitPause";
        } else if (command.compare(0, 6, "pause ") == 0) {
            mPauseLength = number(6);
            mTick = Now();
            mState = "Pause";
        } else if (command.compare(0, 5, "goto ") == 0) {
            std::string label = "[" + command.substr(5, command.size() - 6);
            size_t at = mScript.rfind(label);
            if (at != std::string::npos && at > 0)
                mReadPos = (int)at;
        }
    }
};

// A voice that only records what is done to it.
class RecordingVoice : public Lumo::SoundInstance {
public:
    std::vector<std::string> mCalls;
    bool mPlaying = true;

    void Release() override { mCalls.push_back("Release"); }
    void SetBaseVolume(double) override {}
    void SetBasePan(int) override {}
    void SetGroup(int) override {}
    int GetGroup() override { return 0; }
    void AdjustPitch(double) override {}
    void SetVolume(double) override {}
    void SetPan(int) override {}
    bool Play(bool, bool) override
    {
        mCalls.push_back("Play");
        mPlaying = true;
        return true;
    }
    void Stop() override
    {
        mCalls.push_back("Stop");
        mPlaying = false;
    }
    bool IsPlaying() override { return mPlaying; }
    bool IsReleased() override { return false; }
    double GetVolume() override { return 1.0; }
};

// The game, with pictures a test can make disappear.
class SceneTestApp : public TestGameApp {
public:
    std::vector<std::string> mMissing;

    Lumo::DDImage* GetImage(const std::string& path, bool commitBits) override
    {
        for (const std::string& name : mMissing)
            if (name == path)
                return nullptr;
        return TestGameApp::GetImage(path, commitBits);
    }
};

class SceneTest : public GameShellTest {
protected:
    ScriptedPlayer* mPlayer = nullptr;

    SceneTestApp* App() { return static_cast<SceneTestApp*>(mApp); }

    void SetUp() override
    {
        GameShellTest::SetUp();
        SceneTestApp* app = new SceneTestApp();
        app->mProductName += std::to_string(getpid());
        app->mCommandLineRead = true;
        app->mNoSound = true;
        app->mWindowed = true;
        mApp = app;
        StartGame();
        // The game's own player rests; the tests use theirs.
        mApp->mUCD->mState.clear();
        mApp->mUCD->SetVisible(false);
        mPlayer = new ScriptedPlayer(mApp);
        mPlayer->Resize(0, 0, 800, 600);
        mApp->mWidgetManager->AddWidget(mPlayer);
        mPlayer->SetVisible(false);
        // Nothing lies over the scene and no quest takes its clicks.
        mApp->mMenuCover->mAlpha = 0.0f;
        mApp->mMenuCover->mStep = 0.0f;
        if (mApp->mQuest)
            mApp->mQuest->SetVisible(false);
        mBoxes.clear();
    }
    void TearDown() override
    {
        if (mPlayer) {
            mApp->mWidgetManager->RemoveWidget(mPlayer);
            delete mPlayer;
            mPlayer = nullptr;
        }
        GameShellTest::TearDown();
    }

    // One update of game time, one step of the player.
    void Step(float fraction = 1.0f)
    {
        mApp->mUpdateCount++;
        mPlayer->UpdateF(fraction);
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; i++)
            Step();
    }
    std::string& Text(int character = 0) { return mPlayer->mCharacters[character].mText; }

    // A character standing at home, declared as a script would.
    Lumo::SceneCharacter& AddCharacter(const std::string& name, Lumo::Image* body, int homeX, double entrySpeed)
    {
        Lumo::SceneCharacter* c = mPlayer->AddCharacter(name);
        c->mName = name;
        c->mImage = body;
        c->mHomeX = homeX;
        c->mHomeY = 100;
        c->mX = homeX;
        c->mY = 100;
        c->mTargetX = homeX;
        c->mTargetY = 100;
        c->mEntrySpeed = entrySpeed;
        c->mMirrored = entrySpeed <= 0;
        return *c;
    }
    Lumo::SceneButton& AddButton(const std::string& answer, int x, int y, int w = 100, int h = 40)
    {
        Lumo::SceneButton* b = mPlayer->AddButton(answer);
        b->mAnswer = answer;
        b->mX = b->mTargetX = x;
        b->mY = b->mTargetY = y;
        b->mWidth = w;
        b->mHeight = h;
        return *b;
    }
    void Click(int x, int y)
    {
        mPlayer->MouseDown(x, y, 1, 1);
        mPlayer->MouseUp(x, y, 1, 1);
    }
};

// A plain picture of one colour for the drawing tests.
inline std::unique_ptr<Lumo::MemoryImage> SolidImage(int width, int height, uint32_t argb)
{
    std::unique_ptr<Lumo::MemoryImage> image(new Lumo::MemoryImage());
    std::vector<uint32_t> bits((size_t)width * height, argb);
    image->SetBits(bits.data(), width, height, true);
    return image;
}

} // namespace LumoTest

namespace LumoTest {

// A drawing destination that logs the picture calls it receives: the source's
// size, the place, the source rectangle and the colour's alpha.
class RecordingScreen : public Lumo::Image {
public:
    std::vector<std::string> mCalls;

    RecordingScreen()
    {
        mWidth = 800;
        mHeight = 600;
    }
    static std::string Src(Lumo::Image* src, const Lumo::Rect& r)
    {
        return std::to_string(src->mWidth) + "x" + std::to_string(src->mHeight) + " [" + std::to_string(r.mX) + "," +
               std::to_string(r.mY) + " " + std::to_string(r.mWidth) + "x" + std::to_string(r.mHeight) + "]";
    }
    static std::string At(const Lumo::Rect& r)
    {
        return std::to_string(r.mX) + "," + std::to_string(r.mY) + " " + std::to_string(r.mWidth) + "x" +
               std::to_string(r.mHeight);
    }
    static std::string Alpha(const Lumo::Color& c) { return " a" + std::to_string(c.mAlpha); }

    void FillRect(const Lumo::Rect& r, const Lumo::Color& c, int) override
    {
        mCalls.push_back("Fill " + At(r) + " rgb" + std::to_string(c.mRed) + Alpha(c));
    }
    void Blt(Lumo::Image* src, int x, int y, const Lumo::Rect& s, const Lumo::Color& c, int) override
    {
        mCalls.push_back("Blt " + Src(src, s) + " at " + std::to_string(x) + "," + std::to_string(y) + Alpha(c));
    }
    void BltF(Lumo::Image* src, float x, float y, const Lumo::Rect& s, const Lumo::Rect&, const Lumo::Color& c,
              int) override
    {
        char at[64];
        snprintf(at, sizeof at, "%g,%g", x, y);
        mCalls.push_back("BltF " + Src(src, s) + " at " + at + Alpha(c));
    }
    void BltMirror(Lumo::Image* src, int x, int y, const Lumo::Rect& s, const Lumo::Color& c, int) override
    {
        mCalls.push_back("Mirror " + Src(src, s) + " at " + std::to_string(x) + "," + std::to_string(y) + Alpha(c));
    }
    void StretchBlt(Lumo::Image* src, const Lumo::Rect& d, const Lumo::Rect& s, const Lumo::Rect&,
                    const Lumo::Color& c, int, bool) override
    {
        mCalls.push_back("Stretch " + Src(src, s) + " into " + At(d) + Alpha(c));
    }
};

} // namespace LumoTest
