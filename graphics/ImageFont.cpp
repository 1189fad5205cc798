/*
 * Measures and draws text with picture fonts made of layers, each with its own glyph picture,
 * metrics and colour rule. Changing the point size, scale or tags only marks the active layers
 * stale; Prepare rebuilds them before the next measuring or drawing. Drawing queues the glyphs of
 * every active layer into shared buckets by their order, then walks the buckets and hands runs of
 * glyphs to Graphics. The queue is global, so one lock is held from the first glyph queued until
 * the buckets are empty again. Duplicated fonts share their font data by reference count.
 */
#include "graphics/ImageFont.h"

#include "base/Common.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "platform/system/win32.h"

#include <algorithm>
#include <cstdint>

namespace Lumo {

namespace {

// Largest scaled glyph strip built for one layer; beyond it the layer draws nothing.
const int64_t kMaxScaledSide = 32768;
// Both limits apply: a strip of the full 32768 width may be at most 2048 rows high.
const int64_t kMaxScaledPixels = 64 * 1024 * 1024;

// Truncation towards zero, kept within the int range.
int Trunc(double value)
{
    // The negated comparison also catches NaN, which becomes 0. Casting NaN or an out-of-range
    // double to int would be undefined.
    if (!(value > -2147483648.0))
        return value != value ? 0 : INT32_MIN;
    if (value > 2147483647.0)
        return INT32_MAX;
    return static_cast<int>(value);
}

// Positions and widths are summed in 64 bits and narrowed here, so a sum past the int range stops
// at its end.
int Clamp(int64_t value)
{
    return static_cast<int>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, value)));
}

// One glyph of one layer waiting to be drawn, linked to the next one in the same bucket. Commands
// come from the fixed pool, so they need no allocation.
struct RenderCommand {
    Image* image;
    int drawMode;
    ImagePiece piece; // its colour is the layer's
    RenderCommand* next;
};

// The glyph-draw queue shared by every image font, used under the text lock.
RenderCommand gRenderCommandPool[ImageFont::kMaxRenderCommands];
// Each bucket is a linked list in queuing order. Appending at the tail keeps glyphs of equal order
// in text order and, within a character, in layer order.
RenderCommand* gRenderHead[256];
RenderCommand* gRenderTail[256];

struct TextLock {
    CRITICAL_SECTION section;
    TextLock() { InitializeCriticalSection(&section); }
    ~TextLock() { DeleteCriticalSection(&section); }
};
TextLock gTextLock;

// Releases the lock on every way out of the scope, early returns included.
struct TextLockGuard {
    TextLockGuard() { EnterCriticalSection(&gTextLock.section); }
    ~TextLockGuard() { LeaveCriticalSection(&gTextLock.section); }
};

// Scales a channel by the layer's multiplier, where 255 leaves it unchanged, then adds the layer's
// offset. Multiplier 128, offset 20 and channel 255 give 148; multiplier 255, offset 100 and
// channel 200 give 300, held at 255.
int LayerChannel(int mult, int add, int channel)
{
    int64_t value = int64_t(mult) * channel / 255 + add;
    // Channels stay in 0..255; the drawing paths index tables with them.
    return static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(255, value)));
}

} // namespace

// A picture the layer does not own is shared by pointer; an owned strip is cloned, since each
// owner deletes its own. If an owned picture is no MemoryImage the copy has no picture, and
// drawing skips its glyphs.
ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : mBaseLayer(other.mBaseLayer), mScaledImage(other.mScaledImage), mOwnsImage(other.mOwnsImage)
{
    std::copy(other.mScaledCharImageRects, other.mScaledCharImageRects + 256, mScaledCharImageRects);
    if (mOwnsImage && other.mScaledImage) {
        if (auto* memory = dynamic_cast<MemoryImage*>(other.mScaledImage))
            mScaledImage = new MemoryImage(*memory);
        else
            mOwnsImage = false, mScaledImage = nullptr;
    }
}

ActiveFontLayer::~ActiveFontLayer()
{
    if (mOwnsImage)
        delete mScaledImage;
}

ImageFont::ImageFont(LumoAppBase* app, const std::string& descriptorPath) : mFontData(new FontData())
{
    mFontData->AddRef();
    mFontData->Load(app, descriptorPath);
    mPointSize = mFontData->mDefaultPointSize;
    GenerateActiveLayers();
}

