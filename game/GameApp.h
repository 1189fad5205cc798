// The game's application object: the framework's application filled with the
// game. It sets the game's window, volumes and product values at construction,
// loads the interface resources and the splash in Init, makes every game widget
// when loading has finished, and keeps the quest table, the book's page records,
// the configuration and the state that outlives a quest.
//
// The quest engine and the mini-games are reached only through the seams of
// game/ (QuestBase, MiniGameWidget, ParticleSystemAPI, ParticleEffect,
// PathCurve). The creation hooks below make them; their defaults here are inert
// (a quest that loads nothing, games that only hide, no particles, no curve),
// and the program's entry point overrides them with the real ones.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/LumoAppBase.h"
#include "game/config/DesktopRecords.h"
#include "game/config/GameConfig.h"
#include "game/seams/HintMatrixRow.h"
#include "game/seams/MiniGameWidget.h"
#include "game/config/PageRecord.h"
#include "game/seams/QuestCounter.h"
#include "game/seams/QuestObject.h"
#include "graphics/Point.h"

// The particle code's drawing interface (game/seams/ParticleSystemAPI.h).
class ParticleSystemAPI;

namespace Lumo {

class Buffer;
class BookState;
class Cover;
class DDImage;
class Loading;
class MainPanel;
class Page;
class ParticleEffect;
class PathCurve;
class QuestBase;
struct ScratchCopy;
class TutorialDialog;
class UCD;
class XMLParser;
class c_Spot;

constexpr int kQuestCapacity = 256;
constexpr int kPageCapacity = 128;
constexpr int kTitleCapacity = 128;
constexpr int kSlotCapacity = 128;
constexpr int kDesktopItemCapacity = 128;
constexpr int kSaveCapacity = 128;
constexpr int kCounterCapacity = 1024;
constexpr int kInventoryCapacity = 128;
constexpr int kSlotShiftCount = 32;

// The tutorial record of the player's save.
struct TutorialState {
    int mMouseAniCount = 0; // says left that show the mouse animation
    int mStoredHints = 3;   // hints the player holds
    bool mTutorialOn = true;
};

// The scene state as last read from the player's save.
struct SceneState {
    std::vector<std::string> mQuestChain;
    std::vector<std::string> mNotes;
    std::list<HintMatrixRow> mHintMatrices[kQuestCapacity];
    std::string mScriptPaths[kQuestCapacity];
};

class GameApp : public LumoAppBase {
public:
    XMLParser* mXMLParser = nullptr;    // the parser the configuration readers use
    bool mWidgetsDetached = false;      // DetachAllWidgets ran; Shutdown does nothing
    ::ParticleSystemAPI* mParticleAPI = nullptr; // owned
    MainPanel* mMainPanel = nullptr;    // owned; never in the widget manager
    // The fifteen mini-games, owned; also listed in mMiniGames.
    MiniGameWidget* mMGComp = nullptr;
    MiniGameWidget* mMGGears = nullptr;
    MiniGameWidget* mMGPuzzle = nullptr;
    MiniGameWidget* mMGCompare = nullptr;
    MiniGameWidget* mMGMatch3 = nullptr;
    MiniGameWidget* mMGSquidge = nullptr;
    MiniGameWidget* mMGMemento = nullptr;
    MiniGameWidget* mMGLoupe = nullptr;
    MiniGameWidget* mMGFlashlight = nullptr;
    MiniGameWidget* mMGElectrics = nullptr;
    MiniGameWidget* mMGArcanoid = nullptr;
    MiniGameWidget* mMGPong = nullptr;
    MiniGameWidget* mMGHanoi = nullptr;
    MiniGameWidget* mMGCashr = nullptr;
    MiniGameWidget* mMGBalance = nullptr;
    Loading* mLoading = nullptr;        // owned: the splash
    TutorialDialog* mTutorialDialog = nullptr; // owned; never in the widget manager
    QuestBase* mQuests[kQuestCapacity] = {}; // owned; a null entry ends the used part
    QuestBase* mQuest = nullptr;        // the current quest: target of every posted event and note
    int mQuestIndex = -1;               // mQuests entry of the current quest
    UCD* mUCD = nullptr;                // owned: the scene player
    Cover* mMenuCover = nullptr;        // owned
    Cover* mCover = nullptr;            // owned; reports "covered" and "uncovered"
    c_Spot* mSpot = nullptr;            // owned; never in the widget manager
    double mGroup1Volume = 0.85;        // volume of sound group 1
    int mSkipMode = -1;                 // skip button delay; -1: the configured default
    std::string mSkipModeWord;          // the skip statement's mode: "manual", "auto" (skip wins the scene) or "off"
    bool mSkipTimerReset = false;       // "reset_time": each scene's skip delay starts again from the full delay
    Page* mPage = nullptr;              // owned: the book menu
    // Common/debug_mode: pages from the Page<n> records, no turning on to the
    // next page by itself, and the developer's aids.
    bool mDebugMode = false;
    // Common/save_switches: a page's scene started from the book resumes the
    // quest chain, notes and hints kept in the save (Page::RestoreSceneState).
    bool mSaveSwitches = false;

