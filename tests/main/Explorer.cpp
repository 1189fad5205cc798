/*
 * Walks the game by itself with seeded random input, to find hangs, message boxes, quits with an
 * exit code and frames that differ from a full redraw. Explore starts one run of the game after
 * another until the walker has made its presses or met a failure. In each run a hidden widget
 * calls the walker once an update, and the walker waits for the game to settle, names the place it
 * is at, chooses a control there and queues the timed input that presses it. Places and control
 * names are plain strings, and they are the keys of the memory that lives over the runs: what was
 * seen, what was pressed and where it led. That memory steers the choice towards controls not
 * pressed yet, by the shortest known way. The strings are also split and compared to tell which
 * areas were reached, so their wording has to stay in step with those comparisons.
 */
#include "Explorer.h"

#include "app/LumoAppRedrawCheck.h"
#include "base/Common.h"
#include "game/book/Page.h"
#include "game/dialogs/Extra.h"
#include "game/dialogs/ListDialog.h"
#include "game/dialogs/Options.h"
#include "game/dialogs/Pause.h"
#include "game/dialogs/ProfileDialogs.h"
#include "game/scenes/UCD.h"
#include "game/screen/Loading.h"
#include "game/seams/QuestBase.h"
#include "platform/system/shell.h"
#include "platform/user/input_inject.h"
#include "support/DemoHarness.h"
#include "support/GameShell.h"
#include "support/RecordedSession.h"
#include "support/SampleSaves.h"
#include "widgets/ButtonWidget.h"
#include "widgets/EditWidget.h"
#include "widgets/ListWidget.h"
#include "widgets/Slider.h"
#include "widgets/WidgetManager.h"

#include <cxxabi.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <typeinfo>

using namespace Lumo;

namespace Explore {

namespace {

// Game time is updates of 10 ms.
constexpr int kHoldMin = 8, kHoldMax = 40;    // a button or key held 80 to 400 ms
constexpr int kRestMin = 5, kRestMax = 25;    // the pointer resting before a press
constexpr int kSettleMin = 10;                // updates after a release before the next look
constexpr int kSettleMax = 600;               // what never settles is pressed on after 6 s
constexpr int kSettledUpdates = 5;            // settled this many updates in a row
constexpr int kGlanceUpdates = 3;             // the pointer moved onto the panel in front first
constexpr int kSurfacePresses = 4;            // seeded points on a scene widget, each a control of its own
// 200000 updates of 10 ms are 2000 s of game time. Explore gives the harness 1000 updates more
// than this, so that the walker ends a long run itself and can report it with its presses.
constexpr int32_t kRunUpdateLimit = 200000;   // a run that outlives this is a failure (a hang)
const char kAltReturn[] = "Alt+Return";
const char kGameEnded[] = "the game ended"; // where a press that ends the game leads

// Demangles the type's name and drops a leading "Lumo::", so that Lumo::Slider reads "Slider". If
// demangling fails, the raw name of the type is used instead. These texts become part of control
// names, so they have to be the same each time.
std::string ClassName(const std::type_info& type)
{
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name ? name : type.name();
    // The demangler allocates its result with malloc, so it is given back with free; a null name
    // from a failed call is fine here.
    std::free(name);
    if (text.compare(0, 6, "Lumo::") == 0)
        text = text.substr(6);
    return text;
}

std::string WidgetClass(Widget* w)
{
    return ClassName(typeid(*w));
}

// Makes a text fit for one log line: bytes below 32, such as a line break, become spaces, and what
// is longer than the limit is cut and gets "...". The cast to unsigned char matters, since a byte
// of 128 or more could be negative as a plain char and would be blanked too.
std::string Shortened(const std::string& text, size_t length = 32)
{
    std::string s;
    for (char c : text)
        s += (unsigned char)c < 32 ? ' ' : c;
    return s.size() > length ? s.substr(0, length) + "..." : s;
}

// One thing that can be pressed at the place looked at. It is made afresh for each choice, and
// only its name is remembered afterwards. A key has no widget and an empty area.
struct Control {
    enum Kind { kPress, kEdit, kSlider, kSurface, kKey } kind = kPress;
    std::string name; // the same control at the same place has the same name
    Rect area;        // manager coordinates
    Widget* widget = nullptr;
    int key = 0;      // SDL key code; 0 with kAltReturn's name
};

class Driver;

// The walk's memory and the present run's state; lives over the runs.
class Walker {
public:
    // Options and result are held by reference, so both have to outlive the walker.
    Walker(const Options& options, Result& result) : mOptions(options), mResult(result), mRandom(options.seed) {}

    void Step(GameApp* app, Widget* self);
    // Each place reached, how often, and the controls pressed there.
    void PrintReach() const;
    // A run has ended; what it left behind is checked.
    void RunEnded(const DemoRun& run);
    bool Done() const { return mDone || mResult.presses >= mOptions.presses; }
    // Clears what belongs to a single run and leaves the random generator and all that was learned
    // about places. Input still queued from a run that ended early has to go, or it would be sent
    // into the next game. The phase start of -1 is replaced by the update count at the first Step.
    void StartRun()
    {
        mRunPresses = 0;
        mPhase = kSettling;
        mPhaseStart = -1;
        mLastPlace.clear();
        mPending.clear();
        mLastEvent = 0;
        mSettledUpdates = 0;
        mLastControl.clear();
        mEndedByWalker = false;
        mTrail.clear();
        mFaultsSeen = 0;
    }

private:
    enum Phase { kSettling, kGlancing, kActing };

    const Options& mOptions;
    Result& mResult;
    std::mt19937 mRandom;
    bool mDone = false;

