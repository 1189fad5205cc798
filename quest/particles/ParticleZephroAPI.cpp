#include "quest/particles/ParticleZephroAPI.h"

#include "app/LumoAppBase.h"
#include "graphics/DDImage.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageLib.h"
#include "graphics/Transform.h"
#include "platform/system/win32.h"
#include "quest/particles/ParticleMath.h"
#include "quest/particles/ParticleSystem.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Lumo {

namespace {

// The engine picture behind one of our images, or null.
Image* PictureOf(ParticleSystemAPI::Image* image)
{
    auto* own = dynamic_cast<ParticleZephroAPI::ZephroImage*>(image);
    return own != nullptr ? own->mImage : nullptr;
}

int ChannelOf(float value)
{
    return ParticleRound(value * 255.0f);
}

Rect ToRect(const ParticleSystemAPI::Rect& r)
{
    return Rect(r.x, r.y, r.w, r.h);
}

} // namespace

ParticleZephroAPI::ZephroImage::~ZephroImage()
{
    delete mImage;
}

int ParticleZephroAPI::ZephroImage::GetWidth()
{
    return mImage != nullptr ? mImage->GetWidth() : 0;
}

int ParticleZephroAPI::ZephroImage::GetHeight()
{
    return mImage != nullptr ? mImage->GetHeight() : 0;
}

const char* ParticleZephroAPI::ZephroImage::GetFileName()
{
    return mImage != nullptr ? mImage->mPath.c_str() : nullptr;
}

uint32_t* ParticleZephroAPI::ZephroImage::CopyBits()
{
    if (mImage == nullptr)
        return nullptr;
    std::unique_ptr<ImageLib::Image> fresh(ImageLib::GetImage(mImage->mPath, true));
    if (!fresh || fresh->GetBits() == nullptr)
        return nullptr;
    const size_t count = (size_t)std::max(mImage->GetWidth(), 0) * (size_t)std::max(mImage->GetHeight(), 0);
    const size_t available = (size_t)std::max(fresh->GetWidth(), 0) * (size_t)std::max(fresh->GetHeight(), 0);
    // The file may have changed since the picture was made: never read past what it has now.
    uint32_t* bits = new uint32_t[count > 0 ? count : 1]();
    std::memcpy(bits, fresh->GetBits(), std::min(count, available) * sizeof(uint32_t));
    return bits;
}

ParticleSystemAPI::Image* ParticleZephroAPI::LoadImage(const char* fileName)
{
    if (mApp == nullptr || fileName == nullptr)
        return nullptr;
    if (!mApp->FileExists(fileName)) {
        if (mReportMissing)
            mReportMissing(fileName);
        else
            MessageBoxA(nullptr, fileName, "No such PS image", MB_OK);
        return nullptr;
    }
    return new ZephroImage(mApp->GetImage(fileName, true));
}

void ParticleZephroAPI::SetBlendMode(int mode)
{
    if (mGraphics != nullptr)
        mGraphics->SetDrawMode(mode == 1 ? Graphics::DRAWMODE_ADDITIVE : Graphics::DRAWMODE_NORMAL);
}

void ParticleZephroAPI::SetColor(float r, float g, float b, float a)
{
    if (mGraphics != nullptr)
        mGraphics->SetColor(Color(ChannelOf(r), ChannelOf(g), ChannelOf(b), ChannelOf(a)));
}

void ParticleZephroAPI::FillRect(int x, int y, int w, int h)
{
    if (mGraphics != nullptr)
        mGraphics->FillRect(x, y, w, h);
}

void ParticleZephroAPI::DrawImageRect(ParticleSystemAPI::Image* image, const Rect& dest, const Rect& src)
{
    Lumo::Image* picture = PictureOf(image);
    if (picture != nullptr && mGraphics != nullptr)
        mGraphics->DrawImageStretched(picture, ToRect(dest), ToRect(src));
}

void ParticleZephroAPI::DrawImageStretched(ParticleSystemAPI::Image* image, int x, int y, int w, int h)
{
    Lumo::Image* picture = PictureOf(image);
    if (picture != nullptr && mGraphics != nullptr)
        mGraphics->DrawImageStretched(picture, x, y, w, h);
}

void ParticleZephroAPI::DrawImageRotScaledRect(ParticleSystemAPI::Image* image, int x, int y, float angle,
                                               float scale, const Rect& src)
{
    Lumo::Image* picture = PictureOf(image);
    if (picture == nullptr || mGraphics == nullptr)
        return;
    Transform transform;
    transform.RotateRad(angle);
    transform.Scale(scale, scale);
    mGraphics->DrawImageTransform(picture, transform, (float)x, (float)y, ToRect(src));
}

void ParticleZephroAPI::DrawImageRotScaled(ParticleSystemAPI::Image* image, int x, int y, float angle, float scale)
{
    Lumo::Image* picture = PictureOf(image);
    if (picture != nullptr)
        DrawImageRotScaledRect(image, x, y, angle, scale, Rect{0, 0, picture->GetWidth(), picture->GetHeight()});
}

void ParticleZephroAPI::DrawParticleSystem(ParticleSystem* system, Graphics* g, bool fastStretch)
{
    mGraphics = g;
    if (g != nullptr) {
        g->PushState();
        g->SetTintImages(true);
        g->SetFastStretch(fastStretch);
    }
    if (system != nullptr)
        system->Draw(this);
    if (mGraphics != nullptr)
        mGraphics->PopState();
}

} // namespace Lumo
