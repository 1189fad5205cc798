// The resource-id table: names and ids both ways, the picture lookup's range.
#include "game/config/ResourceIds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Lumo;

// Names and ids are looked up in both directions, and the picture lookup is tried inside and
// outside its range. The cases pin the borders of the table: fonts end at 11, pictures run from 12
// to 112 and sounds start at 113, so an entry put in the wrong place shows up here.
TEST(ResourceIdsTest, NamesAndIdsBothWays)
{
    struct Case {
        const char* name;
        int id;
    } cases[] = {
        {"FONT_DEFAULT", 0},        {"FONT_EDT_S", 11},          {"IMAGE_BGTILE", 12},
        {"IMAGE_404", 22},          {"IMAGE_HUD_HINT_B_6_0", 110}, {"IMAGE_HUD_SPLITER", 112},
        {"SOUND_CLICK", 113},       {"SOUND_WIN", 119},          {"SOUND_CLICK_DUMMY", 129},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResourceIdByName(c.name), c.id) << c.name;
        EXPECT_STREQ(ResourceNameById(c.id), c.name);
    }
    // The full round trip also catches a name entered twice, since one of its two ids would not
    // come back.
    for (int id = 0; id < RESOURCE_ID_MAX; id++)
        EXPECT_EQ(ResourceIdByName(ResourceNameById(id)), id) << id;
}

TEST(ResourceIdsTest, UnknownNamesAndIds)
{
    // Matching is exact: case and a trailing space count.
    const char* unknown[] = {"font_default", "IMAGE_HUD_HINT_B_6_1", "", "SOUND_WIN "};
    for (const char* name : unknown)
        EXPECT_EQ(ResourceIdByName(name), RESOURCE_ID_MAX) << name;
    EXPECT_EQ(ResourceIdByName(nullptr), RESOURCE_ID_MAX);
    for (int id : {-1, (int)RESOURCE_ID_MAX, 100000})
        EXPECT_STREQ(ResourceNameById(id), "") << id;
}

TEST(ResourceIdsTest, PictureLookupOnlyForPictureIds)
{
    // The marker is compared and never dereferenced; the real pointer goes back right after the
    // lookup.
    Image* marker = reinterpret_cast<Image*>(&IMAGE_PAUSE); // any distinct address
    Image* saved = IMAGE_PAUSE;
    IMAGE_PAUSE = marker;
    EXPECT_EQ(GetImageById(IMAGE_PAUSE_ID), marker);
    IMAGE_PAUSE = saved;
    // 11 and 113 are the direct neighbours of the picture ids.
    for (int id : {-1, 0, 11, 113, 129, 130})
        EXPECT_EQ(GetImageById(id), nullptr) << id;
}