ImageFont::ImageFont(Image* image, const std::string& metricsPath) : mFontData(new FontData())
{
    mFontData->AddRef();
    mFontData->LoadFromMetricsFile(image, metricsPath);
    mPointSize = mFontData->mDefaultPointSize;
    GenerateActiveLayers();
}

// The font data is shared and gains a reference. The active layers are copied only when they are
// up to date; otherwise the copy builds its own on first use.
ImageFont::ImageFont(const ImageFont& other)
    : Font(other), mFontData(other.mFontData), mPointSize(other.mPointSize), mTagVector(other.mTagVector),
      mActiveListValid(other.mActiveListValid), mScale(other.mScale),
      mForceScaledImagesWhite(other.mForceScaledImagesWhite)
{
    mFontData->AddRef();
    if (mActiveListValid)
        for (const ActiveFontLayer& layer : other.mActiveLayerList)
            mActiveLayerList.emplace_back(layer);
}

ImageFont::~ImageFont()
{
    // The active layers point into the font data's layer list, so they are dropped while the
    // reference is still held.
    mActiveLayerList.clear();
    mFontData->Release();
}

Font* ImageFont::Duplicate()
{
    return new ImageFont(*this);
}

// Picks the layers that fit the point size and tags, gives each a picture and one source rectangle
// per character, and merges their metrics into the font's. Each active layer keeps a pointer to
// its base layer, so the font data's layers must stay in place while the list is in use.
// Uninitialised font data leaves list and metrics as they were.
void ImageFont::GenerateActiveLayers()
{
    if (!mFontData->mInitialized)
        return;
    mActiveLayerList.clear();
    mAscent = mAscentPadding = mHeight = mLineSpacingOffset = 0;
    bool first = true;
    for (FontLayer& L : mFontData->mFontLayerList) {
        // Both ends of the range are included; a maximum of -1 means no upper limit.
        if (mPointSize < L.mMinPointSize || (L.mMaxPointSize != -1 && mPointSize > L.mMaxPointSize))
            continue;
        // A layer needs all its required tags among the font's tags, and none of the font's tags
        // among its excluded ones.
        bool tagsMatch = true;
        for (const std::string& tag : L.mRequiredTags)
            tagsMatch = tagsMatch && std::find(mTagVector.begin(), mTagVector.end(), tag) != mTagVector.end();
        for (const std::string& tag : mTagVector)
            tagsMatch = tagsMatch && std::find(L.mExcludedTags.begin(), L.mExcludedTags.end(), tag) == L.mExcludedTags.end();
        if (!tagsMatch)
            continue;

        mActiveLayerList.emplace_back();
        ActiveFontLayer& A = mActiveLayerList.back();
        A.mBaseLayer = &L;
        double numer = 1, denom = 1;
        // A layer with point size 0 has no size of its own and follows mScale alone. Otherwise
        // point size 24 at scale 1.5 over a layer made for 12 gives 36 / 12, a ratio of 3.
        bool scaled = mScale != 1.0 || (L.mPointSize != 0 && L.mPointSize != mPointSize);
        if (scaled) {
            if (L.mPointSize == 0) {
                numer = mScale;
            } else {
                numer = mPointSize * mScale;
                denom = L.mPointSize;
            }
        }
        double ratio = numer / denom;

        if (!scaled) {
            A.mScaledImage = L.mImage.GetImage();
            for (int c = 0; c < 256; c++)
                A.mScaledCharImageRects[c] = L.mCharData[c].mImageRect;
        } else {
            // The scaled glyphs are laid side by side in character order: widths 5, 0 and 7 start
            // at 0, 5 and 5 and take 12 in all. The rectangles are filled before the size check,
            // so they exist even when no strip is built.
            int64_t totalWidth = 0, maxHeight = 0;
            for (int c = 0; c < 256; c++) {
                const Rect& r = L.mCharData[c].mImageRect;
                // A negative ratio would give negative sizes; such glyphs take no room.
                int w = std::max(0, Trunc(r.mWidth * ratio));
                int h = std::max(0, Trunc(r.mHeight * ratio));
                A.mScaledCharImageRects[c] = Rect(Clamp(totalWidth), 0, w, h);
                totalWidth += w;
                maxHeight = std::max<int64_t>(maxHeight, h);
            }
            Image* source = L.mImage.GetImage();
            if (totalWidth <= kMaxScaledSide && maxHeight <= kMaxScaledSide &&
                totalWidth * maxHeight <= kMaxScaledPixels) {
                MemoryImage* image = new MemoryImage(mFontData->mApp);
                image->Create(static_cast<int>(totalWidth), static_cast<int>(maxHeight));
                if (source) {
                    Graphics g(image);
                    for (int c = 0; c < 256; c++) {
                        const Rect& from = L.mCharData[c].mImageRect;
                        if (from.mWidth > 0 && from.mHeight > 0)
                            g.DrawImageStretched(source, A.mScaledCharImageRects[c], from);
                    }
                }
                if (mForceScaledImagesWhite) {
                    if (uint32_t* bits = image->GetBits()) {
                        // Sets red, green and blue to 255 and keeps the alpha byte, so that the
                        // glyph's colour comes wholly from the tint.
                        for (size_t i = 0; i < image->PixelCount(); i++)
                            bits[i] |= 0x00FFFFFF;
                        image->BitsChanged();
                    }
                }
                image->Palettize();
                A.mScaledImage = image;
                A.mOwnsImage = true;
            }
        }

        int ascent = Trunc(L.mAscent * ratio);
        int height = Trunc((L.mHeight != 0 ? L.mHeight : L.mDefaultHeight) * ratio);
        int padding = Trunc(L.mAscentPadding * ratio);
        int spacing = Trunc(L.mLineSpacingOffset * ratio);
        mAscent = std::max(mAscent, ascent);
        mHeight = std::max(mHeight, height);
        // The first layer sets padding and spacing outright: against the initial 0, a minimum
        // could never rise above 0 and a maximum would lose negative spacing.
        mAscentPadding = first ? padding : std::min(mAscentPadding, padding);
        mLineSpacingOffset = first ? spacing : std::max(mLineSpacingOffset, spacing);
        first = false;
    }
}