    // Configuration, local texts and page counts.
    GameConfig mConfig;
    std::string mLocalName;             // Common/Local: the common script every quest runs first (<name>.scr)
    LocalTexts mLocalTexts;
    std::string mDefaultPlayerName;     // the name field's first text, and the name before a player exists
    int mReachablePageCount = 0;        // pages the book can turn to
    int mPageCount = 0;                 // page records read (at most kPageCapacity)

    PageRecord mPages[kPageCapacity];   // the book's pages: folder, pictures, open/done progress
    TitleRecord mTitles[kTitleCapacity]; // the contents page's lines
    int mTitleCount = -1;               // -1 until the configuration is read
    Point mInvSlots[kSlotCapacity];     // the inventory bar's slot places, as configured
    Point mHintSlots[kSlotCapacity];    // the places of carried hint objects, as configured
    // The book in pixels: page width, half width, 1/width, the height from the
    // board's top to the turning corners' lower edge, page height, 1/height.
    double mBookGeometry[6] = {767.0, 383.8, 1.0 / 767.0, 532.0, 588.0, 1.0 / 588.0};
    Image* mSecondPageFace = nullptr;   // owned
    std::vector<Image*> mPagePictures;  // owned: the composed page pictures, each once
    // The desk round the book (section Desktop of the configuration): its
    // pictures, the camera path to each page, the intro's phase times and the
    // camera's speed.
    DesktopItem mDesktopItems[kDesktopItemCapacity];
    int mDesktopItemCount = 0;
    DesktopPath mDesktopPaths[kDesktopItemCapacity];
    double mDesktopTimes[5] = {};
    double mDesktopSpeed = 0.0;
    std::string mPlayerName;            // the current player
    std::string mPlayersList;           // the players as "n|name|...|", n the current one's index
    bool mNoPlayerYet = false;          // first start: the book asks for a name once the intro is over
    bool mPageOpenDefaults[kPageCapacity] = {}; // each page's open state as configured, for a new game
    // Kept in the save: true until the contents page has been seen and left
    // for another page (Page::UpdateContentsSeen).
    bool mProfileFlag1 = true;
    // Kept in the save and set for a new game; nothing else reads it.
    bool mProfileFlag2 = true;
    // The player list panel's answer, "n|name|...|" (n -1 when cancelled),
    // written as the panel is destroyed (PlayerChoice::Text) and read back
    // with ReadPlayerChoice (game/player/PlayersList.h).
    std::string mListResult;

    // State that outlives a quest.
    std::string mSaves[kSaveCapacity];  // the names a script's "save" set, in the player's save
    int mSaveCount = 0;
    QuestCounter mCounters[kCounterCapacity]; // entry 0 is reserved
    int mCounterCount = 1;
    std::map<std::string, int> mCounterMap; // counter name -> its mCounters entry
    QuestObject mInventory[kInventoryCapacity]; // the carried objects, copies that outlive their quest
    int mInventoryCount = 0;

