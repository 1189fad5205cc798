// Counted references on the application's shared images. When the last reference goes
// the application is told, and it frees the entry on its next update.
#pragma once

#include <cstdint>

namespace Lumo {

class DDImage;
class Image;

struct SharedImageEntry {
    DDImage* image = nullptr; // owned by the application's shared-image table
    int32_t refCount = 0;
};

class SharedImageHandle {
public:
    SharedImageEntry* shared = nullptr;
    Image* unsharedImage = nullptr;
    bool ownsUnshared = false;

    SharedImageHandle() = default;
    // Counts one more reference on the other's entry; never owns the unshared image.
    SharedImageHandle(const SharedImageHandle& other);
    SharedImageHandle& operator=(const SharedImageHandle& other)
    {
        if (this != &other)
            AssignHandle(other);
        return *this;
    }
    ~SharedImageHandle() { Release(); }

    void Release();
    void AssignHandle(const SharedImageHandle& other);
    void AssignEntry(SharedImageEntry* entry);
    void AssignUnshared(Image* image);

    Image* GetImage() const;
    DDImage* GetDDImage() const;
    operator Image*() const { return GetImage(); }
};

} // namespace Lumo
