// The toolkit's message box: a movable box with a header, word-wrapped lines, a
// footer and up to two buttons, which reports the clicked button to the
// application and can be waited on. The buttons are not children but siblings in
// the manager, kept directly above the dialog.
//
// The application holds its dialogs by id (AddDialog, OpenDialog): adding one
// puts it in the manager, sized to half the screen's width when it has no
// size, and a modal one starts a modal layer; CloseDialog ends the layer and
// hands the dialog to deferred deletion. A clicked button reports to the
// application (DialogListener), which turns it into ButtonClicked(id + 2000)
// for the first button and (id + 3000) for the second. Colour rows: 0 header,
// 1 lines, 2 footer, 3 and 4 the buttons' label and hovered label, 5 the plain
// box's face, 6 its frame.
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
    DialogListener* mListener;        // the application when made; not owned
    Image* mBoxImage; // not owned
    DialogButton* mYesButton = nullptr; // owned
    DialogButton* mNoButton = nullptr;  // owned
    std::string mHeader;
    std::string mFooter;
    std::string mLines;
    int mButtonMode;                  // BUTTONS_*
    Font* mHeaderFont = nullptr; // owned
    Font* mLinesFont = nullptr;  // owned
    int mLinesAlign = 0;              // the lines' justification, as Graphics takes it
    int mLineSpacingOffset = 0;       // added to the lines font's spacing
    int mButtonHeight;                // the button picture's height, else 24
    Insets mBackgroundInsets;         // the box picture's margin inside the widget
    Insets mContentInsets{24, 24, 24, 24}; // the text's margin inside the box
    int mHeaderGap = 10;              // between the header and the lines
    bool mDragging = false;           // a single press on the box moves it, kept on the screen
    int mDragX = 0;
    int mDragY = 0;
    int mDialogId;                    // the application's key for it
    bool mIsModal;                    // the widgets below it get no input while it is open
    int mResult = INT_MAX;            // the clicked button's id; INT_MAX until one is
    int mButtonGap = 8;               // between the two buttons
    int mButtonSidePad = 0;           // narrows the two buttons from the sides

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