    // The run in progress.
    GameApp* mApp = nullptr;
    Widget* mSelf = nullptr;
    int mRunPresses = 0;
    Phase mPhase = kSettling;
    int32_t mPhaseStart = -1;
    std::string mLastPlace;    // where the last press was made
    std::string mLastControl;  // what it pressed
    // Each entry holds the update it is due at and what to do then. Step looks only at the front,
    // so entries have to be added in the order of their times.
    std::deque<std::pair<int32_t, std::function<void()>>> mPending; // timed input
    int32_t mLastEvent = 0; // the update of the last input made
    int mSettledUpdates = 0; // updates in a row the game looked settled
    std::vector<std::string> mTrail; // the run's presses, for a failure's message
    // How many redraw faults were already dealt with, which is also the index of the first new
    // one.
    size_t mFaultsSeen = 0;

    // What the walk learned.
    std::map<std::string, std::set<std::string>> mPressed;            // place -> controls pressed there
    std::map<std::string, std::map<std::string, int>> mSeenControls;  // place -> controls seen there, their tiers
    // place -> control -> the places it led to, how often
    std::map<std::string, std::map<std::string, std::map<std::string, int>>> mLeadsTo;
    bool mEndedByWalker = false; // the run in progress was ended by the walk, not by a press
    // Where a press led most often.
    static std::string MostOften(const std::map<std::string, int>& places);
    void NoteLeadsTo(const std::string& place);

    // Both ends are included, and low must not be above high. Every choice of the walk draws from
    // this one generator, so adding, dropping or moving a draw changes the rest of the walk for a
    // given seed. The distribution's results may also differ between standard libraries.
    int Random(int low, int high) { return std::uniform_int_distribution<int>(low, high)(mRandom); }
    void At(int32_t update, std::function<void()> event) { mPending.emplace_back(update, std::move(event)); }