    bool mQuitAsked = false;            // the exit question is open; mini-games hold meanwhile
    DDImage* mCursorCopies[4] = {};     // owned: pristine pointer, hand, wait and dragging cursors
    bool mNoSoundShown = false;         // the no-sound note (a song that would not load) was shown this run
    bool mNoGameLoaded = true;          // no player's game loaded or begun yet: a close ends at once
    std::string mScrambleKey;           // the key of the data files' scrambling (kScrambleKey)
    uint8_t mSaveSignature[4] = {};     // the save header; the page counts are mixed into bytes 1 and 2
    // The options file's last field, read and written back unchanged;
    // 0x4C554D4F ("LUMO") for a file this game makes anew.
    int32_t mOptionsPassthrough = 0;
    int mDesktopWidth = 0;              // the screen's size at start: a window needs more than 800 x 600
    int mDesktopHeight = 0;
    TutorialState mTutorialState;       // the save's tutorial record
    SceneState mSceneState;             // the scene to resume, as read from the save or kept at leaving
    // The live scene as the last quest switch left it (RecordQuestStack): the
    // current quest's notes and each entry's hint rows and script. A save
    // written while mLiveSceneState holds takes these rather than mSceneState.
    std::vector<std::string> mNotesCopy;
    std::list<HintMatrixRow> mSlotHintMatrices[kQuestCapacity];
    std::string mSlotScriptPaths[kQuestCapacity];
    bool mLiveSceneState = false;       // a page's scene started and not yet won
    // The player files this run leaves alone or has told about (PlayerFiles.h):
    // the folders of players whose save.dat is not written (it could not be
    // read, or its damaged bytes could not be kept aside), an options.bin that
    // could not be read, and whether a failed write of each kind was told.
    std::set<std::string> mHeldSaveFolders;
    bool mOptionsHeld = false;
    bool mProgressFailureShown = false;
    bool mOptionsFailureShown = false;
    bool mProgressWritten = false;   // the last SaveGame wrote the player's save
    bool mWindowedForMessage = false; // full screen was left only for a message
    // The profile button picture with the player's name (IMAGE_BUT_PROFILE
    // once the name is drawn); the one it replaces goes.
    std::unique_ptr<Image> mProfileButtonImage;

    // The fifteen mini-games in creation order (MiniGameKind).
    MiniGameWidget* mMiniGames[MG_COUNT] = {};
    // Per inventory slot x shifts: the quest's hover step writes them, its drawing reads them.
    double mSlotShifts[kSlotShiftCount] = {};

public:
    GameApp();
    ~GameApp() override;

    // Creation hooks.
    virtual QuestBase* CreateQuest(int index);
    virtual MiniGameWidget* CreateMiniGame(int kind);
    virtual ::ParticleSystemAPI* CreateParticleAPI();
    // A particle effect read from its file; null when there is none.
    virtual ParticleEffect* LoadParticleEffect(const std::string& fileName);
    virtual PathCurve* CreatePathCurve();

    // Start-up.
    void Init() override;
    void LoadingFinished() override;

    // Skip button.
    int GetSkipMode();
    void SetSkipMode(int value, bool show);
    void ClearSkipMode();

    void FocusPage();
    // The book's shared state (the book itself, mPage); null before it exists.
    BookState* Book() const;
    // The scene player's characters, which the panel draws under its boards.
    void DrawSceneCharacters(Graphics* g);
    void RemoveAndDeleteWidget(Widget* widget);
    void ResetTutorialState();

    // The player's progress (GameAppSaves.cpp) and the options file (OptionsFile.cpp).
    void SaveGame();
    // Writes players.lst alone (the last player and the list), as SaveGame does first.
    void SavePlayersList();
    void ResetProgress();
    // The folder below "players/" that keeps a player's save; names that
    // differ only in case share one (with the other name rules in
    // game/player/PlayerName.cpp).
    static std::string ProfileFolderName(const std::string& name);
    void SaveSettings() override;
    void LoadSettings() override;
    // Draws again the contents titles of one page (debug mode only).
    void RedrawContentsPageLight(int page);

    // Cursors, volumes and window.
    void RebuildCursors();
    using LumoAppBase::ChangeScreenMode;
    void ChangeScreenMode(bool wantWindowed, bool is3D, bool force) override;
    void ApplyCommandLineOption(const std::string& name, const std::string& value) override;
    void SetSfxVolume(double volume) override;
    virtual void SetGroup1Volume(double volume);
    void Mute(bool autoMute) override;
    void Unmute(bool autoMute) override;
    void GotFocus() override;
    void LostFocus() override;
    void AddDialog(Dialog* dialog) override;
    void AddDialog(int id, Dialog* dialog) override;
    void DetachAllWidgets(const std::string& word);
    // Appends a line to "log.txt" when that file exists; never creates it.
    void Log(const std::string& text);
    // The last mouse position the widget manager dispatched, in application
    // coordinates (recorded input, so a demo replays the same).
    Point GetMousePos();
    // Whether the key is down as far as the dispatched key messages tell.
    bool IsKeyDown(int keyCode);
    // The holds a scene or game keeps while the player is away.
    bool IsInactiveOrMinimized();

