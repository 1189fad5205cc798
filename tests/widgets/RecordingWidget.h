// A widget that logs every call it receives, for walk and input tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "widgets/Widget.h"

namespace Lumo {

// Widgets may share one log, which then shows the order of calls across them because each entry
// starts with the widget's name, as in "field Enter". The log is borrowed and written without a
// null check, so it must outlive the widget.
class RecordingWidget : public Widget {
public:
    RecordingWidget(std::vector<std::string>* log, std::string name, int x = 0, int y = 0, int w = 0, int h = 0)
        : mLog(log), mName(std::move(name))
    {
        mX = x;
        mY = y;
        mWidth = w;
        mHeight = h;
    }

    // The base update runs first, then the entry is logged, then the hook runs, so whatever the
    // hook logs comes after "Update". An unset hook is skipped, since calling an empty
    // std::function throws.
    void Update() override
    {
        Widget::Update();
        Add("Update");
        if (mOnUpdate)
            mOnUpdate();
    }
    void UpdateF(float) override
    {
        Add("UpdateF");
        if (mOnUpdateF)
            mOnUpdateF();
    }
    void Draw(Graphics*) override { Add("Draw"); }
    void MouseEnter() override { Add("Enter"); }
    void MouseLeave() override { Add("Leave"); }
    void MouseMove(int x, int y) override { Add("Move " + Pos(x, y)); }
    void MouseDrag(int x, int y) override { Add("Drag " + Pos(x, y)); }
    void MouseDown(int x, int y, int button, int count) override
    {
        Add("Down " + Pos(x, y) + " b" + std::to_string(button) + " c" + std::to_string(count));
    }
    // Logged as "Up2" so that a test can tell this two-argument release from the four-argument
    // one, logged as "Up".
    void MouseUp(int x, int y) override { Add("Up2 " + Pos(x, y)); }
    void MouseUp(int x, int y, int button, int count) override
    {
        Add("Up " + Pos(x, y) + " b" + std::to_string(button) + " c" + std::to_string(count));
        if (mOnMouseUp)
            mOnMouseUp();
    }
    // The forms with a code go to the base without an entry of their own. Declaring the other
    // overloads here hides the base's, so without these two a call through a RecordingWidget would
    // not find them.
    void MouseUp(int x, int y, int code) override { Widget::MouseUp(x, y, code); }
    void MouseDown(int x, int y, int code) override { Widget::MouseDown(x, y, code); }
    void KeyDown(int key) override
    {
        // Logged before the base handler runs, so anything that handler sets off appears after the
        // key.
        Add("KeyDown " + std::to_string(key));
        Widget::KeyDown(key);
    }
    void KeyUp(int key) override { Add("KeyUp " + std::to_string(key)); }
    void KeyChar(char ch) override { Add(std::string("Char ") + ch); }
    void MouseWheel(int delta) override { Add("Wheel " + std::to_string(delta)); }
    void GotFocus() override
    {
        Widget::GotFocus();
        Add("GotFocus");
    }
    void LostFocus() override
    {
        Widget::LostFocus();
        Add("LostFocus");
    }

    std::function<void()> mOnUpdate;
    std::function<void()> mOnUpdateF;
    std::function<void()> mOnMouseUp; // after the release is logged

    std::vector<std::string>* mLog;
    std::string mName;

private:
    static std::string Pos(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    void Add(const std::string& what) { mLog->push_back(mName + " " + what); }
};

} // namespace Lumo
