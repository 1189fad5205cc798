/*
 * Lays out and paints a message box and carries a click through to a result. The constructor makes
 * the buttons the mode asks for; attaching, detaching, resizing and restacking the dialog is
 * passed on to them, since the manager holds them as separate widgets. A click comes back through
 * ButtonClicked, which stores mResult and then tells the listener, while WaitForResult runs
 * application steps until a result is there or the dialog is gone. GetPreferredHeight has to allow
 * for the header, lines and footer that Draw stacks, so a change to the spacing concerns both.
 */
#include "widgets/Dialog.h"

#include <utility>

#include "app/LumoAppBase.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/SysFont.h"
#include "platform/video/gdi.h"
#include "widgets/DialogButton.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

const std::string DIALOG_YES_STRING = "YES";
const std::string DIALOG_NO_STRING = "NO";
const std::string DIALOG_OK_STRING = "OK";
const std::string DIALOG_CANCEL_STRING = "CANCEL";

namespace {
const int kDialogColors[][4] = {
    {255, 255, 255, 255}, {255, 255, 0, 255},   {255, 255, 255, 255}, {255, 255, 255, 255},
    {255, 255, 255, 255}, {80, 80, 80, 220},    {255, 255, 255, 255},
};
// Without a button image the buttons draw as plain light boxes: dark labels.
const int kPlainButtonLabel[4] = {0, 0, 0, 0};

DialogListener* AppDialogListener()
{
    return gAppBase;
}
} // namespace

Dialog::Dialog(Image* boxImage, Image* buttonImage, int dialogId, bool isModal, const std::string& header,
               const std::string& lines, const std::string& footer, int buttonMode)
    : mListener(AppDialogListener()),
      mBoxImage(boxImage),
      mHeader(header),
      mFooter(footer),
      mLines(lines),
      mButtonMode(buttonMode),
      mButtonHeight(buttonImage != nullptr ? buttonImage->GetHeight() : 24),
      mDialogId(dialogId),
      mIsModal(isModal)
{
    mSeeThrough = true;
    mHasTransparentParts = true;

    if (buttonMode == BUTTONS_YES_NO || buttonMode == BUTTONS_OK_CANCEL) {
        mYesButton = new DialogButton(DIALOG_YES_ID, buttonImage, this);
        mNoButton = new DialogButton(DIALOG_NO_ID, buttonImage, this);
        mYesButton->mLabel = buttonMode == BUTTONS_YES_NO ? DIALOG_YES_STRING : DIALOG_OK_STRING;
        mNoButton->mLabel = buttonMode == BUTTONS_YES_NO ? DIALOG_NO_STRING : DIALOG_CANCEL_STRING;
    } else if (buttonMode == BUTTONS_FOOTER) {
        mYesButton = new DialogButton(DIALOG_YES_ID, buttonImage, this);
        mYesButton->mLabel = footer;
    }

    int rows[7][4];
    for (int i = 0; i < 7; i++)
        for (int j = 0; j < 4; j++)
            rows[i][j] = (buttonImage == nullptr && (i == 3 || i == 4)) ? kPlainButtonLabel[j] : kDialogColors[i][j];
    SetColorsRGBA(rows, 7);
}

Dialog::~Dialog()
{
    // A wait still running learns that the dialog is gone, and its result.
    mWaitState->result = mResult;
    mWaitState->dialogAlive = false;
    delete mYesButton;
    delete mNoButton;
    delete mHeaderFont;
    delete mLinesFont;
}

// Fonts are made on first use, and one set earlier is kept. Before the dialog is in a manager, as
// when its height is asked for first, the global application is used.
void Dialog::EnsureFonts()
{
    LumoAppBase* app = mManager != nullptr ? mManager->mApp : gAppBase;
    if (mHeaderFont == nullptr)
        mHeaderFont = new SysFont(app, "Arial Unicode MS", 14, ANSI_CHARSET);
    if (mLinesFont == nullptr)
        mLinesFont = new SysFont(app, "Arial Unicode MS", 12, ANSI_CHARSET);
}

void Dialog::SetButtonFont(Font* font)
{
    if (mYesButton != nullptr)
        mYesButton->SetFont(font);
    if (mNoButton != nullptr)
        mNoButton->SetFont(font);
}

void Dialog::SetHeaderFont(Font* font)
{
    delete mHeaderFont;
    mHeaderFont = font != nullptr ? font->Duplicate() : nullptr;
}

void Dialog::SetLinesFont(Font* font)
{
    delete mLinesFont;
    mLinesFont = font != nullptr ? font->Duplicate() : nullptr;
}