void ImageFont::Prepare()
{
    if (!mActiveListValid) {
        GenerateActiveLayers();
        mActiveListValid = true;
    }
}

// The width of ch plus its kerning after prevChar, taken from the layer where that is largest, or
// 0 without active layers. Width and kerning are truncated separately, as in drawing: at factor
// 1.5, width 5 and kerning 1 give 7 + 1 = 8, not 9.
int ImageFont::CharWidthKern(char ch, char prevChar)
{
    Prepare();
    int c = mFontData->mCharMap[static_cast<unsigned char>(ch)];
    int p = prevChar != 0 ? mFontData->mCharMap[static_cast<unsigned char>(prevChar)] : 0;
    bool any = false;
    int best = 0;
    for (const ActiveFontLayer& A : mActiveLayerList) {
        const FontLayer& L = *A.mBaseLayer;
        double factor = L.mPointSize != 0 ? mPointSize * mScale / L.mPointSize : mScale;
        int width = Trunc(L.mCharData[c].mWidth * factor);
        int kerning = 0;
        // The pair's kerning is stored with the left character and indexed by the right one. Index
        // 0 stands for no neighbour, which also leaves out the layer's spacing.
        if (p != 0)
            kerning = Trunc((double(L.mCharData[p].mKerningOffsets[c]) + L.mSpacing) * factor);
        int value = Clamp(int64_t(width) + kerning);
        // The flag lets the first layer's value stand even when it is negative.
        if (!any || value > best)
            best = value;
        any = true;
    }
    return best;
}

int ImageFont::CharWidth(char ch)
{
    return CharWidthKern(ch, 0);
}

int ImageFont::StringWidth(const std::string& text)
{
    int64_t width = 0;
    for (size_t i = 0; i < text.size(); i++)
        width += CharWidthKern(text[i], i > 0 ? text[i - 1] : 0);
    return Clamp(width);
}

void ImageFont::DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect&)
{
    DrawStringLayered(g, x, y, text, color, nullptr, nullptr);
}

