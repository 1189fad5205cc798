/*
 * Builds a scratch game around one quest, so that tests can write scripts, run them and read back
 * what came of it. SetUp redirects the XDG folders, catches message boxes, moves into a scratch
 * working folder and makes the app with quest 0; TearDown takes this down again. Results come back
 * through two lists that the Take methods empty: messages posted to the quest and the boxes shown.
 */
#include "support/QuestFixture.h"

#include "platform/user/input_inject.h"
#include "quest/particles/ParticleZephroAPI.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace QuestTest {

namespace {

std::string SampleFolder()
{
    const char* dir = std::getenv("LUMO_BINARY_DIR");
    return std::string(dir ? dir : "") + "/sample";
}

void CopySampleFile(const std::string& relative, const std::string& target)
{
    std::filesystem::create_directories(std::filesystem::path(target).parent_path());
    std::filesystem::copy_file(SampleFolder() + "/" + relative, target,
                               std::filesystem::copy_options::overwrite_existing);
}

} // namespace

void QuestFixture::SetUp()
{
    mEnv.Set("XDG_DATA_HOME", mHome.Join("data"));
    mEnv.Set("XDG_CONFIG_HOME", mHome.Join("config"));
    // A box with no queued answer gets IDOK, so a test has to queue answers only up to the last
    // one that differs.
    SetMessageBoxAnswerer([this](const std::string& text, const std::string& caption, UINT flags) {
        mBoxes.push_back({caption, text, flags});
        if (mAnswers.empty())
            return IDOK;
        int answer = mAnswers.front();
        mAnswers.pop_front();
        return answer;
    });
    mOldFolder = std::filesystem::current_path().string();
    CopySampleFile("images/404.png", mWork.Join("images/404.png"));
    mWork.MakeDir(kFolder);
    // kFolder is a relative path: WriteQuestFile writes below mWork and LoadQuest receives the
    // bare path, so both meet only while mWork is the working folder.
    std::filesystem::current_path(mWork.Path());

    mApp = new QuestTestApp();
    mQuest = MakeQuest(0);
    mApp->mQuestIndex = 0;
    mApp->mQuest = mQuest;
    mQuest->mFolder = kFolder;
}

void QuestFixture::TearDown()
{
    delete mApp;
    mApp = nullptr;
    mQuest = nullptr;
    std::filesystem::current_path(mOldFolder);
    // The answerer captures this fixture, so it must be gone before the fixture is.
    SetMessageBoxAnswerer(nullptr);
    mEnv.Restore();
}

ObservedQuest* QuestFixture::MakeQuest(int index)
{
    // The cast is unchecked: the test app's CreateQuest must return an ObservedQuest.
    auto* quest = static_cast<ObservedQuest*>(mApp->CreateQuest(index));
    quest->Resize(0, 0, mApp->mWidth, mApp->mHeight);
    mApp->mQuests[index] = quest;
    mApp->mWidgetManager->AddWidget(quest);
    return quest;
}

void QuestFixture::WriteQuestFile(const std::string& name, const std::string& bytes)
{
    mWork.WriteFile(std::string(kFolder) + name, bytes);
}

void QuestFixture::CopyGreenhousePictures()
{
    // Every picture of the sample's greenhouse, whatever its scripts load.
    for (const auto& file : std::filesystem::directory_iterator(SampleFolder() + "/quests/room1"))
        if (file.path().extension() == ".png")
            CopySampleFile("quests/room1/" + file.path().filename().string(),
                           mWork.Join(std::string(kFolder) + file.path().filename().string()));
    for (const char* name : {"particles/sparkle.xml", "particles/gfx_sparkle_01.png", "data/particles/gfx_spot_01.png"})
        CopySampleFile(name, mWork.Join(name));
    // The greenhouse's effects draw through the game's interface.
    if (!mApp->mParticleAPI)
        mApp->mParticleAPI = new Lumo::ParticleZephroAPI(mApp);
}

bool QuestFixture::LoadScripts(const std::map<std::string, std::string>& files)
{
    for (const auto& file : files)
        WriteQuestFile(file.first, file.second);
    mQuest->Reset();
    return mQuest->LoadQuest(nullptr, kFolder);
}

bool QuestFixture::Exec(const std::string& statement)
{
    return mQuest->Execute(statement);
}

void QuestFixture::LoadScript(const std::string& source, const std::string& name)
{
    WriteQuestFile(name, source);
    mQuest->LoadScriptFile(std::string(kFolder) + name);
}

void QuestFixture::RunScript(const std::string& source)
{
    LoadScript(source);
    mQuest->Process();
}

std::vector<std::string> QuestFixture::TakePosted()
{
    // The swap empties mPosted, so a second call returns just what was posted since.
    std::vector<std::string> posted;
    posted.swap(mQuest->mPosted);
    return posted;
}

void QuestFixture::Step(int n)
{
    for (int i = 0; i < n; i++)
        mQuest->UpdateF(1.0f);
}

std::vector<std::string> QuestFixture::UpdateLogic()
{
    // Messages from before the logic ran are thrown away here, so the result holds those of this
    // run alone.
    TakePosted();
    Exec("mg_logic");
    std::vector<std::string> posted = TakePosted();
    // Entries equal to "mg_logic", the statement just run, are left out of the result.
    posted.erase(std::remove(posted.begin(), posted.end(), "mg_logic"), posted.end());
    return posted;
}

std::vector<std::string> QuestFixture::ClickLogic(int x, int y)
{
    mQuest->mMouseX = x;
    mQuest->mMouseY = y;
    // The press lasts for one logic run and is cleared after it, or the next UpdateLogic would see
    // the button go down again. The pointer position stays.
    mQuest->mButtonWentDown[0] = true;
    std::vector<std::string> posted = UpdateLogic();
    mQuest->mButtonWentDown[0] = false;
    return posted;
}

void QuestFixture::Answer(std::initializer_list<int> answers)
{
    mAnswers.insert(mAnswers.end(), answers.begin(), answers.end());
}

std::vector<std::string> QuestFixture::TakeBoxTexts()
{
    std::vector<std::string> texts;
    for (const Box& box : mBoxes)
        texts.push_back(box.text);
    mBoxes.clear();
    return texts;
}

std::vector<std::string> QuestFixture::TakeErrors()
{
    const std::string tail = "\n\nContinue?";
    // Boxes that end in the question lose it: "Bad word\n\nContinue?" gives "Bad word". Other
    // texts stay whole, and the list of boxes is emptied.
    std::vector<std::string> texts = TakeBoxTexts();
    for (std::string& text : texts)
        if (text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
            text.erase(text.size() - tail.size());
    return texts;
}

} // namespace QuestTest