int Dialog::GetPreferredHeight(int width)
{
    EnsureFonts();
    const Insets& c = mContentInsets;
    const Insets& b = mBackgroundInsets;
    int h = c.top + c.bottom + b.top + b.bottom;
    bool any = false;
    if (!mHeader.empty()) {
        h += mHeaderFont->GetHeight() - mHeaderFont->GetAscentPadding();
        any = true;
    }
    if (!mLines.empty()) {
        if (any)
            h += mHeaderGap;
        Graphics g;
        g.SetFont(mLinesFont);
        // The same text width as in Draw, 4 pixels less than the insets leave: a width of 400 with
        // content insets of 24 and no background insets gives 348.
        h += MeasureWrappedHeight(&g, width - c.left - c.right - b.left - b.right - 4, mLines,
                                  mLinesFont->GetLineSpacing() + mLineSpacingOffset);
        any = true;
    }
    if (!mFooter.empty() && mButtonMode != BUTTONS_FOOTER) {
        h += (any ? 8 : 0) + mHeaderFont->GetLineSpacing();
        any = true;
    }
    // The 8 above the button is left out when no text precedes it, the 8 below is not: a lone
    // button 24 high, with content insets of 24 and no background insets, needs 48 + 24 + 8 = 80.
    if (mYesButton != nullptr)
        h += (any ? 8 : 0) + mButtonHeight + 8;
    return h;
}

bool Dialog::IsModal()
{
    return mIsModal;
}

int Dialog::WaitForResult(bool autoKill)
{
    // The application, the id and the shared state are copied first, because a step may delete
    // this dialog and its members cannot be read after that.
    LumoAppBase* app = gAppBase;
    const int dialogId = mDialogId;
    std::shared_ptr<WaitState> state = mWaitState;

    if (app != nullptr) {
        while (app->RunAppStep(nullptr)) {
            // The step may have deleted the dialog: look at the shared state first.
            if (!state->dialogAlive || mManager == nullptr || mResult != INT_MAX)
                break;
        }
    }
    if (!state->dialogAlive)
        return state->result;

    // Close it only while the application still holds this dialog under its id.
    int result = mResult;
    // A listener may already have closed this dialog and opened another under the same id, which
    // must stay open.
    if (autoKill && app != nullptr && app->GetDialog(dialogId) == this)
        app->CloseDialog(dialogId);
    return result;
}

void Dialog::SetColor(int index, const Color& color)
{
    Widget::SetColor(index, color);
    // The dialog's rows 3 and 4 are rows 0 and 1 of the buttons.
    if (index == 3 || index == 4) {
        for (DialogButton* button : {mYesButton, mNoButton})
            if (button != nullptr)
                button->SetColor(index - 3, color);
    }
}

void Dialog::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    const Insets& c = mContentInsets;
    const Insets& b = mBackgroundInsets;
    int bottom = mY + mHeight - c.bottom - b.bottom - mButtonHeight;
    if (mYesButton != nullptr && mNoButton != nullptr) {
        // The buttons are siblings, so they are placed from mX and mY, not from 0. With a width of
        // 400, content insets of 24, no background insets or side padding and a gap of 8, each is
        // (400 - 48 - 8) / 2 = 172 wide, at 24 and 204 from the dialog's left edge.
        int bw = (mWidth - 2 * mButtonSidePad - c.left - c.right - b.left - b.right - mButtonGap) / 2;
        int bx = mX + b.left + c.left + mButtonSidePad;
        mYesButton->Resize(bx, bottom, bw, mButtonHeight);
        mNoButton->Resize(bx + bw + mButtonGap, bottom, bw, mButtonHeight);
    } else if (mYesButton != nullptr) {
        mYesButton->Resize(mX + b.left + c.left, bottom, mWidth - c.left - c.right - b.left - b.right, mButtonHeight);
    }
}