    // The quest table: 0 on success, -1 when the table is full, -2 when the
    // quest could not be loaded.
    int OpenQuest(const std::string& location);
    // Back to the quest the current one was opened from; false when there is
    // none. The word "NO_MUSIC" leaves the music as it is.
    bool SwitchBackQuest(const std::string& musicWord);
    // The current quest becomes entry 0; every other quest is unloaded.
    void SwapQuestSlot();
    // Every loaded quest that is neither shown nor on the current quest's way
    // back (its chain of previous quests) gives back its pictures; those on
    // it have them. Run after each update, when no quest's update is under way.
    void ParkQuestsOffTheWayBack();
    void UpdateFrames() override;
    // What the save file needs of the quest stack: the notes of the current
    // quest, each entry's hint matrix and last script.
    void RecordQuestStack();
    static void CopyHintRows(std::list<HintMatrixRow>& target, const std::list<HintMatrixRow>& source);

    // Quitting: asks first once a game is loaded, waits while the book is busy.
    void Shutdown() override;
    // Also into the log, for a start that nobody watched.
    void ShowFatalError(const std::string& text) override;
    // The display went away: a scene's progress is saved as at a quit, then
    // the options.
    void DisplayLost() override;
    void SessionEnding() override;
    // Saves the progress when a scene is on screen, as a quit does.
    void SaveSceneInPlay();
    // A fatal error's box was answered: the game ends without the exit
    // question, keeping a scene's progress as a quit does.
    void EndAfterFatalError();
    // The exit question; true for yes.
    bool AskQuit(Widget* parent);
    // Opens every address of a link file, each from its "http://" on.
    void OpenUrlFile(const std::string& fileName);

    // Configuration, texts, page records and scrambled files (GameAppConfig*.cpp, GameAppPages.cpp).
    void LoadConfig();
    void UnscrambleFile(const std::string& source, const std::string& target, const std::string& key);
    void UnscrambleBuffer(Buffer& data, const std::string& key);
    bool ExtractXmlData();
    bool ExtractLocalData();
    // The note for a name of spaces only; a text file without it gives the
    // name rule's note instead, never an empty box.
    const std::string& EmptyNameNote() const;
    // The first start's note for a refused name: the signs that box refuses;
    // a text file without it gives the players list's note instead.
    const std::string& FirstNameNote() const;
    bool ExtractPagesData();
    // The folder prefix under which a data file's plain form is read: "" when
    // the file layer has it, else the application-data folder, after its
    // scrambled twin was unscrambled there into the scratch copy.
    std::string PlainDataPrefix(const std::string& plain, const std::string& scrambled, ScratchCopy* copy);
    // The page records as config.xml (or its scrambled twin) gives them; false
    // when the file did not read whole (told, and the game asked to end).
    bool ReadPageRecords();
    bool ReadPageRecordsFrom(const std::string& prefix, const std::string& shownName);
    // Frees the composed page pictures no page record refers to any more.
    void ReleaseUnusedPagePictures();
    // Frees every picture the configuration made (page and desk pictures).
    void ReleaseConfigPictures();

    // The book's page has come to rest after a turn: +1 it went forward, -1
    // backward (game/book/PageTurn.cpp).
    void TurnPage(int direction);

    // The player's save, the contents page and the profile button.
    void LoadGame();
    void RedrawContentsPage();
    void BuildProfileButton(const std::string& name);

private:
    void LoadManifest();
    void LoadResourceGroup(const std::string& group, bool (*extract)(ResourceManager&));
    void SetUpCursors();
    // Full screen, hidden, in the widget manager.
    void AddHiddenWidget(Widget* widget);
    template <class T> void DeleteWidget(T*& widget);
};

// The game's modal panels (game/dialogs/). Each builds its panel, runs it
// until it has been closed and returns the answer; the panel is deleted by
// the application's deferred deletion. Without a game object nothing is shown
// (no, or an empty name).
// A yes/no question; with a parent widget the screen behind it darkens.
bool ShowYesNoDialog(GameApp* app, Widget* parent, std::string text);
// A message with one OK button.
void ShowWarningDialog(GameApp* app, Widget* parent, std::string text);
// The question whether to delete a player.
bool ShowDeleteDialog(GameApp* app, Widget* parent, std::string text);
// A new player's name, the field holding typed at first; empty when cancelled.
std::string ShowInputDialog(GameApp* app, Widget* parent, std::string title, const std::string& typed = "");
// Runs a name-entry panel: the text its field held when it closed with OK or
// Enter, else the empty string.
std::string RunNameEntryDialog(Dialog* dialog);

} // namespace Lumo
