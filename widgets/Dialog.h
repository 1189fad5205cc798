// The toolkit's message box: a movable box with a header, word-wrapped lines, a
// footer and up to two buttons, which reports the clicked button to the
// application and can be waited on. The buttons are not children but siblings in
// the manager, kept directly above the dialog.
#pragma once

#include <climits>
#include <memory>
#include <string>

#include "widgets/Insets.h"
#include "widgets/Widget.h"

namespace Lumo {

class DialogButton;
class Font;
class Graphics;
class Image;

enum {
    DIALOG_YES_ID = 1000, // the first button: "YES", "OK" or the footer text
    DIALOG_NO_ID = 1001,  // the second button: "NO" or "CANCEL"
};

// Button modes.
enum {
    BUTTONS_NONE = 0,
    BUTTONS_YES_NO = 1,
    BUTTONS_OK_CANCEL = 2,
    BUTTONS_FOOTER = 3, // one button labelled with the footer, which is not drawn
};

extern const std::string DIALOG_YES_STRING;
extern const std::string DIALOG_NO_STRING;
extern const std::string DIALOG_OK_STRING;
extern const std::string DIALOG_CANCEL_STRING;

class Dialog : public Widget, public ButtonListener {
public:
    DialogListener* mListener;
    Image* mBoxImage; // not owned
    DialogButton* mYesButton = nullptr; // owned
    DialogButton* mNoButton = nullptr;  // owned
    std::string mHeader;
    std::string mFooter;
    std::string mLines;
    int mButtonMode;
    Font* mHeaderFont = nullptr; // owned
    Font* mLinesFont = nullptr;  // owned
    int mLinesAlign = 0;
    int mLineSpacingOffset = 0;
    int mButtonHeight;
    Insets mBackgroundInsets;
    Insets mContentInsets{24, 24, 24, 24};
    int mHeaderGap = 10;
    bool mDragging = false;
    int mDragX = 0;
    int mDragY = 0;
    int mDialogId;
    bool mIsModal;
    int mResult = INT_MAX;
    int mButtonGap = 8;
    int mButtonSidePad = 0;

    Dialog(Image* boxImage, Image* buttonImage, int dialogId, bool isModal, const std::string& header,
           const std::string& lines, const std::string& footer, int buttonMode);
    ~Dialog() override;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    virtual void SetButtonFont(Font* font);
    virtual void SetHeaderFont(Font* font);
    virtual void SetLinesFont(Font* font);
    virtual int GetPreferredHeight(int width);
    virtual bool IsModal();
    // Runs application steps until a button is clicked, the dialog leaves the
    // manager or the application stops; with autoKill the application then closes
    // it. Returns the clicked button's id, else INT_MAX. The dialog may be closed
    // and deleted during the wait: nothing of it is read afterwards.
    virtual int WaitForResult(bool autoKill);

    void SetColor(int index, const Color& color) override;
    using Widget::Resize;
    void Resize(int x, int y, int width, int height) override;
    void Draw(Graphics* g) override;
    void Update() override;
    void AttachedToManager(WidgetManager* m) override;
    void DetachedFromManager(WidgetManager* m) override;
    void ZOrderChanged() override;
    using Widget::MouseDown;
    using Widget::MouseUp;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;
    void MouseUp(int x, int y, int button, int clickCount) override;

    void ButtonPress(int id) override;
    void ButtonClicked(int id) override;

protected:
    // Shared with every wait in progress, so that a wait outlives the dialog: the
    // destructor leaves the result here and marks the dialog gone.
    struct WaitState {
        int result = INT_MAX;
        bool dialogAlive = true;
    };
    std::shared_ptr<WaitState> mWaitState = std::make_shared<WaitState>();

    void EnsureFonts();
};

} // namespace Lumo
