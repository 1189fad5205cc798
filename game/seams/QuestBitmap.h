// An entry of a picture table: the quest's bitmaps and the scene player's image
// cache. The picture is freed by the table's owner, not by the record.
#pragma once

#include <string>

namespace Lumo {

class Image;

struct QuestBitmap {
    Image* mImage = nullptr;
    std::string mName; // the full file name it was loaded by
    bool mFlag = false; // the scene player's cache: a temporary picture
};

} // namespace Lumo
