// Recording stand-ins for the fifteen mini-games and for a logic, as the
// quest reaches them through its registry: every call is written to one log
// as "game.Operation(arguments)", so a test (or a fuzz run) sees what each
// script word did. A logic is made for each of the seven known type words.
#pragma once

#include "quest/MiniGameSeam.h"
#include "quest/Quest.h"

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace RecordingGames {

// Entries stand in call order, games and logics mixed, since a Games object points both at the
// same log.
typedef std::vector<std::string> Log;

// Implements Start and Stop for one game interface and gives subclasses Record for the rest. It
// owns nothing: the name is a string literal, and the log and the quest pointer belong to the
// Games object that made it.
template <class Api> class Recorder : public Api {
public:
    Recorder(const char* name, Log* log, Lumo::Quest** quest) : mName(name), mLog(log), mQuest(quest) {}
    // An empty marker gives "loupe.Start()"; puzzle, match3 and memento log their object's name
    // when it is there, as in "puzzle.Start(MG_PUZZLE)".
    void Start() override { Record("Start", Marker()); }
    void Stop() override { Record("Stop"); }

protected:
    // Works for any argument type that a stream can print. Doubles use the stream's default form,
    // so 2.0 is logged as "2" and looks like the integer, and bools come out as 1 or 0.
    template <class... Args> void Record(const char* operation, Args... args)
    {
        std::ostringstream text;
        text << mName << "." << operation << "(";
        // Counts the arguments written, so that a comma goes before each but the first:
        // SetBoard(1, 2, 3, 4) gives "electrics.SetBoard(1,2,3,4)".
        int written = 0;
        ((text << (written++ ? "," : "") << args), ...);
        text << ")";
        mLog->push_back(text.str());
    }
    // For the games whose start word makes a scene object: whether that
    // object exists when Start runs.
    virtual std::string Marker() { return std::string(); }
    // False while no quest is attached; the null test must come first, as the lookup goes through
    // that pointer.
    bool HasObject(const char* name) { return *mQuest && (*mQuest)->FindObjSilent(name) >= 0; }

    const char* mName;
    Log* mLog;
    // Points to the owner's quest pointer, not to the quest, because the games are built before a
    // quest is known. When Games::Attach sets that pointer, all its recorders see the new quest.
    Lumo::Quest** mQuest;
};

// Passes Name() to the base constructor, which works because Name is static and needs no finished
// object. It names Recorder as the direct base, so classes derived from Board write their
// constructors out.
#define RECORDING_GAMES_CTOR(Class, Api) \
    Class(Log* log, Lumo::Quest** quest) : Recorder<Api>(Name(), log, quest) {}

class Loupe : public Recorder<Lumo::MGLoupeApi> {
public:
    static const char* Name() { return "loupe"; }
    RECORDING_GAMES_CTOR(Loupe, Lumo::MGLoupeApi)
    void SetContentWidth(int v) override { Record("SetContentWidth", v); }
    void SetContentHeight(int v) override { Record("SetContentHeight", v); }
    void SetScale(double v) override { Record("SetScale", v); }
    void SetSpiralA(double v) override { Record("SetSpiralA", v); }
    void SetSpiralB(double v) override { Record("SetSpiralB", v); }
    void SetSpiralN(int v) override { Record("SetSpiralN", v); }
};

// The object name is logged without quotes: ReloadCover("lamp") gives
// "flashlight.ReloadCover(lamp)".
class Flashlight : public Recorder<Lumo::MGFlashlightApi> {
public:
    static const char* Name() { return "flashlight"; }
    RECORDING_GAMES_CTOR(Flashlight, Lumo::MGFlashlightApi)
    void ReloadCover(const std::string& object) override { Record("ReloadCover", object); }
    void SetCoverSpeed(double v) override { Record("SetCoverSpeed", v); }
};

class Electrics : public Recorder<Lumo::MGElectricsApi> {
public:
    static const char* Name() { return "electrics"; }
    RECORDING_GAMES_CTOR(Electrics, Lumo::MGElectricsApi)
    void SetInputRow(int v) override { Record("SetInputRow", v); }
    void SetOutputColumn(int v) override { Record("SetOutputColumn", v); }
    void SetLowInput(bool v) override { Record("SetLowInput", v); }
    void SetTurnSpeed(double v) override { Record("SetTurnSpeed", v); }
    void SetBoard(int x, int y, int dx, int dy) override { Record("SetBoard", x, y, dx, dy); }
};

class Comp : public Recorder<Lumo::MGCompApi> {
public:
    static const char* Name() { return "comp"; }
    RECORDING_GAMES_CTOR(Comp, Lumo::MGCompApi)
    void SetTypeWordMode(int v) override { Record("SetTypeWordMode", v); }
    void SetWordPosition(int x, int y) override { Record("SetWordPosition", x, y); }
    void SetGallowsPosition(int x, int y) override { Record("SetGallowsPosition", x, y); }
    void SetUsedLettersPosition(int x, int y) override { Record("SetUsedLettersPosition", x, y); }
    void SetGamePosition(int x, int y) override { Record("SetGamePosition", x, y); }
};

class Gears : public Recorder<Lumo::MGGearsApi> {
public:
    static const char* Name() { return "gears"; }
    RECORDING_GAMES_CTOR(Gears, Lumo::MGGearsApi)
    void Prepare() override { Record("Prepare"); }
    // Calls without arguments keep their brackets, as in "gears.Reset()".
    void Reset() override { Record("Reset"); }
    void SetInnerRadius(int g, int r) override { Record("SetInnerRadius", g, r); }
    void SetTeeth(int g, int n) override { Record("SetTeeth", g, n); }
    void SetInnerTeeth(int g, int n) override { Record("SetInnerTeeth", g, n); }
    void SetOffset(int x, int y) override { Record("SetOffset", x, y); }
    void SetThresholds(int c, int d) override { Record("SetThresholds", c, d); }
    void SetStartSpeed(int v) override { Record("SetStartSpeed", v); }
    void SetRadiusDelta(int v) override { Record("SetRadiusDelta", v); }
    void SetReturnSpeed(int v) override { Record("SetReturnSpeed", v); }
};

class Puzzle : public Recorder<Lumo::MGPuzzleApi> {
public:
    static const char* Name() { return "puzzle"; }
    RECORDING_GAMES_CTOR(Puzzle, Lumo::MGPuzzleApi)
    void SetOverlap(bool v) override { Record("SetOverlap", v); }
    void SetRotate(bool v) override { Record("SetRotate", v); }
    void SetTolerance(double v) override { Record("SetTolerance", v); }
    void SetMargin(int v) override { Record("SetMargin", v); }
    void SetMinDrag(int v) override { Record("SetMinDrag", v); }
    void SetAnimation(double a, double b, double c) override { Record("SetAnimation", a, b, c); }
    void SetRotationSpeed(double v) override { Record("SetRotationSpeed", v); }
    // The lookup happens on each Start, before the line is written, so the log tells whether
    // MG_PUZZLE had been made by then.
    std::string Marker() override { return HasObject("MG_PUZZLE") ? "MG_PUZZLE" : ""; }
};

class Compare : public Recorder<Lumo::MGCompareApi> {
public:
    static const char* Name() { return "compare"; }
    RECORDING_GAMES_CTOR(Compare, Lumo::MGCompareApi)
    void SetMargin(int v) override { Record("SetMargin", v); }
};

// Shared setters of match3 and squidge. The base depends on the template parameter, so Record has
// to be reached through this->; a plain call would not be looked up there and would not compile.
template <class Api> class Board : public Recorder<Api> {
public:
    using Recorder<Api>::Recorder;
    void SetTokenOffset(int x, int y) override { this->Record("SetTokenOffset", x, y); }
    void SetReturnSpeed(double v) override { this->Record("SetReturnSpeed", v); }
    void SetAppearTime(double v) override { this->Record("SetAppearTime", v); }
    void SetFallTime(double v) override { this->Record("SetFallTime", v); }
    void SetSelectionSpeed(double v) override { this->Record("SetSelectionSpeed", v); }
    void SetWinFraction(double v) override { this->Record("SetWinFraction", v); }
};

class Match3 : public Board<Lumo::MGMatch3Api> {
public:
    static const char* Name() { return "match3"; }
    Match3(Log* log, Lumo::Quest** quest) : Board<Lumo::MGMatch3Api>(Name(), log, quest) {}
    void ShowHint(int object) override { Record("ShowHint", object); }
    std::string Marker() override { return HasObject("MG_MATCH3") ? "MG_MATCH3" : ""; }
};

class Squidge : public Board<Lumo::MGSquidgeApi> {
public:
    static const char* Name() { return "squidge"; }
    Squidge(Log* log, Lumo::Quest** quest) : Board<Lumo::MGSquidgeApi>(Name(), log, quest) {}
    void ShuffleBoard() override { Record("ShuffleBoard"); }
};

class Memento : public Recorder<Lumo::MGMementoApi> {
public:
    static const char* Name() { return "memento"; }
    RECORDING_GAMES_CTOR(Memento, Lumo::MGMementoApi)
    void SetPaused(bool v) override { Record("SetPaused", v); }
    void SetType(int v) override { Record("SetType", v); }
    void SetSlice(int r, int c) override { Record("SetSlice", r, c); }
    void SetOffset(int x, int y) override { Record("SetOffset", x, y); }
    void SetMirrorSpeed(double v) override { Record("SetMirrorSpeed", v); }
    void SetMoveSpeed(double v) override { Record("SetMoveSpeed", v); }
    void SetSelectAnimation(double s, int m) override { Record("SetSelectAnimation", s, m); }
    void SetHoverPulse(int v) override { Record("SetHoverPulse", v); }
    void SetLayAnimation(double l, double s) override { Record("SetLayAnimation", l, s); }
    // The colour parts are ints, so they are logged as numbers: 255, 0, 0, 128 gives
    // "memento.SetOverColor(255,0,0,128)".
    void SetOverColor(int r, int g, int b, int a) override { Record("SetOverColor", r, g, b, a); }
    void SetSelectColor(int r, int g, int b, int a) override { Record("SetSelectColor", r, g, b, a); }
    std::string Marker() override { return HasObject("MG_MEMENTO") ? "MG_MEMENTO" : ""; }
};

class Arcanoid : public Recorder<Lumo::MGArcanoidApi> {
public:
    static const char* Name() { return "arcanoid"; }
    RECORDING_GAMES_CTOR(Arcanoid, Lumo::MGArcanoidApi)
    void Restart() override { Record("Restart"); }
    void Reload() override { Record("Reload"); }
    void SetBrickTypes(int v) override { Record("SetBrickTypes", v); }
    void SetBrickParams(int t, int n, int s, int c) override { Record("SetBrickParams", t, n, s, c); }
    void SetMaxHitCount(int v) override { Record("SetMaxHitCount", v); }
    void SetField(int x, int y, int w, int h, int c, int r) override { Record("SetField", x, y, w, h, c, r); }
};

class Pong : public Recorder<Lumo::MGPongApi> {
public:
    static const char* Name() { return "pong"; }
    RECORDING_GAMES_CTOR(Pong, Lumo::MGPongApi)
    void Restart() override { Record("Restart"); }
    void SetSpeeds(double a, double b) override { Record("SetSpeeds", a, b); }
};

class Hanoi : public Recorder<Lumo::MGHanoiApi> {
public:
    static const char* Name() { return "hanoi"; }
    RECORDING_GAMES_CTOR(Hanoi, Lumo::MGHanoiApi)
    void SetParams(int a, int b, int c) override { Record("SetParams", a, b, c); }
};

class Cashr : public Recorder<Lumo::MGCashrApi> {
public:
    static const char* Name() { return "cashr"; }
    RECORDING_GAMES_CTOR(Cashr, Lumo::MGCashrApi)
    void SetAnimations(int a, int b, int c, int d, double f) override { Record("SetAnimations", a, b, c, d, f); }
    void SetPause(int v) override { Record("SetPause", v); }
    void SetButtonParams(int d, int t) override { Record("SetButtonParams", d, t); }
    void SetTabParams(int a, int b, int c) override { Record("SetTabParams", a, b, c); }
};

// Has no setters of its own, so its log lines come from Start and Stop in Recorder.
class Balance : public Recorder<Lumo::MGBalanceApi> {
public:
    static const char* Name() { return "balance"; }
    RECORDING_GAMES_CTOR(Balance, Lumo::MGBalanceApi)
};

#undef RECORDING_GAMES_CTOR

// A logic that records its life: "type.Init(auto, note)" with its
// auto-update flag and whether the note "PREPARE_PAIRS_to_cpp" held at Init,
// "type.Update(t)" and "type.UpdateEnd()" around the statement it runs on
// update (mOnUpdate, when set), and "type.Deleted()".
class Logic : public Lumo::c_MgLogicBase {
public:
    std::string mType;
    Log* mLog;
    // Copied from OnUpdate() when the factory makes the logic; a later change there does not reach
    // it.
    std::string mOnUpdate;

    Logic(const std::string& type, Log* log) : mType(type), mLog(log) {}
    // Writes through the pointer taken at construction, so the log has to outlive the logic;
    // clearing LogicLog() does not change that.
    ~Logic() override { mLog->push_back(mType + ".Deleted()"); }
    void Init() override
    {
        // mQuest must be set before Init runs. Both flags are logged as digits: a road logic with
        // auto-update on and no such note gives "road.Init(1,0)".
        std::ostringstream text;
        text << mType << ".Init(" << mAutoUpdate << "," << mQuest->CheckCondition("PREPARE_PAIRS_to_cpp") << ")";
        mLog->push_back(text.str());
    }
    void DoUpdateF(float frameTime) override
    {
        std::ostringstream text;
        text << mType << ".Update(" << frameTime << ")";
        mLog->push_back(text.str());
        // Whatever the statement makes the games record lands between the Update and UpdateEnd
        // lines, which shows that it ran inside this update.
        if (!mOnUpdate.empty()) {
            const std::string statement = mOnUpdate; // this logic may be replaced meanwhile
            mQuest->Execute(statement);
        }
        mLog->push_back(mType + ".UpdateEnd()");
    }
};

// The log the factory's logics write to (one registry at a time).
inline Log*& LogicLog()
{
    // Held as a static since CreateLogic is a plain function with no object to take the log from.
    // Being in an inline function, it is one variable for the whole program.
    static Log* log = nullptr;
    return log;
}

// Statements the factory's logics of a type run on each update.
inline std::map<std::string, std::string>& OnUpdate()
{
    // The entries outlive each Games object, so a statement set by one test stays for the next in
    // the same process until it is erased.
    static std::map<std::string, std::string> statements;
    return statements;
}

// Needs a live Games object, as the logic writes through LogicLog() without a test for null. The
// seven words are matched exactly; any other gives null.
inline Lumo::c_MgLogicBase* CreateLogic(const std::string& type, Lumo::Quest* quest, bool autoUpdate)
{
    for (const char* known : {"tank3", "road", "buttons", "sign", "sudoku", "pursuit", "firefly"})
        if (type == known) {
            Logic* logic = new Logic(type, LogicLog());
            auto found = OnUpdate().find(type);
            if (found != OnUpdate().end())
                logic->mOnUpdate = found->second;
            // Comes after the statement is set, so the logic is complete before it meets the
            // quest.
            logic->Attach(quest, autoUpdate);
            return logic;
        }
    return nullptr;
}

// The fifteen recorders, registered; the quest is given later (the one the
// games look objects up in).
class Games {
public:
    // Declared before mOwned and so destroyed after it: the recorders hold pointers to mLog and
    // mQuest, which stay valid until they are gone.
    Log mLog;
    Lumo::Quest* mQuest = nullptr;
    Lumo::MiniGameRegistry mRegistry;

    Games()
    {
        // The registry gets plain pointers; mOwned keeps the games alive for as long as this
        // object.
        mRegistry.mLoupe = Own<Loupe>();
        mRegistry.mElectrics = Own<Electrics>();
        mRegistry.mFlashlight = Own<Flashlight>();
        mRegistry.mComp = Own<Comp>();
        mRegistry.mGears = Own<Gears>();
        mRegistry.mPuzzle = Own<Puzzle>();
        mRegistry.mCompare = Own<Compare>();
        mRegistry.mMatch3 = Own<Match3>();
        mRegistry.mSquidge = Own<Squidge>();
        mRegistry.mMemento = Own<Memento>();
        mRegistry.mArcanoid = Own<Arcanoid>();
        mRegistry.mPong = Own<Pong>();
        mRegistry.mHanoi = Own<Hanoi>();
        mRegistry.mCashr = Own<Cashr>();
        mRegistry.mBalance = Own<Balance>();
        mRegistry.mCreateLogic = CreateLogic;
        LogicLog() = &mLog;
    }
    ~Games()
    {
        // Cleared only if the log is still this one: a Games object made later has put its own
        // there, and that must stay.
        if (LogicLog() == &mLog)
            LogicLog() = nullptr;
    }
    // The recorders and LogicLog() hold addresses inside this object, so it must not be copied.
    Games(const Games&) = delete;
    Games& operator=(const Games&) = delete;

    // Registers the games with the quest.
    void Attach(Lumo::Quest* quest)
    {
        // Reaches all the recorders at once through the address they were given. The quest keeps a
        // pointer to mRegistry, so this object must outlive the quest's use of its games.
        mQuest = quest;
        quest->mMiniGames = &mRegistry;
    }

private:
    template <class Game> Game* Own()
    {
        Game* game = new Game(&mLog, &mQuest);
        mOwned.emplace_back(game);
        return game;
    }
    std::vector<std::unique_ptr<Lumo::MiniGameControl>> mOwned;
};

} // namespace RecordingGames
