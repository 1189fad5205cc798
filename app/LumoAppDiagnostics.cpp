// Developer tools: numbered screenshots and the dump of every registered image.
#include "app/LumoAppBase.h"

#include "base/Common.h"
#include "base/Paths.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "graphics/ImageLib.h"
#include "graphics/MemoryImage.h"
#include "graphics/TextureData.h"
#include "graphics/VideoStats.h"
#include "platform/system/files.h"
#include "platform/system/win32.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace Lumo {

namespace {

// Lends pixels to an ImageLib picture for writing, and takes them back.
bool WriteBorrowed(bool png, const std::string& path, uint32_t* bits, int width, int height)
{
    // The picture only borrows the caller's pixels: a vector's storage or the bits of a temporary
    // copy.
    ImageLib::Image image;
    image.mWidth = width;
    image.mHeight = height;
    image.mBits = bits;
    bool written = png ? ImageLib::WritePNGImage(path, &image) : ImageLib::WriteJPEGImage(path, &image);
    // Detached before the picture is destroyed, since the pixels still belong to the caller.
    image.mBits = nullptr;
    return written;
}

// Bytes an image takes in each form of storage, computed from its dimensions except for the
// texture. The image pointer is not owned, and is null in the totals record.
struct ImageFigures {
    MemoryImage* image;
    int64_t bits = 0, surface = 0, palette = 0, nativeAlpha = 0, rlAlpha = 0, rlAdditive = 0, texture = 0;
    int64_t Total() const { return bits + surface + palette + nativeAlpha + rlAlpha + rlAdditive + texture; }
};

// Adds up whichever forms are present at the same time; absent ones stay 0.
ImageFigures Measure(MemoryImage* image)
{
    ImageFigures f;
    f.image = image;
    // Widened before multiplying, so large dimensions do not overflow an int.
    int64_t pixels = static_cast<int64_t>(image->mWidth) * image->mHeight;
    if (image->mBits)
        f.bits = 4 * pixels;
    // Only a DDImage can have a surface; for other images the cast gives null and the figure stays
    // 0.
    if (DDImage* surfaceImage = dynamic_cast<DDImage*>(image); surfaceImage && surfaceImage->mSurface)
        f.surface = 4 * pixels;
    // One index byte per pixel plus 256 colours of 4 bytes: a 100 x 50 image counts 5000 + 1024 =
    // 6024.
    if (image->mColorTable)
        f.palette = pixels + 1024;
    // With a colour table the alpha data is counted per table entry, otherwise at 4 bytes per
    // pixel.
    if (image->mNativeAlphaData)
        f.nativeAlpha = image->mColorTable ? 1024 : 4 * pixels;
    if (image->mRLAlphaData)
        f.rlAlpha = pixels;
    if (image->mRLAdditiveData)
        f.rlAdditive = pixels;
    if (image->mTextureData)
        f.texture = TextureDataBytes(*image->mTextureData);
    return f;
}

std::string Bytes(int64_t n)
{
    // Limited before narrowing, so a larger sum shows as the 32-bit maximum instead of wrapping
    // negative.
    return CommaSeparate(static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX)));
}

// Paths come from data files: the page shows them as text.
std::string HtmlEscape(const std::string& text)
{
    std::string out;
    // One pass over the source characters, so the ampersands of inserted entities are not escaped
    // again.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Writes to a file it does not own; DumpImageList opens and closes it. Text is put out as markup,
// so callers escape anything that comes from data.
class HtmlPage {
public:
    explicit HtmlPage(FILE* file) : mFile(file) {}
    void Put(const std::string& text) { std::fputs(text.c_str(), mFile); }
    void Line(const std::string& text)
    {
        Put(text);
        Put("\n");
        // Flushed line by line, so the rows written so far are on disk if the dump stops midway.
        std::fflush(mFile);
    }
    void Cell(const std::string& text) { Line("<TD>" + text + "</TD>"); }
    // A zero figure becomes a non-breaking space, which keeps the table cell from being empty.
    void FigureCell(const char* label, int64_t bytes) { Cell(bytes ? std::string(label) + "<BR>" + Bytes(bytes) : "&nbsp;"); }
    void FlagCell(const char* label, bool set) { Cell(set ? label : "&nbsp;"); }

private:
    FILE* mFile;
};

// With 100 ms between tries, the dump gives up after about 5 seconds.
const int kDumpFolderTries = 50;

} // namespace

