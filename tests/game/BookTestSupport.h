// The book menu's and the quest table's tests: the game on the sample book
// with recording doubles for the sounds, the music, the links opened and the
// particle effects, a book of known pages, and the scripted player of the
// slide-in panels for the questions a click or a key opens.
#pragma once

#include "PanelTestSupport.h"
#include "audio/MusicInterface.h"
#include "game/screen/Loading.h"
#include "game/seams/ParticleEffect.h"
#include "game/book/Page.h"
#include "game/panel/MainPanel.h"
#include "game/scenes/UCD.h"
#include "graphics/DDImage.h"
#include "widgets/Dialog.h"

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace LumoTest {

class RecordingMusic : public Lumo::MusicInterface {
public:
    std::vector<std::string> mCalls;

    void FadeIn(int songId, int offset, double speed, bool noLoop) override
    {
        mCalls.push_back("FadeIn " + std::to_string(songId) + " " + std::to_string(offset) + " " +
                         std::to_string(speed) + (noLoop ? " once" : " loop"));
    }
    void FadeOutAll(bool stopSong, double speed) override
    {
        mCalls.push_back("FadeOutAll " + std::string(stopSong ? "stop " : "") + std::to_string(speed));
    }
    void UnloadMusic(int songId) override { mCalls.push_back("UnloadMusic " + std::to_string(songId)); }
};

class RecordingEffect : public Lumo::ParticleEffect {
public:
    std::string mName;
    float mX = -1.0f;
    float mY = -1.0f;
    bool mEmitting = true;
    int* mAlive;

    RecordingEffect(const std::string& name, int* alive) : mName(name), mAlive(alive) { ++*mAlive; }
    ~RecordingEffect() override { --*mAlive; }
    void Update(float) override {}
    void Draw(Lumo::Graphics*) override {}
    void SetPosition(float x, float y) override { mX = x, mY = y; }
    void SetEmitting(bool emitting) override { mEmitting = emitting; }
};

// A mini-game that notes its kind when it is stopped.
class StopRecordingGame : public Lumo::MiniGameWidget {
public:
    int mKind;
    std::vector<int>* mStops;

    StopRecordingGame(Lumo::GameApp* app, int kind, std::vector<int>* stops)
        : MiniGameWidget(app), mKind(kind), mStops(stops)
    {
    }
    void Stop() override
    {
        mStops->push_back(mKind);
        MiniGameWidget::Stop();
    }
};

class BookTestApp : public PanelTestApp {
public:
    std::vector<std::string> mUrls;
    std::vector<int> mStoppedGames; // kinds of the mini-games stopped, in order
    RecordingMusic* mMusic = nullptr; // owned by the application
    int mEffectsAlive = 0;
    bool mNextLoadResult = true; // what the quests made from now on answer to LoadQuest

    Lumo::QuestBase* CreateQuest(int index) override
    {
        Lumo::QuestBase* quest = PanelTestApp::CreateQuest(index);
        static_cast<QuestDouble*>(quest)->mLoadResult = mNextLoadResult;
        return quest;
    }

    Lumo::MiniGameWidget* CreateMiniGame(int kind) override
    {
        return new StopRecordingGame(this, kind, &mStoppedGames);
    }

    bool OpenURL(const std::string& url, bool shutdownAfter) override
    {
        mUrls.push_back(url + (shutdownAfter ? " then quit" : ""));
        return true;
    }
    Lumo::MusicInterface* CreateMusicInterface(HWND) override
    {
        mMusic = new RecordingMusic();
        return mMusic;
    }
    Lumo::ParticleEffect* LoadParticleEffect(const std::string& fileName) override
    {
        return new RecordingEffect(fileName, &mEffectsAlive);
    }
};

// A page record for the tests' books.
struct TestPage {
    const char* mType;
    bool mOpen;
    bool mDone;
    bool mEntered;
};

class BookTest : public PanelTest {
protected:
    BookTestApp* Book() { return static_cast<BookTestApp*>(mApp); }
    Lumo::Page* Pg() { return mApp->mPage; }

    // The game started with the panels' geometry and texts, the splash gone
    // and the desk intro over: the book at rest on its menu page. A test may
    // bring its own game object.
    void StartBook(BookTestApp* app = new BookTestApp())
    {
        app->mProductName += std::to_string(getpid());
        app->mCommandLineRead = true;
        app->mNoSound = true;
        app->mWindowed = true;
        mApp = app;
        StartGame();
        // The logo scene is over: the book stands still while it plays.
        if (mApp->mUCD && !mApp->mUCD->mState.empty()) {
            mApp->mUCD->mState = "Done";
            mApp->mUCD->UpdateF(1.0f);
        }
        SetPanelGeometry(mApp->mConfig);
        Lumo::LocalTexts& t = mApp->mLocalTexts;
        t.confirm_button1 = "Yes", t.confirm_button2 = "No";
        t.exit = "Leave the game?", t.exit_from_game = "Leave the story?";
        t.options_control5 = "Options", t.extra = "Extras", t.pause_message = "Paused";
        mApp->mLoading->mVisible = false;
        Lumo::Page* page = mApp->mPage;
        page->mItemProgress[0] = 1000.0f;
        page->mFadeCLDir = 0;
        page->mSelectedItem = -1;
        page->mItemProgress[10] = 0.0f;
        page->mItemDir[10] = 0;
        page->mOpenState = 0;
        page->mCursorCheckPending = true;
        // A player is known: the book asks for no first name.
        mApp->mNoPlayerYet = false;
        for (int i = 0; i < Lumo::kPageCapacity; i++)
            mSavedPages[i] = mApp->mPages[i];
        mSavedPageCount = mApp->mPageCount;
        for (int i = 0; i < 2 * kTestPages; i++) {
            mPictures.emplace_back(new Lumo::DDImage(mApp->mDDInterface));
            mPictures.back()->Create(4, 4);
        }
        // The sample's book: title, contents, a comic, a quest, the credits.
        SetBook({{"Title", true, false, false},
                 {"Contents", true, false, false},
                 {"Comix", false, false, false},
                 {"Quest", false, false, false},
                 {"Credits", false, false, false}});
        App()->mSounds.clear();
        for (QuestDouble* quest : Book()->mMadeQuests)
            quest->mCalls.clear();
    }

    // Replaces the page records; page i's scene is "scene<i>", its pictures
    // two images of the test's own.
    static constexpr int kTestPages = 16;
    void SetBook(const std::vector<TestPage>& pages)
    {
        ASSERT_LE(pages.size(), (size_t)kTestPages);
        mApp->mPageCount = (int)pages.size();
        for (int i = 0; i < Lumo::kPageCapacity; i++)
            mApp->mPages[i] = Lumo::PageRecord();
        for (size_t i = 0; i < pages.size(); i++) {
            Lumo::PageRecord& r = mApp->mPages[i];
            r.mType = pages[i].mType;
            r.mOpen = pages[i].mOpen;
            r.mDone = pages[i].mDone;
            r.mProgress4 = pages[i].mEntered;
            r.mDir = "scene" + std::to_string(i);
            r.mFaceImage = Face(i);
            r.mDoneImage = Done(i);
        }
    }
    // The sample's own page records, as the configuration gave them.
    void UseSampleBook()
    {
        for (int i = 0; i < Lumo::kPageCapacity; i++)
            mApp->mPages[i] = mSavedPages[i];
        mApp->mPageCount = mSavedPageCount;
    }
    Lumo::Image* Face(int i) { return mPictures[2 * i].get(); }
    Lumo::Image* Done(int i) { return mPictures[2 * i + 1].get(); }

    // The panels' scripted player answering the exit question.
    void AnswerExit(bool yes, std::function<void(Lumo::SlideInPanel*)> also = nullptr)
    {
        const Lumo::GameConfig& c = mApp->mConfig;
        int x = (yes ? c.DOBX : c.DCBX) + 10;
        Driver().On(yes ? "exit: yes" : "exit: no", PanelDriver::Is<Lumo::Profile::ExitDialog>(),
                    [this, x, also](Lumo::SlideInPanel* panel) {
                        if (also)
                            also(panel);
                        mDriver->ClickAt(panel, x, mApp->mConfig.EBY + 10);
                    });
    }

    // A driver for the book's own modal dialogs (options, extras, pause): it
    // notes each one it sees and closes it with its OK button.
    class DialogCloser : public Lumo::Widget {
    public:
        Lumo::GameApp* mApp;
        std::vector<int> mSeen;   // dialog ids, in order
        std::vector<Lumo::Rect> mRects;
        std::function<void(Lumo::Dialog*)> mOnSeen;

        explicit DialogCloser(Lumo::GameApp* app) : mApp(app)
        {
            mVisible = false;
            mHittable = false;
        }
        void Update() override
        {
            for (int id : {1, 7, 900}) {
                Lumo::Dialog* dialog = mApp->GetDialog(id);
                if (!dialog || dialog->mResult != INT_MAX)
                    continue;
                mSeen.push_back(id);
                mRects.push_back(dialog->GetRect());
                if (mOnSeen)
                    mOnSeen(dialog);
                dialog->ButtonClicked(Lumo::DIALOG_YES_ID);
            }
        }
    };
    std::unique_ptr<DialogCloser> mCloser;

    DialogCloser& Closer()
    {
        if (!mCloser) {
            mCloser.reset(new DialogCloser(mApp));
            mApp->mWidgetManager->AddWidget(mCloser.get());
            mApp->mWidgetManager->SendToBack(mCloser.get());
        }
        return *mCloser;
    }

    void TearDown() override
    {
        if (mCloser && mApp)
            mApp->mWidgetManager->RemoveWidget(mCloser.get());
        mCloser.reset();
        // The game's own pictures go back into its records before it releases them.
        if (mApp && !mPictures.empty()) {
            for (int i = 0; i < Lumo::kPageCapacity; i++)
                mApp->mPages[i] = mSavedPages[i];
            mApp->mPageCount = mSavedPageCount;
            if (mApp->mPage)
                for (Lumo::Image*& image : mApp->mPage->mFlipImages)
                    image = nullptr;
        }
        // Pictures go before the display they belong to.
        mPictures.clear();
        PanelTest::TearDown();
    }

private:
    std::vector<std::unique_ptr<Lumo::DDImage>> mPictures;
    Lumo::PageRecord mSavedPages[Lumo::kPageCapacity];
    int mSavedPageCount = 0;
};

// A picture of cels of one colour each (alpha included), `width` x `height`
// each, side by side; kept in `made`.
inline Lumo::DDImage* SolidCels(std::vector<std::unique_ptr<Lumo::DDImage>>& made, Lumo::DDInterface* display,
                                int width, int height, const std::vector<uint32_t>& cels)
{
    made.emplace_back(new Lumo::DDImage(display));
    Lumo::DDImage* image = made.back().get();
    const int cols = (int)cels.size();
    image->Create(width * cols, height);
    uint32_t* bits = image->GetBits();
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width * cols; x++)
            bits[y * width * cols + x] = cels[x / width];
    image->BitsChanged();
    image->mCols = cols;
    return image;
}

} // namespace LumoTest
