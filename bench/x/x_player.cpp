// Writes the player the arcade's route under X starts with: "Tess", whose
// book has every page open, the comic read, the greenhouse done and the end
// page clicked on, so that Play turns to the arcade.
//   x_player DATA_FOLDER    (the game's own folder under XDG_DATA_HOME)
#include "base/Buffer.h"
#include "game/GameApp.h"
#include "game/player/PlayersList.h"
#include "game/player/SaveFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The sample book: title, contents, comic, greenhouse, end, arcade.
constexpr int kPages = 6;
constexpr int kComic = 2, kGreenhouse = 3, kTheEnd = 4;

bool Write(const std::filesystem::path& path, const Lumo::Buffer& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.GetDataPtr()), (std::streamsize)bytes.GetDataLen());
    return bool(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: x_player DATA_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::string name = "Tess";
    Lumo::GameApp app;
    app.mPageCount = kPages;
    for (int i = 0; i < kPages; i++)
        app.mPages[i].mOpen = true;
    app.mPages[kComic].mDone = true;
    app.mPages[kGreenhouse].mDone = true;
    app.mPages[kGreenhouse].mProgress4 = true;
    app.mPages[kTheEnd].mDone = true;
    Lumo::Buffer save, players;
    Lumo::WriteSaveData(app, save);
    Lumo::WritePlayersList(players, name, "0|" + name + "|");
    if (!Write(folder / "players.lst", players) ||
        !Write(folder / "players" / Lumo::GameApp::ProfileFolderName(name) / "save.dat", save)) {
        std::fprintf(stderr, "x_player: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