// Saves the draw surface as the next numbered PNG; does nothing when there is no surface.
void LumoAppBase::TakeScreenshot()
{
    if (!mDDInterface || !mDDInterface->mDrawSurface)
        return;
    std::string folder = GetAppDataFolder() + "_screenshots";
    MkDir(folder);
    folder += "/";

    // The new number is one above the highest found, and gaps are not filled: image1 and image3
    // lead to image4, an empty folder to image1.
    int largest = 0;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*.png").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            int number = 0;
            if (std::sscanf(found.cFileName, "image%d.png", &number) == 1)
                largest = std::max(largest, number);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    std::string path = folder + "image" + FormatString("%d.png", largest + 1);

    IDirectDrawSurface* surface = mDDInterface->mDrawSurface;
    // The interface has no draw surface while the wrapper holds it. Nothing up to the line that
    // puts it back may return early, or the interface would be left without one.
    mDDInterface->mDrawSurface = nullptr;
    DDImage wrapper(mDDInterface);
    wrapper.SetSurface(surface);
    uint32_t* bits = wrapper.GetBits();
    std::vector<uint32_t> pixels;
    if (bits)
        pixels.assign(bits, bits + static_cast<size_t>(wrapper.mWidth) * wrapper.mHeight);
    wrapper.DeleteSurface();
    mDDInterface->mDrawSurface = surface;

    // If the surface gave no pixels, no file is written and the clock is left alone.
    if (!pixels.empty()) {
        WriteBorrowed(true, path, pixels.data(), wrapper.mWidth, wrapper.mHeight);
        ResetUpdateClock();
    }
}

