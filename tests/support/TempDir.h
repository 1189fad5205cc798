// A private temporary folder for one test: made under $TMPDIR (default /tmp)
// on construction, removed with everything in it on destruction. Symbolic
// links inside are removed, never followed. The name holds the process id, so
// that the folders of a test program that died are found and removed
// (RemoveOrphans).
#pragma once

#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Absolute path of the folder, without a trailing '/'.
    const std::string& Path() const { return mPath; }

    // Path + "/" + relative ('/' separators).
    std::string Join(const std::string& relative) const;

    // Writes bytes to Join(relative), creating the folders on the way.
    // Returns the full path. Fails the current test on error.
    std::string WriteFile(const std::string& relative, const std::string& bytes) const;

    // Creates Join(relative) and its parents. Returns the full path.
    std::string MakeDir(const std::string& relative) const;

    // Reads the whole file (any path); empty when it cannot be read.
    static std::string ReadFile(const std::string& path);

    // "<$TMPDIR or /tmp>/<prefix><process id>-XXXXXX", made; empty on failure.
    static std::string MakeUnique(const std::string& prefix);
    // Removes this user's folders "<prefix><pid>-*" under $TMPDIR (or /tmp)
    // whose process has ended (one that crashed or was killed could not).
    static void RemoveOrphans(const std::string& prefix);

private:
    std::string mPath;
};
