// A private temporary folder for one test: made under $TMPDIR (default /tmp)
// on construction, removed with everything in it on destruction. Symbolic
// links inside are removed, never followed.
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

private:
    std::string mPath;
};