// Writes a page with one row per registered image, largest first. The row index ties everything
// together: row 3 links to img0003.png and shows thumb0003.jpg.
void LumoAppBase::DumpImageList()
{
    std::string dumpFolder = GetAppDataFolder() + "_dump";
    // Removing the old dump keeps pictures of a longer earlier list from lingering beside the new
    // ones.
    DeleteFolderTree(dumpFolder);
    // A folder that cannot be made (the old one would not go) ends the dump after a while.
    int tries = 0;
    // mkdir also fails while the folder still exists, so this loop waits for the deletion to take
    // effect.
    while (crt_mkdir(dumpFolder.c_str()) != 0) {
        if (++tries >= kDumpFolderTries)
            return;
        Sleep(100);
    }
    std::string folder = dumpFolder + "\\";
    FILE* file = crt_fopen((folder + "imagelist.html").c_str(), "w");
    if (!file)
        return;
    HtmlPage page(file);

    std::time_t now = std::time(nullptr);
    page.Put("<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>");
    page.Put(std::asctime(std::localtime(&now)));
    page.Line("</B></FONT><BR>");

    std::vector<ImageFigures> list;
    for (MemoryImage* image : mImageSet)
        list.push_back(Measure(image));
    // All images are measured before any is copied for its picture; images of equal size keep the
    // order of the set.
    std::stable_sort(list.begin(), list.end(),
                     [](const ImageFigures& a, const ImageFigures& b) { return a.Total() > b.Total(); });
    ImageFigures sums;
    sums.image = nullptr;
    int64_t total = 0;
    // Summed ahead of the rows because the page shows it above the table.
    for (const ImageFigures& f : list)
        total += f.Total();

    page.Put("Total Image Allocation: ");
    page.Put(Bytes(total));
    page.Line(" bytes<BR>");
    page.Line("<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>");

    for (size_t k = 0; k < list.size(); ++k) {
        const ImageFigures& f = list[k];
        MemoryImage* image = f.image;
        int w = image->mWidth, h = image->mHeight;
        page.Line("<TR>");
        page.Line(FormatString("<TD><A HREF=img%04d.png><IMG SRC=thumb%04d.jpg WIDTH=%d HEIGHT=%d></A></TD>",
                               static_cast<int>(k), static_cast<int>(k), 64, 64));
        page.Line("<TD ALIGN=RIGHT>" + FormatString("%d x %d<BR>%s bytes", w, h, Bytes(f.Total()).c_str()) + "</TD>");
        page.FigureCell("mBits", f.bits);
        page.FigureCell("Palletized", f.palette);
        page.FigureCell("DDSurface", f.surface);
        // Tests the texture itself rather than its byte count, so the format name appears even
        // with a figure of 0.
        if (image->mTextureData)
            page.Cell(std::string("Texture<BR>") + TextureFormatName(image->mTextureData->mFormat) + "<BR>" +
                      Bytes(f.texture));
        else
            page.Cell("&nbsp;");
        page.FlagCell("Volatile", image->mVolatile);
        page.FlagCell("Forced", image->mForced);
        page.FlagCell("HasAlpha", image->mHasAlpha);
        page.FlagCell("HasTrans", image->mHasTrans);
        page.FigureCell("NativeAlpha", f.nativeAlpha);
        page.FigureCell("RLAlpha", f.rlAlpha);
        page.FigureCell("RLAdditive", f.rlAdditive);
        page.Cell(image->mPath.empty() ? "&nbsp;" : HtmlEscape(image->mPath));
        page.Line("</TR>");
        // Added before the skips below, so an image without pictures still counts in the totals.
        sums.bits += f.bits;
        sums.palette += f.palette;
        sums.surface += f.surface;
        sums.texture += f.texture;
        sums.nativeAlpha += f.nativeAlpha;
        sums.rlAlpha += f.rlAlpha;
        sums.rlAdditive += f.rlAdditive;

        if (w <= 0 || h <= 0)
            continue;
        // GetBits is called on a temporary copy, not on the registered image. The pixels are used
        // only within this round, while the copy exists.
        MemoryImage copy(*image);
        uint32_t* bits = copy.GetBits();
        if (!bits)
            continue;
        std::vector<uint32_t> thumb(64 * 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Takes the source pixel under the centre of each thumbnail pixel, stretching to a
                // square. For a width of 128, x = 0 gives 64 / 64 = 1 and x = 63 gives 8128 / 64 =
                // 127; the result stays below the width.
                int sx = static_cast<int>((x + 0.5) * w) / 64;
                int sy = static_cast<int>((y + 0.5) * h) / 64;
                thumb[static_cast<size_t>(y) * 64 + x] = bits[static_cast<size_t>(sy) * w + sx];
            }
        WriteBorrowed(false, folder + FormatString("thumb%04d.jpg", static_cast<int>(k)), thumb.data(), 64, 64);
        WriteBorrowed(true, folder + FormatString("img%04d.png", static_cast<int>(k)), bits, w, h);
    }

    // The cells must follow the column order of the image rows, with blanks under the four flags
    // and the path.
    page.Line("<TR>");
    page.Line("<TD>Totals</TD>");
    page.Cell(Bytes(total));
    page.Cell(Bytes(sums.bits));
    page.Cell(Bytes(sums.palette));
    page.Cell(Bytes(sums.surface));
    page.Cell(Bytes(sums.texture));
    for (int i = 0; i < 4; ++i)
        page.Cell("&nbsp;");
    page.Cell(Bytes(sums.nativeAlpha));
    page.Cell(Bytes(sums.rlAlpha));
    page.Cell(Bytes(sums.rlAdditive));
    page.Cell("&nbsp;");
    page.Line("</TR>");
    page.Line("</TABLE></CENTER></BODY></HTML>");
    std::fclose(file);
}

} // namespace Lumo
