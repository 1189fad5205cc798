// The game's particle drawing adapter: sprites are the engine's pictures,
// drawing goes to whichever Graphics the current drawer handed over. One
// instance serves every particle system of the program.
#pragma once

#include "game/seams/ParticleSystemAPI.h"

#include <functional>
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
        Lumo::Image* mImage; // owned; null when the engine made no picture

        explicit ZephroImage(Lumo::Image* image) : mImage(image) {}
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

    explicit ParticleZephroAPI(LumoAppBase* app) : mApp(app) {}

    // A missing file is reported in a "No such PS image" box (or to
    // mReportMissing) and gives null.
    ParticleSystemAPI::Image* LoadImage(const char* fileName) override;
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
};

} // namespace Lumo
