/*
 * Turns generated pictures and byte buffers into files below one root folder, and paints the
 * paper, plate and book-spread artwork that several picture groups share. Each writer first has
 * the path built and its folders created, then hands the result of the write to one place that
 * keeps the count and the error flag. A failed file doesn't stop the run, so the flag has to be
 * read after the last write.
 */
#include "Sample.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace Sample {

// An error from creating the folders is dropped here; it surfaces when the write that follows
// fails and Done reports it.
std::string Output::Prepare(const std::string& name)
{
    std::filesystem::path path = std::filesystem::path(mRoot) / name;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    return path.string();
}

// Only successful files are counted, and one failure clears mOk for good, as no later success sets
// it again.
void Output::Done(const std::string& name, bool written)
{
    if (written) {
        mCount++;
        return;
    }
    std::fprintf(stderr, "makesample: cannot write %s/%s\n", mRoot.c_str(), name.c_str());
    mOk = false;
}

void Output::Png(const std::string& name, const Canvas& picture)
{
    Done(name, picture.WritePng(Prepare(name)));
}

void Output::Jpeg(const std::string& name, const Canvas& picture, int quality)
{
    Done(name, picture.WriteJpeg(Prepare(name), quality));
}

void Output::Bytes(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::string path = Prepare(name);
    FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered data may reach the disk only on closing, so a failed close counts as a failed
    // write.
    if (file && std::fclose(file) != 0)
        ok = false;
    Done(name, ok);
}

void DrawPaperSheet(Canvas& c, int x, int y, int w, int h, uint32_t seed)
{
    Random random(seed);
    // Fibres: a faint, slowly varying shade so the paper is not flat.
    double phase = random.Unit() * 6.28;
    c.ShadeOver(x, y, w, h, [&](int i, int j) {
        // The callback gets canvas coordinates, so the sheet's origin is subtracted to get
        // fractions of its size.
        double u = double(i - x) / w, v = double(j - y) / h;
        double edge = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
        // The rim covers the outer 6 percent: an edge of 0.03 gives 0.5, and 0.06 or more gives 0.
        double rim = edge < 0.06 ? (0.06 - edge) / 0.06 : 0.0;
        double grain = 0.5 + 0.5 * std::sin(phase + i * 0.021 + std::sin(j * 0.013) * 2.0);
        Rgba base = Mix(kPaper, kPaperDark, rim * 0.8 + grain * 0.08);
        return base;
    });
    c.RoundRectOutline(x + 4, y + 4, w - 8, h - 8, 6, 2, WithAlpha(kInk, 160));
}

void DrawPlate(Canvas& c, Face& face, int x, int y, int w, int h, const std::string& label, Rgba base, double glow,
               int textPixels)
{
    Rgba top = Mix(Mix(base, kWhite, 0.35), kWhite, glow * 0.4);
    Rgba bottom = Mix(base, kBlack, 0.25 - glow * 0.2);
    c.FillRoundRect(x + 1, y + 2, w - 2, h - 2, h * 0.3, WithAlpha(kBlack, 90));
    Canvas plate(w, h);
    plate.VerticalGradient(0, 0, w, h, top, bottom);
    Canvas shaped(w, h);
    // Only this shape's alpha is kept; its white is replaced by the gradient.
    shaped.FillRoundRect(0.5, 0.5, w - 2, h - 3, h * 0.3, kWhite);
    // Keep the gradient only inside the rounded shape.
    shaped.Shade(0, 0, w, h, [&](int i, int j) { return WithAlpha(plate.At(i, j), shaped.At(i, j).a); });
    c.Paste(shaped, x, y);
    c.RoundRectOutline(x + 0.5, y + 0.5, w - 2, h - 3, h * 0.3, 1.5, Mix(base, kBlack, 0.5));
    if (glow > 0)
        c.RoundRectOutline(x + 2, y + 2, w - 6, h - 7, h * 0.3, 2, WithAlpha(kGold, int(255 * glow)));
    if (!label.empty())
        c.Text(face, textPixels, x + w / 2.0 - 1, y + h / 2.0 + textPixels * 0.36, label,
               Mix(RGB(250, 240, 220), kWhite, glow), 0);
}

Canvas BookSpread(uint32_t seed)
{
    const int w = 767, h = 588;
    Canvas c(w, h);
    Random random(seed);
    double phase = random.Unit() * 6.28;
    c.Shade(0, 0, w, h, [&](int i, int j) {
        // Distance from the fold, 0 at column 383 and 1 at columns 0 and 766.
        double half = i < w / 2 ? double(w / 2 - i) / (w / 2) : double(i - w / 2) / (w / 2);
        // Darker towards the fold and the outer edges.
        double fold = std::exp(-half * 18.0) * 0.55;
        double outer = half > 0.96 ? (half - 0.96) / 0.04 * 0.35 : 0.0;
        double grain = 0.5 + 0.5 * std::sin(phase + j * 0.017 + std::sin(i * 0.011) * 2.5);
        return Mix(kPaper, kPaperDark, fold + outer + grain * 0.07);
    });
    c.Line(w / 2.0, 6, w / 2.0, h - 6, 1.5, WithAlpha(kInk, 70));
    return c;
}

} // namespace Sample
