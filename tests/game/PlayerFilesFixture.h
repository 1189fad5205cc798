// What the player-file tests share: a game object (ConfigAppTest) whose
// working folder holds a five-page book, a description of a player's whole
// progress for comparing two game objects, and file helpers.
#pragma once

#include "ConfigAppFixture.h"

#include "base/Buffer.h"
#include "graphics/ImageLib.h"

#include <sstream>

// A picture file of one colour.
inline void WriteSolidPng(const std::string& path, int width, int height, uint32_t color)
{
    // The picture belongs to this helper alone and is gone once the file is written, so callers
    // keep only the path.
    Lumo::ImageLib::Image image;
    image.mWidth = width;
    image.mHeight = height;
    // The cast comes before the multiplication, so the size is worked out in size_t instead of
    // int. A 2 by 2 picture gets 4 values.
    image.mBits = new uint32_t[size_t(width) * height];
    for (size_t i = 0; i < size_t(width) * height; i++)
        image.mBits[i] = color;
    // A failed ASSERT_TRUE returns from this helper only. The caller carries on, so a later
    // failure over a missing picture may start here.
    ASSERT_TRUE(Lumo::ImageLib::WritePNGImage(path, &image));
}

class PlayerFilesTest : public ConfigAppTest {
protected:
    // Pages 1 to 3 open, 4 and 5 closed; all five share one small face picture.
    static constexpr const char* kFivePages =
        "<Pages><Story1 face=\"p\" open=\"true\"/><Story2 face=\"p\" open=\"true\"/>"
        "<Story3 face=\"p\" open=\"true\"/><Story4 face=\"p\"/><Story5 face=\"p\"/></Pages>";

    void SetUp() override
    {
        // The base set-up has to run first: the lines after it write through mWork and set a name
        // on mApp.
        ConfigAppTest::SetUp();
        WriteBook(kFivePages);
        WriteSolidPng(mWork.Join("p.png"), 2, 2, 0xFF808080);
        mApp->mPlayerName = "Anna";
    }

    void WriteBook(const char* pages)
    {
        mWork.WriteFile("properties/config.xml", pages);
        mWork.WriteFile("properties/local.xml", "<Interface></Interface>");
    }

    // A new game object in place of the old one, as on the next start.
    void Restart()
    {
        // The name is copied out before the delete because the string is a member of the object
        // being deleted. Nothing else is carried over, so whatever progress a test finds
        // afterwards must have come from files. Pointers taken from the old mApp are invalid after
        // this call.
        std::string name = mApp->mPlayerName;
        delete mApp;
        mApp = new ConfigApp();
        mApp->mPlayerName = name;
    }

    // The folder is the upper-case form of the "Anna" that SetUp gives. A test that changes the
    // player's name has to build its own path.
    std::string SavePath() const { return mAppData.Join("players/ANNA/save.dat"); }

    static std::string Bytes(const Lumo::Buffer& data)
    {
        // Built from a pointer range, not from a C string, so zero bytes inside the data are kept
        // and two saves can be compared whole.
        return std::string(data.GetDataPtr(), data.GetDataPtr() + data.GetDataLen());
    }

    // Every value of a player's progress, one per line.
    static std::string Describe(const Lumo::GameApp& app)
    {
        std::ostringstream out;
        for (int i = 0; i < app.mPageCount; i++) {
            const Lumo::PageRecord& p = app.mPages[i];
            out << "page " << i << ": " << p.mOpen << p.mDone << p.mProgress2 << p.mProgress3 << p.mProgress4 << "\n";
        }
        out << "flags " << app.mProfileFlag1 << app.mProfileFlag2 << "\n";
        for (int i = 0; i < app.mSaveCount; i++)
            out << "save " << app.mSaves[i] << "\n";
        // Counting starts at 1, so entry 0 is not part of the text.
        for (int i = 1; i < app.mCounterCount; i++)
            out << "counter " << app.mCounters[i].mName << "=" << app.mCounters[i].mValue << "/"
                << app.mCounters[i].mDoubleValue << "\n";
        for (const auto& entry : app.mCounterMap)
            out << "map " << entry.first << "->" << entry.second << "\n";
        out << "tutorial " << app.mTutorialState.mMouseAniCount << " " << app.mTutorialState.mStoredHints << " "
            << app.mTutorialState.mTutorialOn << "\n";
        for (const std::string& quest : app.mSceneState.mQuestChain)
            out << "chain " << quest << "\n";
        for (const std::string& note : app.mSceneState.mNotes)
            out << "note " << note << "\n";
        // This walks the whole table, not just the entries in use, so something left in a later
        // slot shows up as a difference.
        for (int slot = 0; slot < Lumo::kQuestCapacity; slot++) {
            if (!app.mSceneState.mScriptPaths[slot].empty())
                out << "slot " << slot << " " << app.mSceneState.mScriptPaths[slot] << "\n";
            for (const Lumo::HintMatrixRow& row : app.mSceneState.mHintMatrices[slot]) {
                out << "  row " << row.mName << " done";
                for (bool bit : row.mDone)
                    out << bit;
                out << " cells";
                // An empty cell still prints its brackets, so its position counts in a comparison.
                // Cells {3,4}, {} and {9} come out as " [3,4,] [] [9,]".
                for (const std::vector<int>& cell : row.mCells) {
                    out << " [";
                    for (int value : cell)
                        out << value << ",";
                    out << "]";
                }
                out << " separated";
                for (bool bit : row.mSeparated)
                    out << bit;
                out << "\n";
            }
        }
        return out.str();
    }
};
