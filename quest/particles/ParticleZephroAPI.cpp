/*
 * Connects the particle code to the engine's pictures and Graphics. LoadImage wraps pictures
 * shared through a cache of weak references, so a picture lives as long as some image holds it,
 * and it meters what new ones decode. DrawParticleSystem sets mGraphics and runs the system's
 * Draw, whose calls come back to the drawing methods here; without a Graphics they do nothing.
 */
#include "quest/particles/ParticleZephroAPI.h"

#include "app/LumoAppBase.h"
#include "graphics/DDImage.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageLib.h"
#include "graphics/ImageSource.h"
#include "graphics/Transform.h"
#include "platform/system/win32.h"
#include "quest/particles/ParticleMath.h"
#include "quest/particles/ParticleSystem.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace Lumo {

namespace {

// The engine picture behind one of our images, or null.
Image* PictureOf(ParticleSystemAPI::Image* image)
{
    // The cast gives null for a null image or one of another class, and the drawing methods then
    // skip it.
    auto* own = dynamic_cast<ParticleZephroAPI::ZephroImage*>(image);
    return own != nullptr ? own->mImage : nullptr;
}

int ChannelOf(float value)
{
    // Rounded, not cut: 0.5 becomes 127.5 and then 128.
    return ParticleRound(value * 255.0f);
}

Rect ToRect(const ParticleSystemAPI::Rect& r)
{
    return Rect(r.x, r.y, r.w, r.h);
}

} // namespace

ParticleZephroAPI::ZephroImage::ZephroImage(Lumo::Image* image) : mPicture(image), mImage(image) {}

// mPicture is declared before mImage and so is set first; mImage has to read the member, since the
// parameter has been moved from.
ParticleZephroAPI::ZephroImage::ZephroImage(std::shared_ptr<Lumo::Image> picture)
    : mPicture(std::move(picture)), mImage(mPicture.get())
{
}

ParticleZephroAPI::ZephroImage::~ZephroImage() = default;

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
    // The text belongs to the picture, so the pointer is good only while that lives.
    return mImage != nullptr ? mImage->mPath.c_str() : nullptr;
}

uint32_t* ParticleZephroAPI::ZephroImage::CopyBits()
{
    if (mImage == nullptr)
        return nullptr;
    std::unique_ptr<ImageLib::Image> fresh(ImageLib::GetImage(mImage->mPath, true));
    if (!fresh || fresh->GetBits() == nullptr)
        return nullptr;
    // The array is sized by the picture in use, because callers index it by GetWidth and
    // GetHeight. If that is 64 x 64 and the file now holds 32 x 32, 1024 of the 4096 pixels are
    // copied. The caller frees the array with delete[].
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
    // Locking takes a share at once, so the picture cannot go away before the new image holds it.
    // A hit decodes nothing and uses none of the allowance; an expired entry falls through and is
    // loaded again.
    auto known = mSprites.find(fileName);
    if (known != mSprites.end())
        if (std::shared_ptr<Lumo::Image> held = known->second.lock())
            return new ZephroImage(held);
    // A new picture: within what all sprites may hold and the caller allows.
    const int64_t room = std::max<int64_t>(kSpritePixelLimit - SpritePixels(), 0);
    ImageLib::PixelLimit limit;
    // The tighter bound wins: with 16,000,000 of the 16,777,216 pixels held, 777,216 are left, or
    // fewer if the allowance has less. Both are kept from going below zero.
    limit.pixels = std::min(room, std::max<int64_t>(mPixelAllowance - mDecodedPixels, 0));
    std::shared_ptr<Lumo::Image> picture(mApp->GetImageWithin(fileName, true, &limit));
    // Counted before the refusal test, so whatever was decoded is charged either way.
    mDecodedPixels += limit.decoded;
    if (limit.Refused()) {
        mRefusedPixels = limit.refusedWidth * limit.refusedHeight;
        mRefused = std::string(fileName) + " (" + std::to_string(limit.refusedWidth) + " x " +
                   std::to_string(limit.refusedHeight) + " pixels)";
        return nullptr;
    }
    // A picture the engine could not make is not cached, yet the caller still gets an image: its
    // sizes are 0 and its bits null, which SetSprite turns into squares.
    if (picture)
        mSprites[fileName] = picture;
    return new ZephroImage(picture);
}

int64_t ParticleZephroAPI::SpritePixels()
{
    int64_t pixels = 0;
    // Each file counts once, however many images share it. Expired entries are dropped on the way,
    // and erase returns the next entry, so the loop steps forward only past those it keeps.
    for (auto entry = mSprites.begin(); entry != mSprites.end();) {
        std::shared_ptr<Lumo::Image> picture = entry->second.lock();
        if (!picture) {
            entry = mSprites.erase(entry);
            continue;
        }
        // One side is widened first so that the product is made in 64 bits.
        pixels += int64_t(std::max(picture->GetWidth(), 0)) * std::max(picture->GetHeight(), 0);
        ++entry;
    }
    return pixels;
}

void ParticleZephroAPI::SetBlendMode(int mode)
{
    // Any mode other than 1 draws normally.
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
    // The picture is needed here for its size, as the whole of it becomes the source rectangle.
    if (picture != nullptr)
        DrawImageRotScaledRect(image, x, y, angle, scale, Rect{0, 0, picture->GetWidth(), picture->GetHeight()});
}

void ParticleZephroAPI::DrawParticleSystem(ParticleSystem* system, Graphics* g, bool fastStretch)
{
    // Set before the system draws, since the calls it makes back into this adapter find their
    // target here.
    mGraphics = g;
    if (g != nullptr) {
        // Saved before tinting and stretching are changed, so that PopState undoes both along with
        // the colours and blend modes the emitters set.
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