    std::string Place();
    bool Settled();
    std::vector<Control> Controls();
    void AddWidgetControls(Widget* w, Point at, std::vector<Control>& controls);
    bool Reaches(Widget* w, Point p);
    bool ReachesAtMiddle(Widget* w);
    const Control* Choose(const std::string& place, const std::vector<Control>& controls);
    // The order in which kinds of control are pressed (0 first).
    static constexpr int kNoTier = 3;
    static int Tier(const Control& c);
    // The lowest tier of a control not pressed yet at the place (kNoTier: none).
    int FreshTier(const std::string& place);
    void Plan(const Control& control);
    void PlanPointerTo(Point p, int32_t& t);
    void PlanClick(Point p, int32_t& t, int hold);
    // The key pressed and held; how long, in updates.
    int PlanKey(int key, int32_t& t, const char* text = nullptr);
    void Observe();
    void Fail(const std::string& what);
    void Log(const std::string& line);
};

// Client coordinates of the window for a point of the manager.
Point ClientPoint(GameApp* app, Point p)
{
    WidgetManager* m = app->mWidgetManager;
    // Undoes the scaling from window to game for one axis. With a window 1000 wide, a game 800
    // wide, both origins 0 and v = 5, num is 5000 and c is (5000 + 799) / 800 = 7. Client 7 maps
    // back to 5, while 6 would give 4.
    auto inverse = [](int v, int win, int winSize, int appOrigin, int appSize) {
        // A size of zero leaves nothing to scale by and would divide by zero, so the coordinate
        // goes through unchanged.
        if (appSize == 0 || winSize == 0)
            return v;
        // RemapMouse truncates: the smallest client coordinate that maps onto v.
        long long num = (long long)(v - appOrigin) * winSize;
        // Rounds up for either sign: for a negative num, integer division already truncates
        // towards zero, which is up.
        long long c = num >= 0 ? (num + appSize - 1) / appSize : -((-num) / appSize);
        int x = (int)c + win;
        while ((long long)(x - win) * appSize / winSize + appOrigin < v)
            x++;
        return x;
    };
    return Point(inverse(p.x, m->mWindowRect.mX, m->mWindowRect.mWidth, m->mAppRect.mX, m->mAppRect.mWidth),
                 inverse(p.y, m->mWindowRect.mY, m->mWindowRect.mHeight, m->mAppRect.mY, m->mAppRect.mHeight));
}

// The panel in front, named; "none" without one.
std::string PanelName(GameApp* app)
{
    const std::list<Widget*>& widgets = app->mWidgetManager->mChildren;
    // Goes from the end of the list, where the widget in front is, and stops at the first visible
    // panel it can name. A dynamic_cast also matches derived classes, so the test for a plain
    // Dialog has to stay last or it would take the panels derived from it.
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        Widget* w = *it;
        if (!w->mVisible)
            continue;
        if (dynamic_cast<Profile::ListDialog*>(w))
            return "players panel";
        if (dynamic_cast<Profile::FirstInputDialog*>(w))
            return "name panel (the first player)";
        if (dynamic_cast<Profile::InputDialog*>(w))
            return "name panel (a new player)";
        if (dynamic_cast<Profile::DeleteDialog*>(w))
            return "delete question";
        if (auto* exit = dynamic_cast<Profile::ExitDialog*>(w)) {
            const LocalTexts& t = app->mLocalTexts;
            // One class serves several questions, so the quit question is told from the others by
            // its text in the language in use.
            if (exit->mText && (*exit->mText == t.exit || *exit->mText == t.exit_from_game))
                return "quit question";
            return "question \"" + Shortened(exit->mText ? *exit->mText : std::string()) + "\"";
        }
        if (auto* warning = dynamic_cast<Profile::WarningDialog*>(w))
            return "message \"" + Shortened(warning->mText) + "\"";
        if (dynamic_cast<Profile::LoadDialog*>(w))
            return "loading panel";
        if (dynamic_cast<Pause*>(w))
            return "pause panel";
        if (dynamic_cast<Lumo::Options*>(w))
            return "options panel";
        if (dynamic_cast<Extra*>(w))
            return "extras panel";
        if (dynamic_cast<Dialog*>(w))
            return "panel " + WidgetClass(w);
    }
    return "none";
}

// The scene's folder from its script's path ("quests/room1").
std::string SceneFolder(const std::string& scriptPath)
{
    std::string path = scriptPath;
    // With both kinds of slash made one, "quests\room1\a" and "quests/room1/a" give the same
    // folder, "quests/room1", and so the same place.
    std::replace(path.begin(), path.end(), '\\', '/');
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(0, slash);
}

// Names what is showing behind the panels, what covers most first: the splash, then a scene, then
// the book. Place looks for "book menu" and AreasOf for "(Comix)", "comic scene " and the scene
// folders, so a change of wording here has to be made there too.
std::string PageName(GameApp* app)
{
    if (app->mLoading && app->mLoading->mVisible)
        return "the splash";
    QuestBase* quest = app->mQuest;
    if (quest && quest->mVisible)
        return "scene " + SceneFolder(quest->mScriptPath);
    Page* page = app->mPage;
    if (!page)
        return "no book";
    const int index = page->mCurPage;
    if (app->mUCD && app->mUCD->mVisible && !app->mUCD->mSceneName.empty() && !app->mUCD->mState.empty())
        return "comic scene " + app->mUCD->mSceneName;
    // The returns below index the page array, so a number outside it is named by the number alone.
    if (index < 0 || index >= kPageCapacity)
        return "book page " + std::to_string(index);
    if (!page->mVisible)
        return FormatString("book page %d (%s) hidden", index, app->mPages[index].mType.c_str());
    if (index == 0)
        return "book menu";
    return FormatString("book page %d (%s)", index, app->mPages[index].mType.c_str());
}

void Walker::Log(const std::string& line)
{
    std::printf("explorer: %s\n", line.c_str());
    // Flushed line by line, so that the last press is already in the output if the game then
    // crashes or hangs.
    std::fflush(stdout);
}

std::string Walker::Place()
{
    // Who plays counts on the menu: another player's Play leads elsewhere.
    const std::string page = PageName(mApp);
    std::string panel = PanelName(mApp);
    if (page == "book menu" && panel == "none")
        return page + " as " + mApp->mPlayerName + " / " + panel;
    // So does the line chosen in a list: OK there takes it.
    std::function<void(WidgetContainer*)> lists = [&](WidgetContainer* container) {
        for (Widget* w : container->mChildren) {
            if (!w->mVisible)
                continue;
            auto* list = dynamic_cast<ListWidget*>(w);
            // A list covered by another panel, or without a selected line (a negative index), does
            // not count, since it has no say in what a press does now.
            if (list && list->mSelectIndex >= 0 && ReachesAtMiddle(list))
                panel += FormatString(", line %d chosen", list->mSelectIndex + 1);
            lists(w);
        }
    };
    lists(mApp->mWidgetManager);
    return page + " / " + panel;
}

// False while a panel slides or closes, the splash shows, the page is busy or a scene counts down
// its switch in or out. A press during one of these could land on something that is about to move
// or go.
bool Walker::Settled()
{
    for (Widget* w : mApp->mWidgetManager->mChildren) {
        auto* panel = dynamic_cast<SlideInPanel*>(w);
        if (panel && panel->mVisible && (panel->mSlide < 1.0f || panel->mClosing))
            return false;
    }
    if (mApp->mLoading && mApp->mLoading->mVisible)
        return false;
    if (mApp->mPage && mApp->mPage->IsBusy())
        return false;
    QuestBase* quest = mApp->mQuest;
    return !(quest && quest->mVisible && (quest->mSwitchInCountdown > 0 || quest->mSwitchOutCountdown > 0));
}

bool Walker::Reaches(Widget* w, Point p)
{
    // Only on the screen: a widget placed off it is no one's to press.
    WidgetManager* m = mApp->mWidgetManager;
    // Asks the manager which widget a press at this point would hit, so a widget covered there by
    // another one fails even though it is visible.
    return p.x >= 0 && p.y >= 0 && p.x < m->mWidth && p.y < m->mHeight && m->GetWidgetAt(p.x, p.y) == w;
}

bool Walker::ReachesAtMiddle(Widget* w)
{
    const Point at = w->GetAbsolutePosition();
    return Reaches(w, Point(at.x + w->mWidth / 2, at.y + w->mHeight / 2));
}

// Turns one widget into the controls it offers. Press places the widget lists itself come first;
// without them its class decides. Each candidate but a surface has to be reachable at its middle,
// which is where Plan later aims for all but sliders.
void Walker::AddWidgetControls(Widget* w, Point at, std::vector<Control>& controls)
{
    const std::string cls = WidgetClass(w);
    std::vector<Rect> places;
    w->ListPressPlaces(places);
    for (size_t i = 0; i < places.size(); i++) {
        const Rect r(at.x + places[i].mX, at.y + places[i].mY, places[i].mWidth, places[i].mHeight);
        if (r.mWidth <= 0 || r.mHeight <= 0 || !Reaches(w, Point(r.mX + r.mWidth / 2, r.mY + r.mHeight / 2)))
            continue;
        Control c;
        c.kind = Control::kPress;
        // The index is the place's own number in the widget's list, not a count of the reachable
        // ones. If place 0 is covered, place 1 keeps its name and its history.
        c.name = FormatString("%s place %zu", cls.c_str(), i);
        c.area = r;
        c.widget = w;
        controls.push_back(c);
    }
    // A widget that lists places is offered by them alone, even when none can be reached just now.
    if (!places.empty())
        return;
    const Rect r(at.x, at.y, w->mWidth, w->mHeight);
    const Point middle(r.mX + r.mWidth / 2, r.mY + r.mHeight / 2);
    Control c;
    c.area = r;
    c.widget = w;
    if (auto* button = dynamic_cast<ButtonWidget*>(w)) {
        if (!Reaches(w, middle))
            return;
        // The name holds class and id but no position, so a button that moves stays the same
        // control.
        c.name = FormatString("%s %d", cls.c_str(), button->mId);
        controls.push_back(c);
    } else if (dynamic_cast<EditWidget*>(w)) {
        if (!Reaches(w, middle))
            return;
        c.kind = Control::kEdit;
        c.name = cls;
        controls.push_back(c);
    } else if (dynamic_cast<Slider*>(w)) {
        if (!Reaches(w, middle))
            return;
        c.kind = Control::kSlider;
        c.name = cls + FormatString(" %d", static_cast<Slider*>(w)->mId);
        controls.push_back(c);
    } else if (!dynamic_cast<Dialog*>(w) && w->mHittable && r.mWidth >= 32 && r.mHeight >= 32) {
        // A scene or the book: a press may land anywhere on it.
        c.kind = Control::kSurface;
        // The four entries share one area and differ only in name, so the walk comes back to a
        // surface until each name was pressed. Plan draws the actual point.
        for (int k = 0; k < kSurfacePresses; k++) {
            c.name = FormatString("%s at a seeded point %d", cls.c_str(), k + 1);
            controls.push_back(c);
        }
    }
}

// Collects what can be pressed now, walking the widget tree depth first and adding up the offsets
// so that areas come out in manager coordinates. A hidden or disabled widget is skipped with
// everything inside it.
std::vector<Control> Walker::Controls()
{
    std::vector<Control> controls;
    std::function<void(WidgetContainer*, Point)> walk = [&](WidgetContainer* container, Point origin) {
        for (Widget* w : container->mChildren) {
            if (!w->mVisible || w == mSelf || w->mDisabled)
                continue;
            const Point at(origin.x + w->mX, origin.y + w->mY);
            AddWidgetControls(w, at, controls);
            walk(w, at);
        }
    };
    walk(mApp->mWidgetManager, Point(0, 0));
    // A scene press that reaches nothing on its widget is no press at all.
    controls.erase(std::remove_if(controls.begin(), controls.end(),
                                  [&](const Control& c) {
                                      if (c.kind != Control::kSurface)
                                          return false;
                                      // Tries 16 evenly spaced points along the middle row. On a
                                      // surface 320 wide they lie at 10, 30 and so on up to 310
                                      // from its left edge.
                                      for (int i = 0; i < 16; i++)
                                          if (Reaches(c.widget, Point(c.area.mX + (c.area.mWidth * (2 * i + 1)) / 32,
                                                                      c.area.mY + c.area.mHeight / 2)))
                                              return false;
                                      return true;
                                  }),
                   controls.end());
    // The keys are offered at every place, so the list is never empty. Alt+Return has key code 0,
    // by which Plan knows to hold Alt around the Return.
    const std::pair<const char*, int> keys[] = {{"Return", SDLK_RETURN},
                                                {"Escape", SDLK_ESCAPE},
                                                {"Backspace", SDLK_BACKSPACE},
                                                {"Space", SDLK_SPACE},
                                                {kAltReturn, 0}};
    for (const auto& key : keys) {
        Control c;
        c.kind = Control::kKey;
        c.name = std::string("key ") + key.first;
        c.key = key.second;
        controls.push_back(c);
    }
    return controls;
}

// Widgets and Escape come in tier 0, surfaces in tier 1 and the remaining keys, Alt+Return among
// them, in tier 2.
int Walker::Tier(const Control& c)
{
    if (c.kind == Control::kKey)
        return c.key == SDLK_ESCAPE ? 0 : 2;
    return c.kind == Control::kSurface ? 1 : 0;
}

// Works from what was ever seen at the place, not from what is there now. With a button of tier 0
// pressed and a surface and the Return key not, the answer is 1. The end of the game has no
// controls, so nothing is ever left there.
int Walker::FreshTier(const std::string& place)
{
    if (place == kGameEnded)
        return kNoTier;
    const auto seen = mSeenControls.find(place);
    if (seen == mSeenControls.end())
        return 0; // reached but never looked at: everything is left there
    const std::set<std::string>& pressed = mPressed[place];
    int best = kNoTier;
    for (const auto& control : seen->second)
        if (!pressed.count(control.first))
            best = std::min(best, control.second);
    return best;
}

// Finds the lowest tier still open anywhere, takes a control of that tier here if there is one,
// and otherwise takes the first step towards a place that has one. The pointer returned points
// into the controls passed in, so the caller has to keep that list until the press is planned.
const Control* Walker::Choose(const std::string& place, const std::vector<Control>& controls)
{
    if (controls.empty())
        return nullptr;
    // Adds to what earlier visits saw and removes nothing, so a control that is gone for now still
    // counts as left to press.
    std::map<std::string, int>& seen = mSeenControls[place];
    for (const Control& c : controls)
        seen[c.name] = Tier(c);
    // The walk presses the controls the tree shows (and Escape) everywhere it
    // knows of first, then points on scenes, then the other keys: the lowest
    // tier anything is left in anywhere.
    int wanted = kNoTier;
    for (const auto& known : mSeenControls)
        wanted = std::min(wanted, FreshTier(known.first));
    // Places that a press led to count as well, even if no choice was ever made there; FreshTier
    // gives those 0.
    for (const auto& from : mLeadsTo)
        for (const auto& edge : from.second)
            wanted = std::min(wanted, FreshTier(MostOften(edge.second)));
    const std::set<std::string>& pressed = mPressed[place];
    auto freshHere = [&](int tier) {
        std::vector<const Control*> fresh;
        for (const Control& c : controls)
            if (Tier(c) == tier && !pressed.count(c.name))
                fresh.push_back(&c);
        return fresh;
    };
    std::vector<const Control*> fresh = freshHere(wanted);
    if (!fresh.empty())
        return fresh[Random(0, (int)fresh.size() - 1)];
    // Nothing of that tier here: the way to the nearest place with some, as
    // the presses went before.
    std::map<std::string, std::string> firstStep; // place -> the control taken here towards it
    // Searches breadth first over the remembered presses, so the first place that fits is one of
    // those the fewest presses away.
    std::deque<std::string> queue{place};
    firstStep[place] = "";
    while (!queue.empty()) {
        const std::string at = queue.front();
        queue.pop_front();
        // The route can only be used if its first control is present now; if it is not, the search
        // goes on to other places.
        if (at != place && FreshTier(at) == wanted)
            for (const Control& c : controls)
                if (c.name == firstStep[at]) {
                    Log("heading for " + at);
                    return &c;
                }
        for (const auto& edge : mLeadsTo[at]) {
            const std::string next = MostOften(edge.second);
            if (!firstStep.count(next)) {
                // Each place inherits the control that started the route to it. If Escape leads
                // from here to B and a button there leads to C, then C is stored with Escape, as
                // that is the press to make now.
                firstStep[next] = at == place ? edge.first : firstStep[at];
                queue.push_back(next);
            }
        }
    }
    // No known way there: what is left here, else anything.
    Log(FormatString("no known way to what is left (tier %d)", wanted));
    for (int tier = 0; tier < kNoTier; tier++)
        if (!(fresh = freshHere(tier)).empty())
            return fresh[Random(0, (int)fresh.size() - 1)];
    // Everything here was pressed before, so any control is pressed again; the run goes on and may
    // come to a place with something left.
    return &controls[Random(0, (int)controls.size() - 1)];
}

// Queues two to five pointer moves in a straight line and moves t on to the time of the last. From
// x 0 to 100 in four moves the steps are 25, 50, 75 and 100; the last one hits p exactly, as i
// equals moves there.
void Walker::PlanPointerTo(Point p, int32_t& t)
{
    WidgetManager* m = mApp->mWidgetManager;
    const Point from(m->mLastMouseX, m->mLastMouseY);
    const int moves = Random(2, 5);
    for (int i = 1; i <= moves; i++) {
        const Point step(from.x + (p.x - from.x) * i / moves, from.y + (p.y - from.y) * i / moves);
        t += Random(1, 3);
        At(t, [this, step] {
            // Converted when the event is due and not when it is planned, so it uses the window's
            // size and position of that moment.
            const Point c = ClientPoint(mApp, step);
            InjectMouseMove(mApp->mHWnd, c.x, c.y);
        });
    }
}

// Queues the moves, a rest, the button down and, hold updates later, the button up. Afterwards t
// is the time of the release, so whatever is planned next comes after it.
void Walker::PlanClick(Point p, int32_t& t, int hold)
{
    PlanPointerTo(p, t);
    t += Random(kRestMin, kRestMax);
    At(t, [this, p] {
        const Point c = ClientPoint(mApp, p);
        InjectMouseButton(mApp->mHWnd, SDL_BUTTON_LEFT, true, c.x, c.y);
    });
    t += hold;
    At(t, [this, p] {
        const Point c = ClientPoint(mApp, p);
        InjectMouseButton(mApp->mHWnd, SDL_BUTTON_LEFT, false, c.x, c.y);
    });
}

// Queues one key going down and up again and leaves t at the release, so that keys planned in a
// row do not overlap. The text is sent apart from the key, because a key event alone does not
// carry the character typed.
int Walker::PlanKey(int key, int32_t& t, const char* text)
{
    t += 1;
    // The event runs updates later, when the caller's character buffer is gone, so it needs a copy
    // of its own.
    std::string typed = text ? text : "";
    At(t, [this, key, typed] {
        InjectKey(mApp->mHWnd, key, true);
        if (!typed.empty())
            InjectText(mApp->mHWnd, typed.c_str());
    });
    const int hold = Random(kHoldMin, kHoldMax);
    t += hold;
    At(t, [this, key] { InjectKey(mApp->mHWnd, key, false); });
    return hold;
}

// Upper and lower case give the same key, 'C' and 'c' both SDLK_a + 2; the case travels in the
// injected text. What is no letter, digit or space is sent as the minus key.
SDL_Keycode KeyOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return SDLK_a + (c - 'A');
    if (c >= 'a' && c <= 'z')
        return SDLK_a + (c - 'a');
    if (c >= '0' && c <= '9')
        return SDLK_0 + (c - '0');
    if (c == ' ')
        return SDLK_SPACE;
    return SDLK_MINUS;
}