void Dialog::Draw(Graphics* g)
{
    EnsureFonts();
    const Insets& c = mContentInsets;
    const Insets& b = mBackgroundInsets;

    if (mBoxImage != nullptr) {
        g->DrawImageBox(mBoxImage, Rect(b.left, b.top, mWidth - b.left - b.right, mHeight - b.top - b.bottom));
    } else {
        g->SetColor(GetColor(6, Color(kDialogColors[6][0], kDialogColors[6][1], kDialogColors[6][2],
                                      kDialogColors[6][3])));
        g->DrawRect(1, 1, mWidth - 3, mHeight - 3);
        g->SetColor(GetColor(5, Color(kDialogColors[5][0], kDialogColors[5][1], kDialogColors[5][2],
                                      kDialogColors[5][3])));
        g->FillRect(2, 2, mWidth - 4, mHeight - 4);
        g->SetColor(Color(0, 0, 0, 128));
        // The two half-transparent strips do not overlap: the right one ends a row above the
        // bottom one, so the corner is not darkened twice.
        g->FillRect(mWidth - 1, 2, 1, mHeight - 3);
        g->FillRect(2, mHeight - 1, mWidth - 2, 1);
    }

    int y = c.top + b.top;
    if (!mHeader.empty()) {
        g->SetFont(mHeaderFont);
        g->SetColor(GetColor(0));
        // The padding is taken off the position here and off the height in GetPreferredHeight, so
        // the two agree.
        int padding = mHeaderFont->GetAscentPadding();
        DrawCenteredLine(g, y - padding + mHeaderFont->GetAscent(), mHeader);
        y = y - padding + mHeaderFont->GetHeight() + mHeaderGap;
    }

    g->SetFont(mLinesFont);
    g->SetColor(GetColor(1));
    int r = DrawWrappedText(g, Rect(b.left + c.left + 2, y, mWidth - c.left - c.right - b.left - b.right - 4, 0),
                            mLines, mLinesFont->GetLineSpacing() + mLineSpacingOffset, mLinesAlign);

    if (!mFooter.empty() && mButtonMode != BUTTONS_FOOTER) {
        g->SetFont(mHeaderFont);
        g->SetColor(GetColor(2));
        DrawCenteredLine(g, y + r + mHeaderFont->GetLineSpacing() + 8, mFooter);
    }
}

void Dialog::Update()
{
    Widget::Update();
}

void Dialog::AttachedToManager(WidgetManager* m)
{
    Widget::AttachedToManager(m);
    if (mYesButton != nullptr)
        m->AddWidget(mYesButton);
    if (mNoButton != nullptr)
        m->AddWidget(mNoButton);
}

void Dialog::DetachedFromManager(WidgetManager* m)
{
    Widget::DetachedFromManager(m);
    if (mYesButton != nullptr)
        m->RemoveWidget(mYesButton);
    if (mNoButton != nullptr)
        m->RemoveWidget(mNoButton);
}

void Dialog::ZOrderChanged()
{
    // Restacking the dialog alone could leave its buttons at their old depth, covered by the box.
    // Outside a manager there is no order to keep.
    if (mManager == nullptr)
        return;
    if (mYesButton != nullptr)
        mManager->PlaceAbove(mYesButton, this);
    if (mNoButton != nullptr)
        mManager->PlaceAbove(mNoButton, this);
}

void Dialog::MouseDown(int x, int y, int, int clickCount)
{
    if (clickCount == 1) {
        mDragging = true;
        mDragX = x;
        mDragY = y;
    }
}

void Dialog::MouseDrag(int x, int y)
{
    if (!mDragging || mManager == nullptr)
        return;
    // The box may hang 8 pixels over the manager's edges: 400 wide in a manager 800 wide, nx stays
    // between -8 and 408. The left and top limits come last, so they win when the box is too large
    // to fit.
    int nx = mX + x - mDragX;
    int ny = mY + y - mDragY;
    if (nx + mWidth > mManager->mWidth + 8)
        nx = mManager->mWidth + 8 - mWidth;
    if (nx < -8)
        nx = -8;
    if (ny + mHeight > mManager->mHeight + 8)
        ny = mManager->mHeight + 8 - mHeight;
    if (ny < -8)
        ny = -8;
    // When a limit stops the box, the grab point moves to where the pointer now is on it. With mX
    // 400, mDragX 100 and x 130, nx is cut from 430 to 408 and mDragX becomes 130 + 400 - 408 =
    // 122.
    mDragX = x + mX - nx;
    mDragY = y + mY - ny;
    if (mDragX < 8)
        mDragX = 8;
    if (mDragX > mWidth - 9)
        mDragX = mWidth - 9;
    if (mDragY < 8)
        mDragY = 8;
    if (mDragY > mHeight - 9)
        mDragY = mHeight - 9;
    Move(nx, ny);
}

void Dialog::MouseUp(int, int, int, int)
{
    mDragging = false;
}

void Dialog::ButtonPress(int id)
{
    if ((id == DIALOG_YES_ID || id == DIALOG_NO_ID) && mListener != nullptr)
        mListener->DialogButtonPress(mDialogId, id);
}

void Dialog::ButtonClicked(int id)
{
    if (id != DIALOG_YES_ID && id != DIALOG_NO_ID)
        return;
    // Stored before the listener runs, since the listener may close the dialog: the wait or the
    // destructor then still finds the result. Nothing of the dialog is read after the call.
    mResult = id;
    if (mListener != nullptr)
        mListener->DialogButtonClicked(mDialogId, id);
}

} // namespace Lumo
