// The book menu: the desk seen from above with the book on it, the title menu
// drawn on the book, page turning and the camera that zooms onto a page. The
// game object makes one and keeps it as GameApp::mPage.
//
// The menu buttons are hit areas only (the page draws their pictures); all of
// them report to the page. Button 3 lies off screen: clicking it starts the
// current page or ends the running one; others ask for it by name
// (StartOrEndCurrentPage: a quest's end countdown, the pause dialog). What the
// rest of the game reads and sets of the book is its BookState.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/config/GameScreen.h"
#include "game/seams/BookState.h"
#include "widgets/Widget.h"

namespace Lumo {

class ButtonWidget;
class DDImage;
class GameApp;
class Graphics;
class Image;
class Pause;
class ParticleEffect;
class Widget;

constexpr int kFlipImageCount = 10;

// The off-screen button that starts or ends the current page.
constexpr int kStartOrEndButton = 3;

class Page : public Widget, public ButtonListener, public BookState {
public:
    GameApp* mApp;
    int mPressX = 0;
    int mPressY = 0;
    double mLiftRight = 0.0;
    double mLiftLeft = 0.0;
    float mBreathTime = 0.0f;
    float mMouseX = 0.0f;
    float mMouseY = 0.0f;
    double mSmokeAlpha = 0.0;
    double mSmokeFrame = 1.0;
    ButtonWidget* mContentsButton = nullptr;
    ButtonWidget* mStartButton = nullptr;
    ButtonWidget* mProfileButton = nullptr;
    float mProfileFrame = 0.0f;
    ParticleEffect* mProfileEffect = nullptr;
    ButtonWidget* mOptionsButton = nullptr;
    float mOptionsFrame = 0.0f;
    ParticleEffect* mOptionsEffect = nullptr;
    ButtonWidget* mMinigameButton = nullptr;
    float mMinigameFrame = 0.0f;
    ParticleEffect* mMinigameEffect = nullptr;
    ButtonWidget* mPlayButton = nullptr;
    float mPlayFrame = 0.0f;
    ParticleEffect* mPlayEffect = nullptr;
    ButtonWidget* mExitButton = nullptr;
    float mExitFrame = 0.0f;
    ParticleEffect* mExitEffect = nullptr;
    float mUrlFrame = 0.0f;
    float mSurveyFrame = 0.0f;
    float mMenuTime = 0.0f;
    Image* mFlipImages[kFlipImageCount] = {};
    int mFlipLast = 0;
    bool mTurnSettled = false;
    int mTurnSpeedSign = 0;
    int mCurlX = kGameWidth;
    int mCurlLift = 0;
    float mCurlU = 1.0f;
    bool mGoToContents = false;
    bool mListJump = false;
    int mJumpTarget = 0;
    bool mForceStart = false;
    bool mChainStart = false;
    double mCameraX = 0.0;
    double mCameraY = 0.0;
    double mCameraZoom = 1.0;
    bool mSilentClick = false;
    bool mContentsSeen = false;
    DDImage* mWorkImage = nullptr; // owned
    int mPendingButton = -1;
    int mQueuedForward = 0;
    int mQueuedBack = 0;
    int mMenuUpdates = 0;
    bool mAutoAdvance = false;
    Pause* mPauseDialog = nullptr; // while shown
    bool mDeferredQuit = false;
    bool mCursorCheckPending = true;
    // The desk intro has run once (a sum of intro times of 0 still runs it).
    bool mDeskIntroRun = false;
    // F1, F9 and Shift+F9 act once per press, not every update they are held.
    bool mDebugKeyHeld[3] = {};
    // The Escape character the widget manager hands on next follows a down
    // of the key while it was held: an automatic repeat, which neither pauses
    // nor asks to quit (the press did).
    bool mEscapeRepeat = false;

    explicit Page(GameApp* app);
    ~Page() override;

    // The seven buttons are made and added with the page, removed with it.
    void AttachedToManager(WidgetManager* manager) override;
    void DetachedFromManager(WidgetManager* manager) override;
    // Each menu button holds the menu picture as it is now (IMAGE_BUT_*): the
    // game calls it when it replaces one, before the picture replaced goes.
    void HoldMenuPictures();
    // The visible quest (and the code game) get every character; Escape then
    // pauses, asks whether to quit, or waits until the book is at rest.
    void KeyChar(char ch) override;
    void KeyDown(int keyCode) override;
    void ButtonClicked(int id) override;
    // One update of the book: turning, the camera, the fades, the menu's
    // hover animation, the first player's name and the debug keys.
    void UpdateF(float step) override;
    // The desk, the book (at rest, turning, or seen from the camera while it
    // zooms onto a page), the menu and the overlay.
    void Draw(Graphics* g) override;
    // The book marks what changed since the last draw pass itself
    // (PageDirty.cpp).
    bool PictureState(std::vector<double>&) override;
    // Corner grabs and drags turn pages only in debug mode.
    using Widget::MouseDown;
    using Widget::MouseUp;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCode) override;
    void MouseUp(int x, int y, int clickCode) override;
    void MouseDrag(int x, int y) override;

