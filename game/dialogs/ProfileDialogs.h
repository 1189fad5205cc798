// The game's single-question panels: a yes/no question, a message with one OK
// button, the question whether to delete a player, the loading panel that
// loads the chosen player's progress once it stands, and the two name
// entries (the first player's name, a new player's name). Each is built on
// the heap, run modally by its show function or runner and deleted by the
// application's deferred deletion once closed.
//
// The free functions that open them (ShowYesNoDialog and the others) are
// declared in game/GameApp.h so that every part of the game reaches them.
#pragma once

#include <memory>
#include <string>

#include "game/dialogs/SlideInPanel.h"
#include "widgets/Widget.h"

namespace Lumo {

class EditWidget;
class LumoAppBase;

namespace Profile {

// The yes (1000) and no (1001) buttons of the two questions, hit-tested on the
// shared button row.
class QuestionPanel : public SlideInPanel {
public:
    PanelButton mYes{DIALOG_YES_ID};
    PanelButton mNo{DIALOG_NO_ID};

    QuestionPanel(GameApp* app, SlideGroup group, const std::string& text);

    using Dialog::MouseDown;
    using Dialog::MouseUp;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCode) override;
    void MouseUp(int x, int y, int clickCode) override;
    void ListPressPlaces(std::vector<Rect>& places) override;
    // Runs the panel modally; true when it was answered yes.
    virtual bool DoModalYesNo(LumoAppBase* app);

protected:
    void DrawButtons(Graphics* g, bool firstCel);
};

// A yes/no question with the caller's text; with a parent it darkens the
// screen behind it.
class ExitDialog : public QuestionPanel {
public:
    Widget* mParentWidget;
    const std::string* mText; // the caller keeps it alive while the panel runs

    ExitDialog(GameApp* app, Widget* parent, const std::string& text);
    void Update() override;
    void Draw(Graphics* g) override;
};

// Whether to delete a player: fixed title and question.
class DeleteDialog : public QuestionPanel {
public:
    DeleteDialog(GameApp* app, Widget* parent, const std::string& text);
    void Update() override;
    void Draw(Graphics* g) override;
};

// A message with one OK button (1000); the warning sound plays when it is built.
class WarningDialog : public SlideInPanel {
public:
    PanelButton mOk{DIALOG_YES_ID};
    std::string mText;
    // Return and Escape answer OK once the panel stands: a press of either
    // since the panel was built, or one held down there once both keys have
    // been seen up (a key still held from the name entry is no answer).
    bool mKeysArmed = false;
    unsigned mPressesBefore = 0;

    WarningDialog(GameApp* app, Widget* parent, const std::string& text);
    void Update() override;
    void Draw(Graphics* g) override;
    using Dialog::MouseDown;
    using Dialog::MouseUp;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCode) override;
    void MouseUp(int x, int y, int clickCode) override;
    void ListPressPlaces(std::vector<Rect>& places) override;
    // Runs the panel modally; the id of the button that closed it.
    virtual int DoModal(LumoAppBase* app);

private:
    void AnswerKeys();
    unsigned AnswerKeyPresses() const;
};

// No buttons: once fully shown it loads the chosen player's progress, then
// leaves and answers yes.
class LoadDialog : public SlideInPanel {
public:
    bool mDone = false; // the loading step has run

    LoadDialog(GameApp* app, Widget* parent, const std::string& text);
    void UpdateF(float fraction) override;
    void Draw(Graphics* g) override;
    // The base dialog's own dragging.
    void MouseDrag(int x, int y) override;
    virtual bool DoModalYesNo(LumoAppBase* app);
};

// What the two name entries share: the edit field above the panel, which has
// the keyboard while the panel is shown, and the text it held when the panel
// closed, kept outside the panel so that it outlives it.
class NameEntryDialog : public SlideInPanel, public EditListener {
public:
    EditWidget* mEdit; // owned
    std::shared_ptr<std::string> mEnteredText = std::make_shared<std::string>();

    NameEntryDialog(GameApp* app, const std::string& title, int buttonMode);
    ~NameEntryDialog() override;

    void AttachedToManager(WidgetManager* manager) override;
    void DetachedFromManager(WidgetManager* manager) override;
    using SlideInPanel::Resize;
    void Resize(int x, int y, int width, int height) override;
    using Dialog::MouseDown;
    using Dialog::MouseUp;
    // Enter: the text is the answer at once, without the slide-out.
    void EditTextEntered(int id, const std::string& text) override;
    // '?' is no character of any name, and what a letter the code page has
    // no byte for arrives as: the field does not take it.
    bool AllowChar(int id, char ch) override;
    // Enter only on a press of Return made since the box came: a Return
    // held from before (the one that closed the note about a refused name)
    // and its repeats enter nothing.
    bool AllowKey(int id, int keyCode) override;

protected:
    void Report(int id) override;
    void DrawBox(Graphics* g);

private:
    KeyPressWatch mReturnPresses;
};

// The first player's name, with one OK button (1000); opens with
// "Common/default_name" typed, or with the name typed before, selected.
class FirstInputDialog : public NameEntryDialog {
public:
    PanelButton mOk{DIALOG_YES_ID};

    FirstInputDialog(GameApp* app, Widget* parent, const std::string& title, const std::string& typed = "");
    void Update() override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    using NameEntryDialog::MouseDown;
    using NameEntryDialog::MouseUp;
    void MouseDown(int x, int y, int clickCode) override;
    void MouseUp(int x, int y, int clickCode) override;
    void ListPressPlaces(std::vector<Rect>& places) override;
};

// A new player's name, with OK (1000) and Cancel (1001); opens empty, or with
// the name typed before, selected.
class InputDialog : public NameEntryDialog {
public:
    PanelButton mOk{DIALOG_YES_ID};
    PanelButton mCancel{DIALOG_NO_ID};

    InputDialog(GameApp* app, Widget* parent, const std::string& title, const std::string& typed = "");
    void Update() override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    using NameEntryDialog::MouseDown;
    using NameEntryDialog::MouseUp;
    void MouseDown(int x, int y, int clickCode) override;
    void MouseUp(int x, int y, int clickCode) override;
    void ListPressPlaces(std::vector<Rect>& places) override;
};

} // namespace Profile
} // namespace Lumo
