// Tunable values: constants in the source that take a new value from the edited
// source file while the program runs (a debug key starts the reparse).
//
// A site is a static ModValSite object with its source path, its number within
// the file (in source order) and its line. Sites add themselves to the site
// table when constructed; nothing is searched for or patched in the program's
// memory. A site's code binds it with RegisterModValSite and then reads its
// value record, which a reparse fills from the text after "M(" (or "M1(" ...
// "M9(") at the site's line.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Lumo {

struct ModValRecord {
    bool hasValue = false;
    int intValue = 0;
    double doubleValue = 0.0;
    std::string stringValue;
};

struct ModValSite {
    uint8_t state = 1;                     // non-zero until bound
    ModValRecord* valueRecord = nullptr;   // owned by the facility once bound
    std::string text;                      // path, then "number,line"

    explicit ModValSite(std::string siteText);
};

// Binds the site (once) and marks its file for reparsing.
ModValRecord* RegisterModValSite(ModValSite* site);
// Re-reads every file with a bound site ("../" + its path). True when a file
// changed since the last reparse and all parsing succeeded; otherwise false
// after a message box.
bool ReparseModValues();

// Value parsers, from the first character after the parenthesis.
bool ParseModValString(const char* text, std::string* value);
bool ParseModValInt(const char* text, int* value);
bool ParseModValDouble(const char* text, double* value);
// Names a site's value may use instead of a number. None are registered here.
std::map<std::string, int>& ModValNamedConstants();

// Tests: forget every site, bound file and the last source time.
void ModValTestReset();

} // namespace Lumo
