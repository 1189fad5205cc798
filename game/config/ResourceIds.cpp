/*
 * Keeps a table with one row per resource id and moves handles between the resource manager and
 * the global variables that program code uses. The id list is expanded here once into the globals
 * and once into the table, in the enumeration's order, so an id is also a table index. Loading a
 * group picks its rows, sorts them and writes through the stored addresses; lookups by id or name
 * read the same rows, and clearing resets the globals.
 */
#include "game/config/ResourceIds.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "resources/ResourceManager.h"

namespace Lumo {

#define LUMO_RESOURCE_FONT_GLOBAL(group, name) Font* name = nullptr;
#define LUMO_RESOURCE_IMAGE_GLOBAL(group, name) Image* name = nullptr;
#define LUMO_RESOURCE_SOUND_GLOBAL(group, name) int name = 0;
LUMO_RESOURCE_IDS(LUMO_RESOURCE_FONT_GLOBAL, LUMO_RESOURCE_IMAGE_GLOBAL, LUMO_RESOURCE_SOUND_GLOBAL)
#undef LUMO_RESOURCE_FONT_GLOBAL
#undef LUMO_RESOURCE_IMAGE_GLOBAL
#undef LUMO_RESOURCE_SOUND_GLOBAL

namespace {

// ExtractGroup sorts by these values, so their order is the order in which the kinds are loaded.
enum Kind { KIND_FONT, KIND_IMAGE, KIND_SOUND };

struct Entry {
    const char* name;
    const char* group;
    Kind kind;
    // Only kind tells what this really points to; the casts in ExtractGroup, GetImageById and
    // ClearResourceGlobals rely on the two agreeing.
    void* global; // Font**, Image** or int*
};

#define LUMO_RESOURCE_FONT_ENTRY(group, name) {#name, #group, KIND_FONT, &name},
#define LUMO_RESOURCE_IMAGE_ENTRY(group, name) {#name, #group, KIND_IMAGE, &name},
#define LUMO_RESOURCE_SOUND_ENTRY(group, name) {#name, #group, KIND_SOUND, &name},
const Entry kEntries[RESOURCE_ID_MAX] = {
    LUMO_RESOURCE_IDS(LUMO_RESOURCE_FONT_ENTRY, LUMO_RESOURCE_IMAGE_ENTRY, LUMO_RESOURCE_SOUND_ENTRY)};
#undef LUMO_RESOURCE_FONT_ENTRY
#undef LUMO_RESOURCE_IMAGE_ENTRY
#undef LUMO_RESOURCE_SOUND_ENTRY

bool ExtractGroup(ResourceManager& manager, const char* group)
{
    // Fonts, then pictures, then sounds; each kind in ascending byte order of the names.
    std::vector<const Entry*> order;
    for (const Entry& entry : kEntries) {
        if (std::strcmp(entry.group, group) == 0)
            order.push_back(&entry);
    }
    std::sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) {
        if (a->kind != b->kind)
            return a->kind < b->kind;
        return std::strcmp(a->name, b->name) < 0;
    });
    try {
        for (const Entry* entry : order) {
            switch (entry->kind) {
            case KIND_FONT:
                *static_cast<Font**>(entry->global) = manager.GetFontOrThrow(entry->name);
                break;
            case KIND_IMAGE:
                // The manager's own handle keeps the picture alive.
                *static_cast<Image**>(entry->global) = manager.GetImageOrThrow(entry->name).GetImage();
                break;
            case KIND_SOUND:
                *static_cast<int*>(entry->global) = manager.GetSoundOrThrow(entry->name);
                break;
            }
        }
    } catch (const ResourceManagerException&) {
        // Other exception types are not caught here and reach the caller.
        return false;
    }
    return true;
}

} // namespace

const char* ResourceNameById(int id)
{
    if (id < 0 || id >= RESOURCE_ID_MAX)
        return "";
    return kEntries[id].name;
}

int ResourceIdByName(const char* name)
{
    static std::map<std::string, int> sIds;
    // Filled on the first call and reused after that; names cannot collide, because each is also
    // the identifier of a global.
    if (sIds.empty()) {
        for (int i = 0; i < RESOURCE_ID_MAX; i++)
            sIds[ResourceNameById(i)] = i;
    }
    // Looking up null would build a std::string from it, which is undefined.
    if (name == nullptr)
        return RESOURCE_ID_MAX;
    auto it = sIds.find(name);
    return it == sIds.end() ? (int)RESOURCE_ID_MAX : it->second;
}

Image* GetImageById(int id)
{
    // Picture ids lie in one unbroken run between fonts and sounds, so two bounds are enough to
    // make the Image** cast valid.
    if (id < kFirstImageId || id > kLastImageId)
        return nullptr;
    return *static_cast<Image**>(kEntries[id].global);
}

bool ExtractCommonResources(ResourceManager& manager)
{
    return ExtractGroup(manager, "Common");
}

bool ExtractInterfaceResources(ResourceManager& manager)
{
    return ExtractGroup(manager, "Interface");
}

void ClearResourceGlobals()
{
    for (const Entry& entry : kEntries) {
        switch (entry.kind) {
        case KIND_FONT: *static_cast<Font**>(entry.global) = nullptr; break;
        case KIND_IMAGE: *static_cast<Image**>(entry.global) = nullptr; break;
        case KIND_SOUND: *static_cast<int*>(entry.global) = 0; break;
        }
    }
}

} // namespace Lumo