// Turns the chosen control into queued input, counted from the present update, and logs it.
// Nothing is sent here: Step sends each event when its update comes. Step has to set mLastPlace
// first, as the trail and the log use it.
void Walker::Plan(const Control& control)
{
    int32_t t = mApp->mUpdateCount;
    // Drawn for every kind, though sliders and keys replace it below. Moving it into the cases
    // would shift all later draws of a seed.
    int hold = Random(kHoldMin, kHoldMax);
    std::string what = control.name;
    const Rect& r = control.area;
    switch (control.kind) {
    case Control::kPress: PlanClick(Point(r.mX + r.mWidth / 2, r.mY + r.mHeight / 2), t, hold); break;
    case Control::kSurface: {
        Point p(r.mX + r.mWidth / 2, r.mY + r.mHeight / 2);
        // Looks for a point where the surface itself would get the press and not something lying
        // on it. After 40 misses the middle is pressed.
        for (int i = 0; i < 40; i++) {
            // One draw a statement: the same walk whatever order the compiler
            // evaluates arguments in.
            const int x = r.mX + Random(0, r.mWidth - 1);
            const int y = r.mY + Random(0, r.mHeight - 1);
            const Point q(x, y);
            if (Reaches(control.widget, q)) {
                p = q;
                break;
            }
        }
        what += FormatString(" (%d, %d)", p.x, p.y);
        PlanClick(p, t, hold);
        break;
    }
    case Control::kEdit: {
        PlanClick(Point(r.mX + r.mWidth / 2, r.mY + r.mHeight / 2), t, hold);
        static const char* const kNames[] = {"Dan", "Eve7", "Zo Ann", "Al-2", "x", "Bob", "Quinn", ""};
        const std::string name = kNames[Random(0, (int)(sizeof kNames / sizeof kNames[0]) - 1)];
        for (char ch : name) {
            const char text[2] = {ch, 0};
            t += Random(3, 10);
            PlanKey(KeyOf(ch), t, text);
        }
        what += " \"" + name + "\" typed";
        break;
    }
    case Control::kSlider: {
        // The max keeps the range valid for a slider of width 0, where Random would otherwise get
        // a high end of -1.
        const Point down(r.mX + Random(0, std::max(r.mWidth - 1, 0)), r.mY + r.mHeight / 2);
        PlanPointerTo(down, t);
        t += Random(kRestMin, kRestMax);
        At(t, [this, down] {
            const Point c = ClientPoint(mApp, down);
            InjectMouseButton(mApp->mHWnd, SDL_BUTTON_LEFT, true, c.x, c.y);
        });
        const int32_t pressed = t;
        // The end keeps the height of the start, so the drag is purely horizontal. It may lie on
        // either side of the start or on the same point.
        const Point end(r.mX + Random(0, std::max(r.mWidth - 1, 0)), down.y);
        const int steps = Random(3, 8);
        for (int i = 1; i <= steps; i++) {
            const Point step(down.x + (end.x - down.x) * i / steps, down.y);
            t += Random(1, 4);
            At(t, [this, step] {
                const Point c = ClientPoint(mApp, step);
                InjectMouseMove(mApp->mHWnd, c.x, c.y);
            });
        }
        t += Random(2, 8);
        At(t, [this, end] {
            const Point c = ClientPoint(mApp, end);
            InjectMouseButton(mApp->mHWnd, SDL_BUTTON_LEFT, false, c.x, c.y);
        });
        // The button is down for the whole drag, so the time logged runs from the press to the
        // release.
        hold = t - pressed;
        what += FormatString(" dragged %d to %d", down.x, end.x);
        break;
    }
    case Control::kKey:
        if (control.key == 0) {
            t += 1;
            At(t, [this] { InjectKey(mApp->mHWnd, SDLK_LALT, true); });
            t += Random(2, 6);
            // PlanKey moves t past the release of Return, so Alt goes up only after it and is down
            // for the whole stroke.
            hold = PlanKey(SDLK_RETURN, t);
            t += Random(1, 4);
            At(t, [this] { InjectKey(mApp->mHWnd, SDLK_LALT, false); });
        } else {
            hold = PlanKey(control.key, t, control.key == SDLK_SPACE ? " " : nullptr);
        }
        break;
    }
    // Kept beside the log so that a failure's message can list the presses that led up to it.
    mTrail.push_back(FormatString("[%s] %s", mLastPlace.c_str(), what.c_str()));
    Log(FormatString("run %d press %d at update %d: [%s] %s (held %d ms)", mResult.runs, mResult.presses + 1,
                     mApp->mUpdateCount, mLastPlace.c_str(), what.c_str(), hold * 10));
}