// Queues the whole string before drawing, because a glyph's order can place it under or over
// glyphs of other characters. y is the baseline. rects receives one rectangle per queued glyph, in
// queuing order, and width the distance the pen moved.
void ImageFont::DrawStringLayered(Graphics* g, int x, int y, const std::string& text, const Color& color,
                                  std::vector<Rect>* rects, int* width)
{
    TextLockGuard lock;
    if (rects)
        rects->clear();
    if (!mFontData->mInitialized) {
        if (width)
            *width = 0;
        return;
    }
    Prepare();
    // Tinting is switched on for the layer colours and put back at the end.
    bool oldTint = g->GetTintImages();
    g->SetTintImages(true);

    // What a layer gives every character, its scale, colour and offsets,
    // is worked out once here for the first layers.
    struct LayerPlan {
        const FontLayer* layer;
        const ActiveFontLayer* active;
        double r;
        Color color;
        int64_t offsetX, ascent; // the layer's x offset; its ascent less its y offset
    };
    // Plans for up to 16 layers are kept on the stack; the plan of a further layer is worked out
    // again for each character.
    constexpr int kPlanned = 16;
    LayerPlan plans[kPlanned];
    auto planOf = [&](const ActiveFontLayer& A) {
        const FontLayer& L = *A.mBaseLayer;
        LayerPlan plan;
        plan.layer = &L;
        plan.active = &A;
        plan.r = L.mPointSize != 0 ? mScale * mPointSize / L.mPointSize : mScale;
        plan.color = Color(LayerChannel(L.mColorMult.mRed, L.mColorAdd.mRed, color.mRed),
                           LayerChannel(L.mColorMult.mGreen, L.mColorAdd.mGreen, color.mGreen),
                           LayerChannel(L.mColorMult.mBlue, L.mColorAdd.mBlue, color.mBlue),
                           LayerChannel(L.mColorMult.mAlpha, L.mColorAdd.mAlpha, color.mAlpha));
        plan.offsetX = L.mOffsetX;
        plan.ascent = int64_t(L.mAscent) - L.mOffsetY;
        return plan;
    };
    int planned = 0;
    for (ActiveFontLayer& A : mActiveLayerList) {
        if (planned == kPlanned)
            break;
        plans[planned++] = planOf(A);
    }
    const bool allPlanned = planned == (int)mActiveLayerList.size();

    // The queue's buckets in use; all of them are empty between strings.
    int lowBucket = 256, highBucket = -1;
    int used = 0;
    int64_t pen = x;
    bool full = false;
    // One glyph of one layer into the queue; false when the queue is full.
    auto queue = [&](const LayerPlan& plan, int c, int n, int64_t& next) {
        const FontLayer& L = *plan.layer;
        const FontGlyph& glyph = L.mCharData[c];
        const double r = plan.r;
        int64_t offsetX = int64_t(glyph.mOffset.x) + plan.offsetX;
        // How far the glyph's top lies above the baseline: ascent 20, no layer offset and glyph
        // offset 3 give 17, so a baseline at 100 draws from row 83.
        int64_t rise = plan.ascent - glyph.mOffset.y;
        // Kerning and spacing apply between two characters only, so nothing is added after the
        // last one.
        int64_t kernUnits = n != 0 ? int64_t(glyph.mKerningOffsets[n]) + L.mSpacing : 0;
        int64_t drawX, drawY, advance, kerning;
        if (r != 1.0) {
            drawX = pen + Trunc(r * double(offsetX));
            drawY = int64_t(y) - Trunc(r * double(rise));
            advance = Trunc(r * glyph.mWidth);
            kerning = n != 0 ? Trunc(r * double(kernUnits)) : 0;
        } else {
            drawX = pen + offsetX;
            drawY = int64_t(y) - rise;
            advance = glyph.mWidth;
            kerning = kernUnits;
        }
        // Tested before the pool is indexed; a string with more glyphs than the pool holds is cut
        // short.
        if (used == kMaxRenderCommands)
            return false;
        RenderCommand& cmd = gRenderCommandPool[used++];
        cmd.image = plan.active->mScaledImage;
        cmd.drawMode = L.mDrawMode;
        cmd.piece.x = Clamp(drawX);
        cmd.piece.y = Clamp(drawY);
        cmd.piece.srcRect = plan.active->mScaledCharImageRects[c];
        cmd.piece.color = plan.color;
        cmd.next = nullptr;
        int64_t order = int64_t(glyph.mOrder) + L.mBaseOrder;
        // Order 0 falls in the middle at bucket 128. Orders below -128 share bucket 0 and those
        // above 127 share bucket 255.
        int bucket = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(255, order + 128)));
        // The range in use lets the drawing and clearing loops pass over untouched buckets at
        // either end.
        lowBucket = std::min(lowBucket, bucket);
        highBucket = std::max(highBucket, bucket);
        if (gRenderTail[bucket])
            gRenderTail[bucket]->next = &cmd;
        else
            gRenderHead[bucket] = &cmd;
        gRenderTail[bucket] = &cmd;
        if (rects)
            rects->push_back(Rect(cmd.piece.x, cmd.piece.y, cmd.piece.srcRect.mWidth, cmd.piece.srcRect.mHeight));
        // The layer that reaches furthest sets the next pen position. As next starts at pen, the
        // pen never moves left.
        next = std::max(next, pen + advance + kerning);
        return true;
    };
    for (size_t i = 0; i < text.size() && !full; i++) {
        int c = mFontData->mCharMap[static_cast<unsigned char>(text[i])];
        int n = i + 1 < text.size() ? mFontData->mCharMap[static_cast<unsigned char>(text[i + 1])] : 0;
        int64_t next = pen;
        if (allPlanned) {
            for (int layer = 0; layer < planned && !full; layer++)
                full = !queue(plans[layer], c, n, next);
        } else {
            int layer = 0;
            for (ActiveFontLayer& A : mActiveLayerList) {
                full = !queue(layer < planned ? plans[layer] : planOf(A), c, n, next);
                layer++;
                if (full)
                    break;
            }
        }
        // When the pool runs out within a character, the glyphs already queued are still drawn,
        // but pen and width leave that character out.
        if (!full)
            pen = next;
    }
    if (width)
        *width = Clamp(pen - x);

    // The glyphs in their order; those next to each other from one picture in
    // one draw mode go down together.
    Color oldColor = g->GetColor();
    const int oldMode = g->GetDrawMode();
    constexpr int kRun = 64;
    ImagePiece run[kRun];
    int runLength = 0;
    Image* runImage = nullptr;
    int runMode = oldMode;
    auto drawRun = [&]() {
        if (runLength == 0)
            return;
        g->SetDrawMode(runMode);
        g->DrawImagePieces(runImage, run, runLength);
        g->SetDrawMode(oldMode);
        runLength = 0;
    };
    // Buckets go from low to high, so glyphs of a higher order land on top.
    for (int bucket = lowBucket; bucket <= highBucket; bucket++) {
        for (RenderCommand* cmd = gRenderHead[bucket]; cmd; cmd = cmd->next) {
            if (!cmd->image)
                continue;
            // A layer mode of -1 takes the draw mode the context had on entry.
            const int mode = cmd->drawMode != -1 ? cmd->drawMode : oldMode;
            // The pending run goes out before its picture and mode are replaced below. With one
            // picture and mode throughout, 150 glyphs go down as 64, 64 and 22.
            if (runLength == kRun || cmd->image != runImage || mode != runMode)
                drawRun();
            runImage = cmd->image;
            runMode = mode;
            run[runLength++] = cmd->piece;
        }
    }
    // Sends the last run, which no later glyph has pushed out.
    drawRun();
    // The next string reuses the pool from its start, so a head left behind would lead into
    // overwritten commands. This has to happen while the lock is held.
    for (int bucket = lowBucket; bucket <= highBucket; bucket++)
        gRenderHead[bucket] = gRenderTail[bucket] = nullptr;
    g->SetColor(oldColor);
    g->SetTintImages(oldTint);
}

