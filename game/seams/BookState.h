// The book's state that the rest of the game reads and sets: the panel, the
// scenes, the dialogs, the splash, the quest and the mini-games. The book
// (game/book/Page) is the one BookState; GameApp::Book() hands it out, so that
// these need not include the book itself.
#pragma once

namespace Lumo {

class Widget;

constexpr int kPageItemCount = 128;

class BookState {
public:
    int mCurPage = 0;          // the page the book is open at; 0 the desk's title page
    int mTurnDir = 0;          // -1 forward, +1 backward, 0 none
    int mOpenState = 0;        // -1 a page was just started, +1 the book is shown again
    float mItemProgress[kPageItemCount] = {}; // camera zoom onto each page, 0..1
    int mItemDir[kPageItemCount] = {};        // +1 zooming in, -1 out, 0 still
    int mSelectedItem = -1;    // the page the camera zooms onto; -1 none
    // The book's three fades, each a value from 0 to 1 that its direction
    // (+1, -1 or 0) moves every update until it reaches an end (the speeds
    // CDT, CLDT and BlurSpeed of the configuration). mFadeBlur is also the
    // opacity of the scene cover over a page the camera has zoomed onto.
    float mFadeC = 0.0f;
    int mFadeCDir = 0;
    float mFadeCL = 0.0f;
    int mFadeCLDir = 1;
    float mFadeBlur = 1.0f;
    int mFadeBlurDir = 0;
    bool mComicPlaying = false;
    bool mPauseOpen = false;
    bool mDialogShown = false; // a game dialog is on screen
    bool mReturnToDesk = false;   // the page's end goes back to the desk
    bool mDeferredEscape = false; // an Escape the book answers once it is free
    bool mStartFirstPage = false; // the extras asked for the first page
    // How the running scene ended: happy or bad, the_end; completed when the
    // book's last page ended.
    bool mEnded = false;
    bool mBadEnd = false;
    bool mCompleted = false;
    bool mSecondHold = false;  // the scene holds for one update; the page's update clears it

    virtual ~BookState() = default;

    // Starts the current page or ends the running one, as the book's off-screen
    // start button does when clicked (the click's guards and sound included).
    virtual void StartOrEndCurrentPage() = 0;
    // Starts a flip from the current page to the target.
    virtual void TurnTo(int target) = 0;
    // The book as a widget: for input passed on to it, and as a dialog's parent.
    virtual Widget* AsWidget() = 0;
};

} // namespace Lumo
