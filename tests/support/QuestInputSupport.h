// A reset quest with hand-made objects for the input and hover tests: solid
// pictures owned by the test, objects placed as the motion step leaves a still
// one, the pointer as the widget manager last dispatched it, the heads-up
// panel, and a headless window for the system pointer.
#pragma once

#include "support/QuestFixture.h"

#include "game/panel/MainPanel.h"
#include "graphics/MemoryImage.h"
#include "platform/user/input_inject.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace QuestTest {

class QuestInputFixture : public QuestFixture {
protected:
    std::vector<std::unique_ptr<Lumo::MemoryImage>> mPictures;
    HWND mWindow = nullptr;

    void SetUp() override
    {
        QuestFixture::SetUp();
        mQuest->Reset(); // the new quest's table holds "NULL_OBJ" alone
        mQuest->SetVisible(true);
        TakePosted();
    }
    void TearDown() override
    {
        if (mWindow) {
            mApp->mHWnd = nullptr;
            DestroyWindow(mWindow);
            ResetUserStateForTests();
        }
        // The scene lets go of the pictures before they go.
        for (int i = 0; i < mQuest->mObjectCount; i++)
            mQuest->mObjects[i].mImage = nullptr;
        mPictures.clear();
        QuestFixture::TearDown();
    }

    // An opaque picture, or one whose pixels are all the given word.
    Lumo::MemoryImage* Solid(int w, int h, uint32_t argb = 0xFF808080)
    {
        auto picture = std::make_unique<Lumo::MemoryImage>();
        picture->Create(w, h);
        std::fill(picture->GetBits(), picture->GetBits() + w * h, argb);
        picture->BitsChanged();
        mPictures.push_back(std::move(picture));
        return mPictures.back().get();
    }
    // A visible object with the picture, still and unscaled at (x, y).
    Lumo::QuestObject& Make(const std::string& name, Lumo::Image* picture, double x, double y)
    {
        mQuest->MakeObject(nullptr, name, false, false);
        Lumo::QuestObject& o = mQuest->mObjects[mQuest->mItObject];
        o.SetImage(picture);
        Place(o, x, y);
        return o;
    }
    static void Place(Lumo::QuestObject& o, double x, double y)
    {
        o.mX = o.mEffX = x;
        o.mY = o.mEffY = y;
        o.mEffScaleX = o.mEffScaleY = 1.0;
        o.mEffOpacity = o.mOpacity;
        o.mCorners[0] = {x, y};
        o.mCorners[1] = {x + o.mWidth, y};
        o.mCorners[2] = {x + o.mWidth, y + o.mHeight};
        o.mCorners[3] = {x, y + o.mHeight};
    }
    Lumo::QuestObject& Object(const std::string& name)
    {
        return mQuest->mObjects[mQuest->FindObjSilent(name)];
    }
    // The item on the pointer, as a pick-up leaves it.
    void Hold(Lumo::QuestObject& item)
    {
        mQuest->mHeldObject = mQuest->mHeldAtPress = item.mIndex;
        mQuest->mGrabX = mQuest->mGrabY = 5;
    }
    // The pointer as the widget manager last dispatched it.
    void PointerAt(int x, int y)
    {
        mApp->mWidgetManager->mLastMouseX = x;
        mApp->mWidgetManager->mLastMouseY = y;
    }
    // The game's heads-up panel, owned by the game.
    Lumo::MainPanel* UsePanel()
    {
        if (!mApp->mMainPanel)
            mApp->mMainPanel = new Lumo::MainPanel(mApp);
        return mApp->mMainPanel;
    }
    // A shown headless window of 800 x 600 client pixels as the game's window.
    HWND MakeWindow()
    {
        WNDCLASSA c = {};
        c.lpfnWndProc = DefWindowProcA;
        c.lpszClassName = "QuestInputWindow";
        RegisterClassA(&c);
        mWindow = CreateWindowExA(0, c.lpszClassName, "Quest", 0x82CA0000u, 100, 100, 800, 600, nullptr, nullptr,
                                  nullptr, nullptr);
        ShowWindow(mWindow, SW_SHOWNOACTIVATE);
        mApp->mHWnd = mWindow;
        return mWindow;
    }
};

} // namespace QuestTest
