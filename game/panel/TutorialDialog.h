// The tip box a scene script shows while it teaches the player. Never in the
// widget manager: the quest and two match boards place, draw and feed it.
#pragma once

#include <string>

#include "graphics/Rect.h"
#include "widgets/Widget.h"

namespace Lumo {

class Font;
class GameApp;
class Image;
struct QuestString;

class TutorialDialog : public Widget {
public:
    GameApp* mApp;
    QuestString* mTip = nullptr; // the shown quest text; not owned
    std::string mWrappedText;
    std::string mShownText;
    Font* mTextFont = nullptr;
    Font* mCaptionFont = nullptr;
    bool mOver = false;
    bool mPressed = false;       // the next button; the hosts read it after a press
    float mHover = 0.0f;
    Image* mCheckImage = nullptr;
    Rect mCheckRect;
    int mCheckTextX = 0;
    int mCheckTextY = 0;
    bool mCheckOver = false;

    explicit TutorialDialog(GameApp* app);
};

} // namespace Lumo