void ImageFont::SetPointSize(int pointSize)
{
    mPointSize = pointSize;
    // Marking the list stale is enough: several changes in a row cost one rebuild, at the next
    // measuring or drawing.
    mActiveListValid = false;
}

int ImageFont::GetPointSize()
{
    return mPointSize;
}

void ImageFont::SetScale(double scale)
{
    mScale = scale;
    mActiveListValid = false;
}

int ImageFont::GetDefaultPointSize()
{
    return mFontData->mDefaultPointSize;
}

bool ImageFont::AddTag(const std::string& tag)
{
    if (HasTag(tag))
        return false;
    mTagVector.push_back(StringToUpper(tag));
    mActiveListValid = false;
    return true;
}

bool ImageFont::RemoveTag(const std::string& tag)
{
    std::string upper = StringToUpper(tag);
    auto end = std::remove(mTagVector.begin(), mTagVector.end(), upper);
    // Nothing was moved out, so the tag was not there and the active layers stay valid.
    if (end == mTagVector.end())
        return false;
    mTagVector.erase(end, mTagVector.end());
    mActiveListValid = false;
    return true;
}

bool ImageFont::HasTag(const std::string& tag)
{
    return std::find(mTagVector.begin(), mTagVector.end(), tag) != mTagVector.end();
}

std::string ImageFont::GetDefine(const std::string& name)
{
    const DataElement* value = mFontData->FindDefine(name);
    // An unknown name gives an empty string.
    return value ? DescParser::DataElementToString(value) : std::string();
}

} // namespace Lumo
