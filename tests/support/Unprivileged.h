// Runs a piece of a test as an ordinary user, so that file permissions hold:
// the tests may run as root, who reads and writes every file.
#pragma once

#include <functional>
#include <string>

// Gives the tree at path (a test's scratch folder) to the user the body runs as.
void HandTreeToUnprivileged(const std::string& path);

// Runs body in a forked child (as the user "nobody" when the tests run as
// root) and returns its result; -1 when the child could not run it. The body
// reports through its result: gtest checks made in the child are lost.
int RunUnprivileged(const std::function<int()>& body);

// Runs body in a forked child, as the user "nobody" when unprivileged and the
// tests run as root (else as this user), and returns the text body returned.
// When the child does not get to return it (it could not drop its rights, it
// was killed), the text says so: "[child ended by signal N]", "[child exit N]";
// a child still running after limitMs is killed: "[child still running]".
std::string ReportFromChild(const std::function<std::string()>& body, bool unprivileged, int limitMs = 60000);
