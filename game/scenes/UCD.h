// The scene player: plays scene scripts (the logos, the book's comic pages and
// the dialogue scenes quests start). One for the whole run, GameApp::mUCD.
#pragma once

#include <string>

#include "app/Buffer.h"
#include "widgets/Widget.h"

namespace Lumo {

class GameApp;

class UCD : public Widget {
public:
    GameApp* mApp;
    int mLineChars = 0;
    bool mSoundsSuspended = false;
    std::string mState;        // empty when idle, "Playtime" while the player may play
    Buffer mFileData;
    std::string mScript;
    int mTick = 0;
    int mReadPos = 0;
    int mTypeInterval = 15;
    int mPauseLength = 0;
    std::string mSceneName;
    int mSelectedButton = -1;
    std::string mAnswer;
    int mSpeaker = 0;
    int mTypedCount = 0;
    Graphics* mLastGraphics = nullptr;
    double mFadeDuration = 0.0;
    double mFadeProgress = 0.0;
    std::string mFadeKind;
    int mPassRect[4] = {};
    bool mIgnoreClicks = false;
    float mDragTime = 0.0f;
    double mDragSpeed = 0.0;
    int mDragX = 0;
    double mDragBase = 0.0;
    double mDragAmplitude = 0.0;
    bool mPauseQuest = false;  // the current quest waits while the scene plays
    bool mDrawAsWidget = false;
    bool mFast = false;
    bool mSkip = false;
    // Set by the game object before the logo scene; nothing reads them.
    bool mEndSound = false;
    bool mEndMusic = false;
    int mEndSong = 0;

    explicit UCD(GameApp* app) : mApp(app) {}

    // Loads a scene ("|file|" and a scene name, or script text) and starts it.
    void LoadScene(const std::string& source);
    // Plays the scene file of that name.
    void PlayScene(const std::string& name);
};

} // namespace Lumo
