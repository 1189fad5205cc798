// The application frame with flat colour rectangles for widgets: the scenes of
// the on-screen tests of the frame's own window.
#pragma once

#include "app/LumoAppBase.h"
#include "graphics/Graphics.h"
#include "support/TempDir.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

// A rectangle of one colour (0xRRGGBB) that notes where it was pressed, in its
// own coordinates.
class ColourWidget : public Lumo::Widget {
public:
    explicit ColourWidget(uint32_t rgb) : mRgb(rgb) {}
    void Draw(Lumo::Graphics* g) override
    {
        g->SetColor(Lumo::Color((mRgb >> 16) & 0xFF, (mRgb >> 8) & 0xFF, mRgb & 0xFF));
        g->FillRect(0, 0, mWidth, mHeight);
    }
    void MouseDown(int x, int y, int clickCode) override
    {
        mPresses.push_back({x, y});
        Widget::MouseDown(x, y, clickCode);
    }
    std::vector<std::pair<int, int>> mPresses;

private:
    uint32_t mRgb;
};

// The frame started in a test program: its folder and arguments are the test's.
class FrameApp : public Lumo::LumoAppBase {
public:
    bool HandleChangeDir(const char*) override { return true; }
    void ReadCommandLine() override { mCommandLineRead = true; }
};

// The frame started by Init, framed or full screen, on a scratch settings
// folder: a 200 x 150 game, a blue background with a red panel at (20, 30) of
// 40 x 20. Colours that every 16- and 32-bit layout holds exactly.
class ColourScene {
public:
    static constexpr int kWidth = 200, kHeight = 150;
    static constexpr int kPanelX = 20, kPanelY = 30, kPanelW = 40, kPanelH = 20;
    static constexpr uint32_t kBackground = 0x0000FF, kPanel = 0xFF0000;

    ColourScene(const char* product, bool windowed)
    {
        setenv("XDG_RUNTIME_DIR", mTmp.Join("").c_str(), 1);
        setenv("XDG_DATA_HOME", mTmp.Join("").c_str(), 1);
        setenv("XDG_CONFIG_HOME", mTmp.Join("").c_str(), 1);
        mApp.mCompanyName = "LumoTests";
        mApp.mProductName = product;
        mApp.mWidth = kWidth;
        mApp.mHeight = kHeight;
        mApp.mWindowed = windowed;
        mApp.Init();
        if (!mApp.mHWnd || !mApp.mWidgetManager)
            return;
        ShowWindow(mApp.mHWnd, SW_SHOW); // as Start does before its loop
        mBackground.Resize(0, 0, kWidth, kHeight);
        mPanel.Resize(kPanelX, kPanelY, kPanelW, kPanelH);
        mApp.mWidgetManager->AddWidget(&mBackground);
        mApp.mWidgetManager->AddWidget(&mPanel);
    }
    ~ColourScene()
    {
        if (mApp.mWidgetManager) {
            mApp.mWidgetManager->RemoveWidget(&mPanel);
            mApp.mWidgetManager->RemoveWidget(&mBackground);
        }
    }
    void Steps(int count)
    {
        mApp.mWidgetManager->MarkAllDirty();
        for (int step = 0; step < count; ++step) {
            mApp.RunAppStep(nullptr);
            SDL_Delay(10);
        }
    }
    static uint32_t Expected(int x, int y)
    {
        return x >= kPanelX && x < kPanelX + kPanelW && y >= kPanelY && y < kPanelY + kPanelH ? kPanel
                                                                                              : kBackground;
    }

    TempDir mTmp;
    FrameApp mApp;
    ColourWidget mBackground{kBackground};
    ColourWidget mPanel{kPanel};
};
