// What the quest knows of a script-driven mini-game logic: one at most is
// attached to a quest, which owns it, updates it each frame while it asks
// to be updated, and deletes it when the scene is reset or unloaded. The
// logics themselves are made by the mini-games, through the factory the
// program registers (MiniGameRegistry::mCreateLogic).
#pragma once

#include <string>
#include <vector>

namespace Lumo {

class GameApp;
class Quest;
struct QuestObject;
class c_MgLogicBase;

// Makes the logic of the type word, attached to the quest (exact,
// case-sensitive words); null for a word it does not know.
typedef c_MgLogicBase* (*MgLogicFactory)(const std::string& type, Quest* quest, bool autoUpdate);

class c_MgLogicBase {
public:
    Quest* mQuest = nullptr;  // not owned
    GameApp* mApp = nullptr;  // not owned
    bool mAutoUpdate = false; // the quest updates it each frame
    bool mActive = false;

    virtual ~c_MgLogicBase() {}
    virtual void Init() {}
    virtual void DoUpdateF(float) {}

    // Makes the logic of the type word (the factory the program registers;
    // defined with the logic classes). Null for a word it does not know and
    // for a logic whose Init refused its settings or scene.
    static c_MgLogicBase* Create(const std::string& type, Quest* quest, bool autoUpdate);
    // The type words Create knows, in its order.
    static std::vector<std::string> TypeWords();

    // Binds the logic to the quest (active cleared), clears the quest's
    // pressed-this-frame flags so the starting click is no move, then Init.
    void Attach(Quest* quest, bool autoUpdate);
    // Init refused the settings or the scene: the logic must not be kept.
    bool IsRefused() const { return mRefused; }
    // One update. A logic retired while it runs is deleted as it returns, so
    // the caller must not touch the logic after this call.
    void UpdateF(float frameTime);
    bool IsUpdating() const { return mUpdating > 0; }

    // Ends a logic the quest lets go of (replaced or unloaded): deleted now,
    // or, when it is inside its own update, once that update returns. Null is
    // ignored.
    static void Retire(c_MgLogicBase* logic);

    // Script access.
    int GetCounter(const std::string& name);
    double GetCounterReal(const std::string& name);
    // Both views of the counter get the value.
    void SetCounter(const std::string& name, int value);
    // The live text of the "$" string variable.
    std::string& GetString(const std::string& name);
    // As GetString, with "|" appended to the variable itself unless it is
    // empty or already ends so.
    std::string& GetListString(const std::string& name);
    int ParseInt(const std::string& word);
    // True when the condition holds; the note of that name is then removed.
    bool TakeNote(const std::string& word);
    // Runs "reference <name> <object's name>".
    void SetReference(const std::string& reference, const QuestObject& object);
    void ExecuteLines(const std::vector<std::string>& statements);
    int ObjectIndex(const QuestObject& object) const;
    // The comma-separated numbers of the "$" variable (a trailing "," adds
    // nothing); a size other than 4 is reported, the numbers read kept.
    void GetVector(std::vector<int>& out, const std::string& name);

protected:
    // For Init: shows the cause as a script error, and the logic is not kept.
    void Refuse(const std::string& cause);
    // The same for a cause a lookup of the base already reported.
    void RefuseReported() { mRefused = true; }
    // The scene object of the name; when the scene has none, Init refuses (one
    // report, as the look-up gives it) and the result is null.
    QuestObject* NeedObject(const std::string& name);

private:
    bool mRefused = false;
    int mUpdating = 0;
    bool mRetired = false;
};

} // namespace Lumo
