// Loads the input as a particle effect file, then runs and draws it for a few
// updates through an adapter that makes up a small picture for every name.
#include "quest/particles/ParticleEmitter.h"
#include "quest/particles/ParticleSystem.h"
#include "game/seams/ParticleSystemAPI.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The file is made on the first call, and later calls return the same path, so one file is
// rewritten for input after input. It is removed when the process exits normally.
std::string TempFile()
{
    static std::string path;
    if (path.empty()) {
        // mkstemp replaces the six X's in place, so the name must be a writable array.
        char name[] = "/tmp/particles_fuzz_XXXXXX";
        int fd = mkstemp(name);
        if (fd < 0)
            abort();
        close(fd);
        path = name;
        atexit([] { unlink(path.c_str()); });
    }
    return path;
}

class Picture : public ParticleSystemAPI::Image {
public:
    Picture(int w, int h) : mWidth(w), mHeight(h) {}
    int GetWidth() override { return mWidth; }
    int GetHeight() override { return mHeight; }
    // Returns a new array that the picture keeps no pointer to. Pixels alternate one black, two
    // white, all opaque: in a 2 by 2 picture, pixels 0 and 3 are black.
    uint32_t* CopyBits() override
    {
        uint32_t* bits = new uint32_t[(size_t)mWidth * mHeight];
        for (int i = 0; i < mWidth * mHeight; ++i)
            bits[i] = i % 3 == 0 ? 0xFF000000u : 0xFFFFFFFFu;
        return bits;
    }
    const char* GetFileName() override { return "picture"; }
    int mWidth, mHeight;
};

// Sizes from the name; names starting with "x" have no picture, "0" one of height 0.
class Adapter : public ParticleSystemAPI {
public:
    long mWork = 0;
    Image* LoadImage(const char* name) override
    {
        std::string n = name;
        if (!n.empty() && n[0] == 'x')
            return nullptr;
        // Height runs from 0 to 8 and width from 1 to 64. For "abc", 'a' is 97 and 97 % 8 is 1, so
        // the picture is 4 wide and 2 high.
        int h = n.empty() || n[0] == '0' ? 0 : 1 + (unsigned char)n[0] % 8;
        return new Picture(1 + (int)(n.size() % 64), h);
    }
    void SetBlendMode(int mode) override { mWork += mode; }
    void SetColor(float r, float g, float b, float a) override { mWork += r + g + b + a > 2; }
    void FillRect(int x, int y, int w, int h) override { mWork += x ^ y ^ w ^ h; }
    void DrawImageRect(Image* image, const Rect& d, const Rect& s) override
    {
        mWork += image->GetWidth() + d.x + s.x;
    }
    void DrawImageStretched(Image* image, int x, int, int, int) override { mWork += image->GetHeight() + x; }
    void DrawImageRotScaledRect(Image*, int x, int y, float, float scale, const Rect& s) override
    {
        mWork += x + y + s.x + (scale > 1);
    }
    void DrawImageRotScaled(Image*, int x, int y, float, float) override { mWork += x + y; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = TempFile();
    // Opening with "wb" empties the file, so no tail of a longer earlier input remains.
    FILE* out = fopen(path.c_str(), "wb");
    if (!out)
        abort();
    fwrite(data, 1, size, out);
    fclose(out);

    // Reseeding for each input makes values drawn from rand() repeat when an input is replayed.
    srand(1);
    Adapter api;
    ParticleSystem* system = LoadParticleSystem(path.c_str(), &api);
    if (system == nullptr)
        return 0;
    // Ordinary steps are mixed with a fractional long one, a zero one and a very long one. The
    // move and priming come just before the zero step, and the restart just after it, so the last
    // two updates run on a restarted system.
    const float steps[] = {1, 1, 37.5f, 0, 1, 250};
    for (int i = 0; i < 6; ++i) {
        system->Update(steps[i]);
        system->Draw(&api);
        if (i == 2) {
            system->SetPosition(-13.5f, 1e6f);
            system->PrimeGeneration();
        }
        if (i == 3)
            system->Restart();
    }
    if (system->IsAlive() && !system->IsEmitting() && system->GetEmitterCount() == 0)
        abort(); // a system without emitters has no particles
    system->Clear();
    delete system;
    return 0;
}