// Records the failure with the presses of the run so far and ends the walk: mDone makes Done true,
// so no further run is started.
void Walker::Fail(const std::string& what)
{
    std::string trail;
    for (const std::string& step : mTrail)
        trail += "\n    " + step;
    mResult.failures.push_back(what + "\n  the run's presses:" + trail);
    Log("FAILED: " + what);
    mDone = true;
}

std::string Walker::MostOften(const std::map<std::string, int>& places)
{
    std::string best;
    int count = 0;
    // Only a higher count replaces the best, so in a tie the name that sorts first wins and the
    // route does not depend on chance. With A twice and B twice the answer is A.
    for (const auto& p : places)
        if (p.second > count)
            best = p.first, count = p.second;
    return best;
}

void Walker::NoteLeadsTo(const std::string& place)
{
    if (!mLastControl.empty())
        mLeadsTo[mLastPlace][mLastControl][place]++;
    // Cleared so that one press is credited with one place. At the start of a run it is empty too,
    // so the first place reached is put down to no press.
    mLastControl.clear();
}

// Books the place the game settled at: as the result of the last press, in the visit counts and in
// the areas reached. Then it reports the first redraw fault that is new since the last look.
void Walker::Observe()
{
    const std::string place = Place();
    NoteLeadsTo(place);
    if (mResult.places[place]++ == 0) {
        Log("reached " + place);
        for (const std::string& area : AreasOf(place))
            if (mResult.areas.insert(area).second)
                Log("reached the " + area);
    }
    if (RedrawCheck* check = mApp->mRedrawCheck) {
        if (check->mFaults.size() > mFaultsSeen)
            Fail("the redraw check found a frame that differs from a full redraw: " + check->mFaults[mFaultsSeen]);
        mFaultsSeen = check->mFaults.size();
    }
}

