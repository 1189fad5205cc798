// The configuration readers: any bytes as properties/config.xml and
// properties/local.xml (the configuration, texts and page passes), then the
// same bytes as their scrambled twins, then as players.lst. Message boxes are
// answered; the page records' pictures must stay owned once each.
#include "base/Paths.h"
#include "game/GameApp.h"
#include "graphics/MemoryImage.h"
#include "platform/user/input_inject.h"
#include "support/FuzzScratch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FuzzApp : public Lumo::GameApp {
public:
    // The book a tenth of its size: every page is a picture of the page's
    // size, and reading the pages is what the pictures cost, not their pixels.
    FuzzApp()
    {
        for (int i : {0, 1, 3, 4})
            mBookGeometry[i] /= 10.0;
        mBookGeometry[2] = 1.0 / mBookGeometry[0];
        mBookGeometry[5] = 1.0 / mBookGeometry[4];
    }
    void ChangeScreenMode(bool windowed, bool, bool) override { mWindowed = windowed; }
};

// The working folder (the data files) with the application-data folder
// inside: a private folder, removed whole at exit with whatever the game
// wrote there (a player's save, a damaged list kept aside).
const std::string& Folder()
{
    static const std::string path = [] {
        std::string folder = FuzzScratch::Folder("config_fuzz", "properties");
        if (chdir(folder.c_str()) != 0)
            abort();
        Lumo::SetAppDataFolder(folder + "/appdata");
        SetMessageBoxAnswerer([](const std::string&, const std::string&, UINT) { return IDOK; });
        return folder;
    }();
    return path;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* out = fopen(path.c_str(), "wb");
    if (!out)
        abort();
    if (size > 0 && fwrite(data, 1, size, out) != size)
        abort();
    fclose(out);
}

// Every composed page picture is owned once and every record's picture is one of them or shared.
void CheckPictures(FuzzApp& app)
{
    for (size_t i = 0; i < app.mPagePictures.size(); i++)
        for (size_t j = i + 1; j < app.mPagePictures.size(); j++)
            if (app.mPagePictures[i] == app.mPagePictures[j])
                abort();
    if (app.mPageCount < 0 || app.mPageCount > Lumo::kPageCapacity || app.mTitleCount > Lumo::kTitleCapacity)
        abort();
}

void Load(const std::string& folder, const uint8_t* data, size_t size, bool scrambled, bool playersList)
{
    unlink((folder + "/properties/config.xml").c_str());
    unlink((folder + "/properties/local.xml").c_str());
    unlink((folder + "/appdata/players.lst").c_str());
    const char* extension = scrambled ? ".xmx" : ".xml";
    WriteFile(folder + "/properties/config" + extension, data, size);
    WriteFile(folder + "/properties/local" + extension, data, size);
    if (playersList) {
        mkdir((folder + "/appdata").c_str(), 0700);
        WriteFile(folder + "/appdata/players.lst", data, size);
    }
    // One game object for every input: each load replaces what the last one read.
    static FuzzApp* app = new FuzzApp();
    app->LoadConfig();
    CheckPictures(*app);
    app->LoadConfig(); // a reload frees what it replaces
    CheckPictures(*app);
    if (access((folder + "/appdata/properties/config.xml").c_str(), F_OK) == 0)
        abort(); // a scratch copy was left behind
}

} // namespace

// The working folder changes: libFuzzer's paths are made absolute first.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzScratch::KeepPathsAbsolute(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = Folder();
    // What the game wrote for the last input (saves, a damaged list kept aside) goes.
    std::error_code ignored;
    std::filesystem::remove_all(folder + "/appdata", ignored);
    Load(folder, data, size, false, false);
    Load(folder, data, size, true, false);
    unlink((folder + "/properties/config.xmx").c_str());
    unlink((folder + "/properties/local.xmx").c_str());
    Load(folder, data, size, false, true);
    return 0;
}
