// The task board with its button, the pause board and the splitter.
#include <algorithm>

#include "game/GameApp.h"
#include "game/seams/QuestBase.h"
#include "game/seams/QuestObject.h"
#include "game/seams/QuestString.h"
#include "game/config/ResourceIds.h"
#include "game/seams/BookState.h"
#include "game/panel/MainPanel.h"
#include "game/panel/PanelMotion.h"
#include "graphics/DDImage.h"
#include "graphics/Graphics.h"

namespace Lumo {

namespace {

// Slides the task board, the pause board and the splitter, each driven by a signed speed where
// zero means at rest. A start method sets speed and target, and the update methods step the row
// and clear the speed on arrival. SetTask renders the task first, because the height of its
// picture decides where the board stops. UpdateTaskBoard then carries it through blinking, rolling
// down, staying and going up, and a task that arrives in between waits until the button is back at
// its upper row. The pause board goes down, sends Escape to the book and returns.
int ImageWidth(Image* image)
{
    return image ? image->mWidth : 0;
}

int ImageHeight(Image* image)
{
    return image ? image->mHeight : 0;
}

} // namespace

void MainPanel::ResetBoards()
{
    const GameConfig& c = *mConfig;
    double task[4] = {(double)c.Task_x1, (double)c.Task_y1, (double)ImageWidth(mTaskImages[0]),
                      (double)ImageHeight(mTaskImages[0])};
    double pause[4] = {(double)c.Pause_x1, (double)c.Pause_y1, (double)ImageWidth(mPauseImages[0]),
                       (double)ImageHeight(mPauseImages[0])};
    double board[4] = {(double)c.Task_board_x1, (double)c.Task_board_y1, (double)ImageWidth(IMAGE_HUD_TASK_BOARD),
                       (double)ImageHeight(IMAGE_HUD_TASK_BOARD)};
    std::copy(task, task + 4, mTaskRect);
    std::copy(pause, pause + 4, mPauseRect);
    std::copy(board, board + 4, mBoardRect);
    DropTask();
    mPauseSpeed = 0.0;
    mPauseHover = 0;
    mIconImage->Create(0, 0);
    mSayAlpha = mSayFade = mSayTime = 0.0;
    mSayId.clear();
    mSayDoneId.clear();
    mOverSay = false;
    mMouseAniAlpha = mMouseAniSpeed = mMouseAniStay = 0.0;
    StopVoice();
    // Puts the pointer far off the screen, so nothing counts as hovered until the next mouse
    // event.
    mMouseX = mMouseY = -1000.0;
    mMouseXi = mMouseYi = -1000;
    mMouseDown[0] = mMouseDown[1] = mMouseDown[2] = false;
    mSplitOffset = mSplitTarget = mSplitSpeed = 0.0;
    mHintClickCooldown = 0.0;
}

// Text wins over the object when both are given; with neither, the picture is emptied and the
// height is 0. The blink value becomes mTaskAnim, so 1 starts the blinking and 0 leaves the button
// idle.
void MainPanel::SetTask(QuestObject* object, QuestString* text, int blink)
{
    // mTaskDown holds from the start of the roll down until the button is back up, so the picture
    // is not replaced while the board shows it. The blink value is not queued: the waiting task is
    // later set with 0 and shown by mTaskAutoShow.
    if (mTaskDown || mTaskSpeed != 0.0 || mBoardSpeed != 0.0) {
        // Only the last task waits.
        mTaskPending = true;
        mPendingString = text;
        mPendingObject = object;
        return;
    }
    const GameConfig& c = *mConfig;
    int height = 0;
    if (text) {
        const int width = std::max(0, c.Task_text_w);
        const std::string shown = LaidOutText(text->mText);
        // Measures without a target image, since the height must be known before the image can be
        // created.
        Graphics measure;
        measure.SetFont(FONT_DEFAULT);
        height = std::max(0, measure.GetWordWrappedHeight(width, shown));
        mTaskTextImage->Create(width, height);
        Graphics g(mTaskTextImage);
        if (c.Task_text_show_rect) {
            g.SetColor(Color::White);
            g.FillRect(0, 0, width, height);
        }
        g.SetFont(FONT_DEFAULT);
        g.SetColor(text->mColor);
        g.DrawStringWordWrapped(shown, Rect(0, 0, width, 0));
    } else if (object) {
        height = object->mImage ? object->mImage->mHeight : object->mHeight;
        mTaskTextImage->Create(std::max(0, object->mWidth), std::max(0, height));
        Graphics g(mTaskTextImage);
        g.DrawImage(object->mImage, 0, 0);
    } else {
        mTaskTextImage->Create(0, 0);
    }
    mTaskTextHeight = height;
    mBlinkAlpha = 0.0;
    mTaskAnim = blink;
    mBlinkCount = -1;
    mApp->PlaySample(SOUND_NEW_TASK);
}

void MainPanel::DrawObjectToTaskImage(int x, QuestObject* object, int y)
{
    if (!object)
        return;
    int height = object->mImage ? object->mImage->mHeight : object->mHeight;
    // The image includes the offset: x 10 and an object 50 wide make it 60 wide.
    mTaskPictureImage->Create(std::max(0, x + object->mWidth), std::max(0, y + height));
    Graphics g(mTaskPictureImage);
    g.DrawImage(object->mImage, x, y);
}

// Copies the pixels into the panel's own icon image, so no pointer to the object is kept. No
// object or no picture empties the icon.
void MainPanel::SetTaskBack(QuestObject* object)
{
    Image* picture = object ? object->mImage : nullptr;
    if (!picture) {
        mIconImage->Create(0, 0);
        return;
    }
    mIconImage->Create(picture->mWidth, picture->mHeight);
    Graphics g(mIconImage);
    g.DrawImage(picture, 0, 0);
}

void MainPanel::StartTaskDown()
{
    const GameConfig& c = *mConfig;
    mTaskSpeed = PanelRate(c.Task_y2 - c.Task_y1, c.HUD__Anim_btn_down_time);
    // A taller text stops the board at a smaller y: with Task_board_y2 at 300 and a text 120 high
    // the target is 180. The target is kept because the way back is measured from it.
    mBoardTarget = c.Task_board_y2 - mTaskTextHeight;
    mBoardSpeed = PanelRate(mBoardTarget - c.Task_board_y1, c.HUD__Anim_task_show_time);
    mTaskDown = true;
}

void MainPanel::StartTaskUp()
{
    StartBoardsHide();
    mApp->PlaySample(SOUND_CLICK);
}

// Sends the boards up without a click sound. mTaskDown stays set here; UpdateTaskBoard clears it
// once both have stopped and the button is at its upper row.
void MainPanel::StartBoardsHide()
{
    const GameConfig& c = *mConfig;
    mTaskSpeed = PanelRate(c.Task_y1 - c.Task_y2, c.HUD__Anim_btn_up_time);
    mBoardSpeed = PanelRate(c.Task_board_y1 - mBoardTarget, c.HUD__Anim_task_hide_time);
    mStayOver = false;
    mStayTime = -1.0f;
}

void MainPanel::DropTask()
{
    const GameConfig& c = *mConfig;
    mTaskRect[1] = c.Task_y1;
    mBoardRect[1] = c.Task_board_y1;
    // The speeds have to go with the rows, or the next update would set the boards moving again.
    mTaskSpeed = mBoardSpeed = 0.0;
    mBoardTarget = c.Task_board_y1;
    mTaskDown = mTaskPending = mTaskAutoShow = false;
    mTaskShowRequested = mTaskHideRequested = false;
    mPendingString = nullptr;
    mPendingObject = nullptr;
    mTaskTextImage->Create(0, 0);
    mTaskPictureImage->Create(0, 0);
    mTaskTextHeight = 0;
    mStayTime = -1.0f;
    mStayOver = false;
    mTaskAnim = 0;
    mBlinkCount = -1;
    mBlinkAlpha = mBlinkSpeed = 0.0;
    mBlinkDone = false;
    mTaskHover = 0;
}

void MainPanel::UpdateTaskBoard(float step)
{
    const GameConfig& c = *mConfig;
    const int animType = c.HUD__Anim_task_anim_type;

    // A stay of 3 with steps of 1 ends in the third update. The countdown is started further down,
    // so it first loses time in the update after that. mStayOver then waits until the board can
    // really go up.
    if (mStayTime >= 0.0f) {
        mStayTime -= step;
        if (mStayTime <= 0.0f) {
            mStayOver = true;
            mStayTime = -1.0f;
        }
    }

    if (mTaskAnim == 1) {
        const double fadeTime = c.HUD__Anim_task_anim_fade_time;
        if (mBlinkCount < 0) {
            mBlinkCount = 0;
            mBlinkAlpha = 0.0;
            mBlinkSpeed = PanelRate(255.0, fadeTime);
        }
        mBlinkAlpha += step * mBlinkSpeed;
        // The count rises at each end of the fade, so odd counts are fully lit and even ones dark.
        // At a speed of 25.5 and steps of 1 the tenth update reaches 255.
        if (mBlinkSpeed > 0.0 && mBlinkAlpha >= 255.0) {
            mBlinkAlpha = 255.0;
            mBlinkCount++;
            mBlinkSpeed = PanelRate(-255.0, fadeTime);
        } else if (mBlinkSpeed < 0.0 && mBlinkAlpha <= 0.0) {
            mBlinkAlpha = 0.0;
            mBlinkCount++;
            mBlinkSpeed = PanelRate(255.0, fadeTime);
        }
        // Types 0 and 1 roll the board down when the blinking ends. For other types the button is
        // just left as it is: a limit of 3 ends fully lit and keeps the hover picture, a limit of
        // 4 ends dark.
        if (mBlinkCount == c.HUD__Anim_task_anim_fade_steps) {
            if (animType != 0 && animType != 1) {
                mTaskAnim = 0;
                mBlinkDone = true;
                if (mBlinkAlpha >= 255.0)
                    mTaskHover = 1;
            } else {
                mTaskAnim = 2;
                StartTaskDown();
            }
        }
    }

    // Reached in an update after the roll down has stopped. Type 1 starts the stay countdown; type
    // 0 leaves the board down until something else sends it up.
    if (mTaskAnim == 2 && mTaskSpeed == 0.0 && mBoardSpeed == 0.0) {
        mTaskAnim = 0;
        if (animType == 1)
            mStayTime = (float)c.HUD__Anim_task_anim_stay_time;
    }

    if (mTaskAnim == 0) {
        if (MouseIn(mTaskRect) && !mBlocked)
            mTaskHover = 1;
        else if (!mBlinkDone)
            mTaskHover = 0;
    }

    if (mTaskSpeed != 0.0 || mBoardSpeed != 0.0) {
        if (mTaskSpeed != 0.0) {
            // The sign of the speed tells which of the two rows the button is heading for. Button
            // and board have separate times, so either may arrive first, and _TASK_DOWN is posted
            // on the button's arrival.
            double end = PanelEnd(c.Task_y1, c.Task_y2, mTaskSpeed);
            if (PanelStep(mTaskRect[1], mTaskSpeed, end, step)) {
                mTaskSpeed = 0.0;
                if (end == c.Task_y2) {
                    mTaskHover = MouseIn(mTaskRect) ? 1 : 0;
                    if (QuestBase* quest = Quest())
                        quest->AddMessage("_TASK_DOWN");
                }
            }
        }
        if (mBoardSpeed != 0.0) {
            double end = PanelEnd(c.Task_board_y1, mBoardTarget, mBoardSpeed);
            if (PanelStep(mBoardRect[1], mBoardSpeed, end, step))
                mBoardSpeed = 0.0;
        }
        if (mTaskSpeed == 0.0 && mBoardSpeed == 0.0 && mTaskRect[1] == c.Task_y1) {
            // Has to be cleared before SetTask runs below, which would otherwise put the waiting
            // task straight back in the queue.
            mTaskDown = false;
            if (mTaskPending) {
                mTaskPending = false;
                QuestObject* object = mPendingObject;
                QuestString* text = mPendingString;
                mPendingObject = nullptr;
                mPendingString = nullptr;
                SetTask(object, text, 0);
                mTaskAutoShow = true;
            }
        }
    }

    const bool moving = mTaskSpeed != 0.0 || mBoardSpeed != 0.0;
    if (!moving && !mTaskDown) {
        // The hover is not refreshed while the button blinks, so a click during blinking is
        // accepted without it.
        bool click = Clicked() && MouseIn(mTaskRect) && (mTaskHover || mTaskAnim == 1);
        // While a countdown is not zero, a click or mTaskShowRequested is lost with this update,
        // but mTaskAutoShow stays set and tries again.
        if ((click || mTaskAutoShow || mTaskShowRequested) && CountdownsZero()) {
            StartTaskDown();
            mTaskAnim = 0;
            mBlinkCount = -1;
            mBlinkAlpha = 0.0;
            mBlinkDone = false;
            mTaskAutoShow = false;
            mStayTime = -1.0f;
            mStayOver = false;
            mApp->PlaySample(SOUND_CLICK);
        }
    } else if (!moving && mTaskAnim == 0) {
        bool onBoard = MouseIn(mBoardRect) && !MouseIn(mMainRect);
        bool click = Clicked() && (MouseIn(mTaskRect) || onBoard);
        if ((click || mStayOver || mTaskPending || mTaskHideRequested) && CountdownsZero())
            StartTaskUp();
    }
    mTaskShowRequested = false;
    mTaskHideRequested = false;
}

void MainPanel::UpdatePauseBoard(float step)
{
    const GameConfig& c = *mConfig;
    mPauseHover = MouseIn(mPauseRect) && !mBlocked ? 1 : 0;

    // A request made while the board moves stays set until it is at rest. A click is refused while
    // the quest switches in or out; a keyboard request is not.
    if (mPauseSpeed == 0.0) {
        const QuestBase* quest = Quest();
        bool switching = quest && (quest->mSwitchInCountdown > 0.0 || quest->mSwitchOutCountdown > 0.0);
        bool click = Clicked() && mPauseHover && !switching;
        if (click || mPauseRequested) {
            mPauseRequested = false;
            mPauseSpeed = PanelRate(c.Pause_y2 - c.Pause_y1, c.HUD__Anim_btn_down_time);
            if (QuestBase* q = Quest())
                q->PauseAllSounds();
            mApp->PlaySample(SOUND_CLICK);
        }
    }

    if (mPauseSpeed == 0.0)
        return;
    double end = PanelEnd(c.Pause_y1, c.Pause_y2, mPauseSpeed);
    if (!PanelStep(mPauseRect[1], mPauseSpeed, end, step))
        return;
    if (end == c.Pause_y2) {
        // The book opens the pause dialog and returns once it has closed.
        mOwnEscape = true;
        // The speed is still the downward one here, so a nested update would step the board again
        // while the dialog is open; the raised depth makes UpdateF return at once.
        mModalDepth++;
        if (BookState* book = mApp->Book())
            book->AsWidget()->KeyChar(27);
        mModalDepth--;
        // Row and speed are written after the dialog has returned, so the way up starts from the
        // lower row whatever ran in between.
        mPauseRect[1] = c.Pause_y2;
        mOwnEscape = false;
        mPauseSpeed = PanelRate(c.Pause_y1 - c.Pause_y2, c.HUD__Anim_btn_up_time);
    } else {
        mPauseSpeed = 0.0;
        mPauseHover = MouseIn(mPauseRect) ? 1 : 0;
    }
}

// The target is passed as it stands, since the splitter does not travel between two fixed rows.
// Clearing the speed on arrival ends the movement.
void MainPanel::UpdateSplitter(float step)
{
    if (mSplitSpeed != 0.0 && PanelStep(mSplitOffset, mSplitSpeed, mSplitTarget, step))
        mSplitSpeed = 0.0;
}

} // namespace Lumo