// Runs once an update and goes round three phases: settling until the game is quiet, glancing with
// the pointer on the panel in front, and acting while the press is played. Queued input comes
// before all of them, and the phases wait until the queue is empty.
void Walker::Step(GameApp* app, Widget* self)
{
    mApp = app;
    mSelf = self;
    const int32_t now = app->mUpdateCount;
    if (mPhaseStart < 0)
        mPhaseStart = now;
    // Sends everything that is due by now, so events with the same time go out in the same update
    // and in the order they were queued.
    while (!mPending.empty() && mPending.front().first <= now) {
        auto event = std::move(mPending.front().second);
        mPending.pop_front();
        event();
        mLastEvent = now;
    }
    if (!mPending.empty())
        return;
    // The queue has run empty, so the last part of the press was sent in this update or before;
    // only now does the press count.
    if (mPhase == kActing) {
        mPhase = kSettling;
        mPhaseStart = now;
        mResult.presses++;
        return;
    }
    if (mPhase == kSettling) {
        // Settled for a few updates in a row: a panel that closes and the
        // one its answer opens may leave an update between them.
        const int waited = now - mPhaseStart;
        // The count is not reset between presses, only by an unsettled update. If the game stays
        // quiet, the wait is therefore just the minimum. If it is last unsettled 12 updates after
        // the press, the next five are 13 to 17 and the walk goes on at 17.
        mSettledUpdates = Settled() ? mSettledUpdates + 1 : 0;
        if (waited < kSettleMin || (mSettledUpdates < kSettledUpdates && waited < kSettleMax))
            return;
        // Done before the check for the end, so that where the last press of a run led is still
        // recorded.
        Observe();
        if (Done() || mRunPresses >= mOptions.pressesPerRun || now > kRunUpdateLimit) {
            if (now > kRunUpdateLimit)
                Fail("the run went on past its updates");
            // Set before the shutdown, so that RunEnded does not take this end for the result of a
            // press.
            mEndedByWalker = true;
            // Naming the base class bypasses virtual dispatch, so the base's own Shutdown runs and
            // no override of it.
            app->LumoAppBase::Shutdown();
            return;
        }
        // A look at the panel in front: the pointer onto it, where its buttons are found.
        const std::list<Widget*>& widgets = app->mWidgetManager->mChildren;
        // Only the frontmost visible panel is used. Without one no move is queued, and the glance
        // is just a short wait.
        for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
            if (auto* panel = dynamic_cast<Dialog*>(*it); panel && panel->mVisible) {
                const Point p(panel->mX + Random(0, std::max(panel->mWidth - 1, 0)),
                              panel->mY + Random(0, std::max(panel->mHeight - 1, 0)));
                int32_t t = now;
                PlanPointerTo(p, t);
                break;
            }
        }
        mPhase = kGlancing;
        mPhaseStart = now;
        return;
    }
    // Glancing: the pointer is on the panel; choose and press.
    if (now - mPhaseStart < kGlanceUpdates || now - mLastEvent < 2)
        return;
    // Asked again, since the game has gone on updating since Observe. The press has to be filed
    // under the place where it is really made.
    mLastPlace = Place();
    const std::vector<Control> controls = Controls();
    const Control* control = Choose(mLastPlace, controls);
    if (!control) {
        mPhase = kSettling;
        mPhaseStart = now;
        return;
    }
    mLastControl = control->name;
    // The insert succeeds only the first time, so this counts pairs of place and control; the same
    // button at two places counts twice.
    if (mPressed[mLastPlace].insert(control->name).second)
        mResult.controls++;
    mRunPresses++;
    Plan(*control);
    mPhase = kActing;
}

