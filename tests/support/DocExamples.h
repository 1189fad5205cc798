// The script examples of the authors' guide (docs/authoring.md), so that the
// tests run what the guide shows: the indented block after a line
// "<!-- example: <name> -->", its four-space indent taken off.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace LumoTest {

inline std::string AuthoringExample(const std::string& name)
{
    const char* source = std::getenv("LUMO_SOURCE_DIR");
    std::ifstream file(std::string(source ? source : ".") + "/docs/authoring.md");
    EXPECT_TRUE(file.good()) << "docs/authoring.md";
    const std::string mark = "<!-- example: " + name + " -->";
    std::string line, block;
    bool found = false;
    while (std::getline(file, line)) {
        if (!found) {
            found = line == mark;
            continue;
        }
        if (line.compare(0, 4, "    ") != 0)
            break;
        block += line.substr(4) + "\n";
    }
    EXPECT_TRUE(found) << "no example " << name;
    EXPECT_FALSE(block.empty()) << "an empty example " << name;
    return block;
}

} // namespace LumoTest
