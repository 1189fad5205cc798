// Reads the input as a player's save.dat into a game object: the first byte
// gives the book's page count (0 to 128), the rest is the file. The progress
// read is then saved again.
#include "base/Buffer.h"
#include "game/GameApp.h"
#include "game/player/SaveFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Lumo::GameApp* app = new Lumo::GameApp();
    if (size < 1 || size > 1 << 20)
        return 0;
    app->mPageCount = data[0] % (Lumo::kPageCapacity + 1);
    Lumo::Buffer file;
    file.WriteBytes(data + 1, (int32_t)(size - 1));
    Lumo::ReadSaveData(*app, file);
    Lumo::Buffer again;
    Lumo::WriteSaveData(*app, again);
    return 0;
}
