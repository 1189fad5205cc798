// The function table of a music library, shared by its users: made by the first user,
// deleted when the last one lets go. Table has a default constructor that loads the
// library and fetches its exports, and an mLibrary member that is null when the
// library could not be loaded.
#pragma once

#include "audio/MusicInterface.h"
#include "platform/system/win32.h"

namespace Lumo {

// One more user of the table; a library that cannot be loaded ends the program with
// missingText.
template <class Table>
Table* AcquireMusicLibraryTable(Table*& table, LONG& users, const char* missingText)
{
    InterlockedIncrement(&users);
    if (table)
        return table;
    table = new Table();
    if (!table->mLibrary)
        MusicLibraryFatalError(missingText);
    return table;
}

// One user fewer; the last one deletes the table.
template <class Table>
void ReleaseMusicLibraryTable(Table*& table, LONG& users)
{
    if (!table)
        return;
    if (InterlockedDecrement(&users) <= 0) {
        delete table;
        table = nullptr;
    }
}

} // namespace Lumo
