// The game's particle drawing adapter: sprites are the engine's pictures,
// drawing goes to whichever Graphics the current drawer handed over. One
// instance serves every particle system of the program.
#pragma once

#include "game/seams/ParticleSystemAPI.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class ParticleSystem;

namespace Lumo {

class Graphics;
class Image;
class LumoAppBase;

class ParticleZephroAPI : public ParticleSystemAPI {
public:
    class ZephroImage : public ParticleSystemAPI::Image {
    public:
        std::shared_ptr<Lumo::Image> mPicture; // shared with the other images of its file
        Lumo::Image* mImage;                   // the same; null when the engine made no picture

        explicit ZephroImage(Lumo::Image* image);
        explicit ZephroImage(std::shared_ptr<Lumo::Image> picture);
        ~ZephroImage() override;
        ZephroImage(const ZephroImage&) = delete;
        ZephroImage& operator=(const ZephroImage&) = delete;

        int GetWidth() override;
        int GetHeight() override;
        // The file read again; at most the pixels it still has are copied,
        // the rest of the array is 0.
        uint32_t* CopyBits() override;
        const char* GetFileName() override;
    };

    LumoAppBase* mApp;              // tests files and loads pictures
    Graphics* mGraphics = nullptr; // borrowed: the last drawer's
    // While set, a missing sprite is reported here instead of in a box of its own.
    std::function<void(const std::string& fileName)> mReportMissing;
    // The pictures read from now on may decode this many pixels (the word
    // that makes an effect sets it from its run's work); mDecodedPixels counts
    // what they decode. A picture refused, by this or by the bound on all
    // sprites, gives null and is named in mRefused ("file (w x h pixels)").
    int64_t mPixelAllowance = INT64_MAX;
    int64_t mDecodedPixels = 0;
    std::string mRefused;
    int64_t mRefusedPixels = 0;

    explicit ParticleZephroAPI(LumoAppBase* app) : mApp(app) {}

    // A missing file is reported in a "No such PS image" box (or to
    // mReportMissing) and gives null. The pictures of one file are shared by
    // every image made of it while one lives, and all of them together hold
    // at most kSpritePixelLimit pixels.
    ParticleSystemAPI::Image* LoadImage(const char* fileName) override;
    // The pixels of the pictures the effects hold now.
    int64_t SpritePixels();
    void SetBlendMode(int mode) override;
    void SetColor(float r, float g, float b, float a) override;
    void FillRect(int x, int y, int w, int h) override;
    void DrawImageRect(ParticleSystemAPI::Image* image, const Rect& dest, const Rect& src) override;
    void DrawImageStretched(ParticleSystemAPI::Image* image, int x, int y, int w, int h) override;
    void DrawImageRotScaledRect(ParticleSystemAPI::Image* image, int x, int y, float angle, float scale,
                                const Rect& src) override;
    void DrawImageRotScaled(ParticleSystemAPI::Image* image, int x, int y, float angle, float scale) override;

    // How every drawer hands over its Graphics: the system is drawn with tinted
    // sprites and the given stretching, and the Graphics' state is put back.
    void DrawParticleSystem(ParticleSystem* system, Graphics* g, bool fastStretch);

private:
    std::map<std::string, std::weak_ptr<Lumo::Image>> mSprites; // by file name, while one lives
};

// All pictures of the effects together: 64 MiB of pixels.
constexpr int64_t kSpritePixelLimit = int64_t(16) << 20;

} // namespace Lumo