void Walker::PrintReach() const
{
    for (const auto& place : mResult.places) {
        std::printf("explorer:   %4d x %s\n", place.second, place.first.c_str());
        const auto pressed = mPressed.find(place.first);
        if (pressed == mPressed.end())
            continue;
        std::string line;
        for (const std::string& control : pressed->second)
            line += (line.empty() ? "" : "; ") + control;
        std::printf("explorer:          pressed: %s\n", line.c_str());
    }
}

// Closes the books on a run after the game is gone. If the walk did not end it, the last press is
// linked to the end of the game, which then counts as a place. Each problem found is added as a
// failure of its own.
void Walker::RunEnded(const DemoRun& run)
{
    // A press that ended the game led out of it.
    if (!mEndedByWalker) {
        if (mResult.places[kGameEnded]++ == 0)
            Log(std::string("reached ") + kGameEnded);
        NoteLeadsTo(kGameEnded);
    }
    mResult.updates += run.mUpdates;
    mResult.passesChecked += run.mRedrawPassesChecked;
    // Starts at the first fault Observe has not reported, which catches those that came up after
    // the last settled look.
    if (run.mRedrawFaults.size() > mFaultsSeen)
        Fail("the redraw check found a frame that differs from a full redraw: " + run.mRedrawFaults[mFaultsSeen]);
    for (const std::string& box : run.mBoxes)
        Fail("a message box came up: " + Shortened(box, 200));
    if (run.mQuitCode >= 0)
        Fail(FormatString("the game ended the process with code %d", run.mQuitCode));
    if (!mPending.empty() || mPhase == kActing)
        Log(FormatString("run %d ended by its last press", mResult.runs));
}

// The walker's foothold in the game: a widget whose Update hands each update to Step. It is hidden
// and cannot be hit, so it offers no control and does not stand in the way of a press.
class Driver : public Widget {
public:
    GameApp* mApp;
    Walker* mWalker;

    Driver(GameApp* app, Walker* walker) : mApp(app), mWalker(walker)
    {
        mVisible = false;
        mHittable = false;
    }
    void Update() override { mWalker->Step(mApp, this); }
};

