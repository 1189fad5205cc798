// The tip box a scene script shows while it teaches the player: a sheet with a
// wrapped text and, by the tip's style, a box that switches further tips off
// and a next button. Never in the widget manager: the quest and two match
// boards place, draw, update and feed it (coordinates relative to the tip),
// and turn a press of its next button into "_TUT_DLG_next_clicked".
#pragma once

#include <string>

#include "game/seams/QuestString.h"
#include "graphics/Rect.h"
#include "widgets/Widget.h"

namespace Lumo {

class Font;
class GameApp;
class Graphics;
class Image;

class TutorialDialog : public Widget {
public:
    GameApp* mApp;
    // The shown tip: a copy of the quest's text object, so that a quest deleted
    // while its tip is up leaves nothing dangling. Null until the first SetText.
    QuestString* mTip = nullptr;
    QuestString mTipCopy;
    std::string mWrappedText; // the text with the line breaks of SetText put in
    std::string mShownText;
    Font* mTextFont = nullptr;
    Font* mCaptionFont = nullptr;
    bool mOver = false;
    bool mPressed = false; // the next button; the hosts read it after a press
    float mHover = 0.0f;
    Image* mCheckImage = nullptr;
    Rect mCheckRect; // the box and its caption
    int mCheckTextX = 0;
    int mCheckTextY = 0;
    bool mCheckOver = false;

    explicit TutorialDialog(GameApp* app);

    void SetText(QuestString* tip, float startTime);
    void DrawTip(Graphics* g, int x, int y);
    void UpdateF(float fraction) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    using Widget::MouseDown;

    bool ShowsCheckBox() const;
    bool ShowsNextButton() const;
};

} // namespace Lumo
