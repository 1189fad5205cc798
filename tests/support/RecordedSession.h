// The game object of a recorded session of the sample book as the program runs
// it: the quests log the messages they are given to the run's log, the working
// folder stays where the test put it, and once loading has finished a watch
// lies at the bottom of the widget manager, where it keeps updating under the
// modal panels. The watch feeds the recording's input from there, so that the
// script answers the panels too; past the update limit it ends their waits (a
// failure, not a hang); and it notes where the game stands whenever that
// changes.
#pragma once

#include "main/MainGameApp.h"
#include "widgets/Widget.h"

#include <cstdint>
#include <string>

namespace LumoTest {

class SessionWatch : public Lumo::Widget {
public:
    Lumo::GameApp* mApp;
    int32_t mMaxUpdates;
    std::string mLast; // where the game stood at the last note

    SessionWatch(Lumo::GameApp* app, int32_t maxUpdates);
    // Feeds the input and ends the waits past the limit, then Observe.
    void Update() override;
    // What the session notes at each update; here where the game stands.
    virtual void Observe();

    // Where the game stands: "page <n> shown|hidden, quest <script>[ shown],
    // scene <name>[ <state>], panel <panel in front>"; empty while the book,
    // the quest or the scene player is missing.
    static std::string Where(Lumo::GameApp* app);
    // Logs the text unless it is the last one noted, and keeps it as the last.
    static void Note(std::string& last, const std::string& now);
};

// The quest's notes as a session logs them: "notes <note> <note> ...".
std::string NotesLine(Lumo::QuestBase* quest);
// A hash of the quest's scene drawn on a picture of the game's size, the shown
// mini-games drawn over it when withGames (decimal, as the sessions log it).
std::string SceneHash(Lumo::GameApp* app, Lumo::QuestBase* quest, bool withGames);

class SessionApp : public Lumo::MainGameApp {
public:
    int32_t mMaxUpdates; // the default watch's limit
    // Once loading has finished: a player who has played before, on a machine
    // that plays no music (no name asked, no box about the sound).
    bool mReturningPlayer = false;
    Lumo::Widget* mWatch = nullptr;

    explicit SessionApp(int32_t maxUpdates = 0) : mMaxUpdates(maxUpdates) {}
    ~SessionApp() override;
    Lumo::QuestBase* CreateQuest(int index) override;
    bool HandleChangeDir(const char*) override { return true; }
    void LoadingFinished() override;
    // The session's watch, made once loading has finished: a SessionWatch, or
    // a session's own widget that drives and notes what it needs.
    virtual Lumo::Widget* MakeWatch();
};

} // namespace LumoTest
