// Drives widgets through a real WidgetManager with one-line input commands and
// records listener calls, for the stock widget tests.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

using ListenerLog = std::vector<std::string>;

// Logs every listener call it receives.
class LoggingListener : public ButtonListener,
                        public SliderListener,
                        public ScrollListener,
                        public ListListener,
                        public EditListener,
                        public DialogListener {
public:
    ListenerLog log;
    // Edit offers the listener refuses.
    std::string refusedChars;
    // Compared by exact value; while the list is empty no key is refused. The three Allow methods
    // answer without logging, so offers never show up in an expected log.
    std::vector<int> refusedKeys;
    // npos is the largest size_t, so no text is refused until a test lowers this.
    size_t maxTextLength = std::string::npos;

    void ButtonPressCount(int id, int count) override { Add("press " + N(id) + " " + N(count)); }
    void ButtonClicked(int id) override { Add("click " + N(id)); }
    void ButtonHeld(int id) override { Add("held " + N(id)); }
    void ButtonMouseEnter(int id) override { Add("enter " + N(id)); }
    void ButtonMouseLeave(int id) override { Add("leave " + N(id)); }
    void ButtonMouseMove(int id, int x, int y) override { Add("move " + N(id) + " " + N(x) + "," + N(y)); }
    void SliderValueChanged(int id, double value) override { Add("slider " + N(id) + " " + D(value)); }
    void ScrollPositionChanged(int id, double pos) override { Add("scroll " + N(id) + " " + D(pos)); }
    void ListClicked(int id, int index, int count) override { Add("list " + N(id) + " " + N(index) + " " + N(count)); }
    void ListClosed(int id) override { Add("closed " + N(id)); }
    void ListHoverChanged(int id, int oldIndex, int newIndex) override
    {
        Add("hover " + N(id) + " " + N(oldIndex) + " " + N(newIndex));
    }

    void EditTextEntered(int id, const std::string& text) override { Add("entered " + N(id) + " " + text); }
    bool AllowKey(int, int key) override
    {
        return std::find(refusedKeys.begin(), refusedKeys.end(), key) == refusedKeys.end();
    }
    bool AllowChar(int, char ch) override { return refusedChars.find(ch) == std::string::npos; }
    bool AllowText(int, const std::string& text) override { return text.size() <= maxTextLength; }
    void DialogButtonPress(int dialogId, int buttonId) override
    {
        Add("dialog press " + N(dialogId) + " " + N(buttonId));
    }
    void DialogButtonClicked(int dialogId, int buttonId) override
    {
        Add("dialog click " + N(dialogId) + " " + N(buttonId));
    }

    static std::string N(int v) { return std::to_string(v); }
    // Stream formatting drops trailing zeros, so 0.5 is logged as "0.5" and 1.0 as "1", where
    // std::to_string would give "0.500000" and "1.000000".
    static std::string D(double v)
    {
        std::ostringstream out;
        out << v;
        return out.str();
    }
    void Add(const std::string& s) { log.push_back(s); }
};

// One command a line: move x y | down x y code | up x y code | drag x y (move while held) |
// update [n] | key N | keyup N | char N | wheel N | lost | got | exit
inline void RunScript(WidgetManager& manager, const std::string& script)
{
    // Commands are split at semicolons, so "move 5 5; update 9" is two commands and a line break
    // inside one counts as a plain space.
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line, ';')) {
        std::istringstream in(line);
        std::string op;
        // An empty piece, such as the one after a trailing semicolon, has no command word and is
        // skipped.
        if (!(in >> op))
            continue;
        int a = 0, b = 0, c = 0;
        if (op == "move" || op == "drag") {
            in >> a >> b;
            // A drag is sent exactly like a move; the button held by an earlier "down" is what
            // makes the manager treat it as one.
            manager.MouseMove(a, b);
        } else if (op == "down") {
            in >> a >> b;
            // The code is optional: when it is left out the read fails with c still 0, so 1 is put
            // in.
            if (!(in >> c))
                c = 1;
            manager.MouseDown(a, b, c);
        } else if (op == "up") {
            in >> a >> b;
            if (!(in >> c))
                c = 1;
            manager.MouseUp(a, b, c);
        } else if (op == "update") {
            // A bare "update" runs one frame, "update 9" runs nine.
            if (!(in >> a))
                a = 1;
            for (int i = 0; i < a; i++)
                manager.UpdateFrame();
        } else if (op == "key") {
            in >> a;
            manager.KeyDown(a);
        } else if (op == "keyup") {
            in >> a;
            manager.KeyUp(a);
        } else if (op == "wheel") {
            in >> a;
            manager.MouseWheel(a);
        } else if (op == "char") {
            in >> a;
            // The argument is the character's number, not the character: "char 65" types an A.
            manager.KeyChar(static_cast<char>(a));
        } else if (op == "lost") {
            manager.AppLostFocus();
        } else if (op == "got") {
            manager.AppGotFocus();
        } else if (op == "exit") {
            manager.MouseExit();
        } else {
            // A mistyped command marks the test as failed but does not stop the script; the
            // commands after it still run.
            ADD_FAILURE() << "bad script command " << op;
        }
    }
}

// Holds a manager without an application, with both mouse rectangles equal so that script
// coordinates are widget coordinates. Declare it after the widgets it is given: it is then
// destroyed first and takes them off while they still exist.
struct ScriptManager {
    WidgetManager manager{nullptr};
    ScriptManager() { manager.SetMouseRects(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600)); }
    ~ScriptManager() { manager.RemoveAllWidgets(false, true); }
};

// Pixels lie row by row, and the mask drops the top byte, so results compare directly with
// 0xRRGGBB values. Coordinates are not checked and must lie inside the image.
inline uint32_t PixelAt(MemoryImage& image, int x, int y)
{
    return image.GetBits()[y * image.GetWidth() + x] & 0xFFFFFF;
}

// An image of one colour; with several colours, vertical bands of equal width.
inline void FillBands(MemoryImage& image, int width, int height, const std::vector<uint32_t>& colors)
{
    image.Create(width, height);
    uint32_t* bits = image.GetBits();
    // Rounded down, so leftover columns fall to the last colour through the min below: 10 pixels
    // in 3 colours give bands of 3, and column 9 (9 / 3 = 3) is held to index 2. There must be at
    // least one colour and no more colours than columns, or a division by zero follows.
    int band = width / (int)colors.size();
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            bits[y * width + x] = 0xFF000000u | colors[std::min((int)colors.size() - 1, x / band)];
    // The pixels were written straight through the pointer, so the image has to be told that they
    // changed.
    image.BitsChanged();
}

// The separator goes in only once there is text before it, so one entry stands alone and an empty
// log gives an empty string.
inline std::string Join(const ListenerLog& log)
{
    std::string out;
    for (const std::string& s : log)
        out += (out.empty() ? "" : " | ") + s;
    return out;
}

} // namespace Lumo