class ExplorerApp : public LumoTest::SessionApp {
public:
    Walker* mWalker;
    ExplorerApp(Walker* walker, bool returning) : mWalker(walker) { mReturningPlayer = returning; }
    Widget* MakeWatch() override { return new Driver(this, mWalker); }
    void LoadingFinished() override
    {
        SessionApp::LoadingFinished();
        // No music plays here: the note that says so is not what the walk is about.
        mNoSoundShown = true;
    }
};

// The player files a run starts from.
void WritePlayerFiles(const DemoHarness& harness, Start start)
{
    // The process id in the name keeps two explorers running at once out of each other's files.
    // Clearing the folder before each run makes every run start from the same state; for a first
    // start that is no player files at all.
    const std::string folder = harness.DataFolder().Join("Quillon Games/DemoHarness" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    if (start != Start::kReturningPlayers)
        return;
    const std::string game = "Quillon Games/DemoHarness" + std::to_string(getpid());
    harness.DataFolder().WriteFile(game + "/players.lst", LumoTest::PlayersListOf("Ann", {"Ann", "Bob"}));
    harness.DataFolder().WriteFile(game + "/players/ANN/save.dat", LumoTest::SampleSave(false));
    harness.DataFolder().WriteFile(game + "/players/BOB/save.dat", LumoTest::SampleSave(true));
}

} // namespace

// Maps the text made by Place to the areas it stands for, which may be none or several. "book menu
// as Ann / none" splits into "book menu as Ann" and "none" and gives "book menu". Text without the
// separator, like the end of the game, is all page and has an empty panel.
std::vector<std::string> AreasOf(const std::string& place)
{
    std::vector<std::string> areas;
    const size_t split = place.find(" / ");
    const std::string page = place.substr(0, split);
    const std::string panel = split == std::string::npos ? "" : place.substr(split + 3);
    if (page.compare(0, 9, "book menu") == 0 && panel == "none")
        areas.push_back("book menu");
    // Compared as prefixes, because more may follow the name: "name panel (a new player)" counts
    // as "name panel", and a list's chosen line does not matter.
    for (const char* name : {"players panel", "name panel", "options panel", "extras panel", "pause panel",
                             "quit question"})
        if (panel.compare(0, std::string(name).size(), name) == 0)
            areas.push_back(name);
    if (page.find("(Comix)") != std::string::npos || page.compare(0, 12, "comic scene ") == 0)
        areas.push_back("story page");
    if (page == "scene quests/room1")
        areas.push_back("greenhouse");
    if (page == "scene quests/arcade")
        areas.push_back("arcade");
    return areas;
}

// Overrides the options given with what the environment sets. A press count that is not above 0 is
// ignored, whereas a seed of 0 is taken; a seed that does not start with a number reads as 0.
Options FromEnvironment(Options options)
{
    if (const char* presses = std::getenv("LUMO_EXPLORER_PRESSES"); presses && std::atoi(presses) > 0)
        options.presses = std::atoi(presses);
    if (const char* seed = std::getenv("LUMO_EXPLORER_SEED"); seed && *seed)
        options.seed = (uint32_t)std::strtoul(seed, nullptr, 10);
    return options;
}

Result Explore(const Options& options)
{
    Result result;
    Walker walker(options, result);
    // The game's folder holds the sample's pack.
    TempDir work;
    std::filesystem::create_symlink(LumoTest::SamplePack(), work.Join("main.pak"));
    // The current folder belongs to the whole process, so it is remembered here and put back once
    // the walk is over.
    const std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.Path());
    // The harness makes each run's game through this function, which captures walker and options
    // by reference. Both live longer than the harness, as the walker is declared before it and the
    // options belong to the caller.
    DemoHarness harness([&walker, &options]() -> LumoAppBase* {
        return new ExplorerApp(&walker, options.start == Start::kReturningPlayers);
    });
    // Every build checks every draw pass here, the sanitizer builds too: the
    // walk is where a frame nobody thought of shows.
    harness.mCheckRedraws = true;
    // The faults are left to the walker, which reports them together with the presses that led
    // there.
    harness.mRedrawFaultsFail = false;
    // The links the game opens (Extras, the quit) go nowhere.
    SetShellOpenCommandForTests({"true"});
    std::printf("explorer: %s, seed %u, %d presses, %d a run\n",
                options.start == Start::kFirstStart ? "a first start" : "a returning player with two players",
                options.seed, options.presses, options.pressesPerRun);
    // Every turn is a new game from fresh files, but the walker keeps its memory, so later runs
    // head for what earlier ones left.
    while (!walker.Done()) {
        WritePlayerFiles(harness, options.start);
        walker.StartRun();
        result.runs++;
        // The walker checks its limit only when it has settled, which may take 600 updates after a
        // press, so the harness allows 1000 more.
        const DemoRun run = harness.Record(DemoScript(), kRunUpdateLimit + 1000);
        walker.RunEnded(run);
        // Reported only if nothing else failed, so that it does not pile up on the failure that
        // already explains the run.
        if (!run.mShutDown && result.failures.empty()) {
            result.failures.push_back("a run ended without the game ending");
            break;
        }
    }
    SetShellOpenCommandForTests({});
    std::filesystem::current_path(oldFolder);

    // An update is 10 ms, so dividing by 100 gives seconds: 25000 updates are 250 s.
    std::printf("explorer: reach: %d presses of %d different controls in %d runs, %lld updates (%.0f s of game "
                "time), %d draw passes checked against a full redraw\n",
                result.presses, result.controls, result.runs, (long long)result.updates, result.updates / 100.0,
                result.passesChecked);
    walker.PrintReach();
    std::string areas;
    for (const std::string& area : result.areas)
        areas += (areas.empty() ? "" : ", ") + area;
    std::printf("explorer: areas reached: %s\n", areas.c_str());
    std::fflush(stdout);
    return result;
}

} // namespace Explore