    // Screen positions as texture coordinates of a page picture.
    float ToBookU(float x);
    float ToBookV(float y);
    // Whether the pixel of the image lies inside it and has an alpha above 128.
    static bool HitsOpaquePixel(Image* image, int x, int y);
    // Whether the point (relative to the menu board) is on an opaque pixel of
    // the picture's first cel placed at x, y on the board.
    static bool OnBoardPicture(Image* image, int x, int y, float mx, float my);

    // The work image with the contents tab drawn into it; the menu time restarts.
    void PrepareImages();
    // A turn, a cover, a book fade or the zoom onto a page is under way, or the
    // visible quest is counting down to the end of its page.
    bool IsBusy();
    // After a finished comic or a zoom out: back to the desk when asked, else
    // the next page opens and, outside debug mode, the book turns to it.
    void AdvanceAfterPage();
    // Starts a flip from the current page to the target.
    void TurnTo(int target) override;
    void StartOrEndCurrentPage() override { ButtonClicked(kStartOrEndButton); }
    Widget* AsWidget() override { return this; }
    // The per-update rules of finished comics and of the contents page.
    void UpdateFinishedComic();
    void UpdateContentsSeen();

    // The profile panels, run modally.
    bool RunLoadDialog(const std::string& text);
    std::string AskPlayerName(const std::string& text, const std::string& typed = "");
    // The outcome is left in GameApp::mListResult.
    void RunPlayerList(const std::string& name, const std::string& list, const std::string& text);

    // The picture a page shows in the book: its done picture once done.
    Image* PagePicture(int index);

private:
    // The update proper; UpdateF then marks what it changed of the picture.
    void UpdateBook(float step);
    void MarkWhatChanged();
    std::vector<double> DrawnState();
    std::pair<int, int> GlowAlphas();
    double CornerRadius(bool right);
    // The part of the page's picture a rolled corner of that radius covers
    // (PageDraw.cpp, beside the drawing).
    Rect CornerArea(bool right, double radius);
    bool AnimatesUnseen();
    std::vector<double> mDrawnState;
    std::pair<int, int> mDrawnGlow = {-1, -1};
    std::pair<double, double> mDrawnCorners = {0.0, 0.0};
    bool mDrawnStateKnown = false;

    // The start button's action itself, once the click's guards let it through.
    void StartOrEndPage();
    // With Common/save_switches: the stored quest chain, notes and hint
    // matrices of the player's save come back over a restarted scene.
    void RestoreSceneState(const std::string& sceneName);
    void ContentsClicked();
    // The player list; a player chosen there is loaded.
    void ProfileClicked();
    void PlayClicked();
    void OptionsClicked();
    void ExtrasClicked();
    void OpenPauseDialog();
    // Lists in mFlipImages the pictures of the pages from one page to another,
    // as many as the configuration lets a flip show, and makes the last one
    // the given picture.
    void ListFlipPictures(int from, int to, Image* last);
    void PlayTurnSound();

    // The steps of UpdateF (PageUpdate.cpp, PageTurn.cpp).
    void UpdateMenuCover();
    void UpdateDebugKeys();
    void UpdateEffects(float step);
    void UpdateMenuHover(float step);
    // A menu button acts while its frame runs, or when the pointer is on its
    // picture now: a click may come before an update has lit the button.
    bool MenuButtonPointed(float frame, Image* image, int x, int y) const;
    void UpdateMenuButtons();
    void AskFirstPlayerName();
    void UpdateBreathing(float step);
    void UpdateTurn(float step);
    void ShowBookAgain();
    void RunDeskIntro();
    void UpdateZoom(float step);
    void UpdateFades();
    void UpdateSceneCover();
    void UpdateSmoke(float step);
    void StartMenuMusic();
    // A click replayed where the mouse was last pressed, which starts the
    // next of the queued turns.
    void ReplayClick();

    // The layers of Draw (PageDraw.cpp, PageSheets.cpp).
    void DrawDesk(Graphics* g);
    void DrawBookFromAfar(Graphics* g);
    void DrawOpenBook(Graphics* g);
    void DrawRestingPages(Graphics* g);
    void DrawTurningSheets(Graphics* g);
    void DrawMenu(Graphics* g);
    void DrawSmoke(Graphics* g);
};

} // namespace Lumo
