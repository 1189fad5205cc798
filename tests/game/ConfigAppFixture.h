// A game object for the configuration tests, without Init: its working folder
// holds the test's properties/ files, its application-data folder is private,
// message boxes are recorded and screen-mode changes noted instead of made.
#pragma once

#include "ConfigTestSupport.h"

#include "base/Paths.h"
#include "game/GameApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

class ConfigApp : public Lumo::GameApp {
public:
    std::vector<std::string> mScreenModes; // "windowed 3d force" per change
    void ChangeScreenMode(bool windowed, bool use3D, bool force) override
    {
        mScreenModes.push_back(std::to_string(windowed) + " " + std::to_string(use3D) + " " + std::to_string(force));
        mWindowed = windowed;
    }
};

class ConfigAppTest : public ::testing::Test {
protected:
    TempDir mWork;
    TempDir mAppData;
    std::string mOldFolder;
    BoxRecorder mBoxes;
    ConfigApp* mApp = nullptr;

    void SetUp() override
    {
        char buffer[4096];
        mOldFolder = getcwd(buffer, sizeof buffer) ? buffer : "";
        ASSERT_EQ(chdir(mWork.Path().c_str()), 0);
        Lumo::SetAppDataFolder(mAppData.Path());
        mApp = new ConfigApp();
    }
    void TearDown() override
    {
        delete mApp;
        Lumo::SetAppDataFolder("");
        EXPECT_EQ(chdir(mOldFolder.c_str()), 0);
    }

    // The two XML files, plain or scrambled; null leaves a file out.
    void WriteData(const char* config, const char* local, bool scrambled = false)
    {
        if (config)
            mWork.WriteFile(scrambled ? "properties/config.xmx" : "properties/config.xml",
                            scrambled ? Scrambled(config) : config);
        if (local)
            mWork.WriteFile(scrambled ? "properties/local.xmx" : "properties/local.xml",
                            scrambled ? Scrambled(local) : local);
    }
    // Files below the application-data folder, relative names.
    std::vector<std::string> AppDataFiles() const
    {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(mAppData.Path()))
            if (entry.is_regular_file())
                files.push_back(std::filesystem::relative(entry.path(), mAppData.Path()).string());
        return files;
    }
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const BoxCall& call : mBoxes.mCalls)
            texts.push_back(call.caption + ": " + call.text);
        return texts;
    }
};
