// Reads the input as a players.lst: the check, the last player and the list;
// a list that reads is then cleaned, after which every name's folder fits and
// no two names share a folder.
#include "base/Buffer.h"
#include "game/GameApp.h"
#include "game/player/PlayerName.h"
#include "game/player/PlayersList.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    Lumo::Buffer file;
    file.WriteBytes(data, (int32_t)size);
    std::string last, players;
    if (!Lumo::ReadPlayersList(file, &last, &players))
        return 0;
    Lumo::CleanPlayersList(&last, &players);
    if (Lumo::GameApp::ProfileFolderName(last).size() > Lumo::kMaxPlayerFolderName)
        abort();
    size_t bar = players.find('|');
    std::set<std::string> folders;
    for (size_t start = bar + 1, end; bar != std::string::npos && (end = players.find('|', start)) != std::string::npos;
         start = end + 1) {
        std::string folder = Lumo::GameApp::ProfileFolderName(players.substr(start, end - start));
        if (folder.size() > Lumo::kMaxPlayerFolderName || !folders.insert(folder).second)
            abort();
    }
    return 0;
}
