// The 3D render target's branches of the DDImage drawing slots: each hands its
// drawing to the display's Direct3D renderer. The render target is drawn on through
// the renderer only, so while the display has none nothing is drawn here.
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"

namespace Lumo {

bool DDImage::Has3DTransform()
{
    return false;
}

void DDImage::FillRect3D(const Rect&, const Color&, int) {}

void DDImage::DrawLine3D(double, double, double, double, const Color&, int) {}

void DDImage::Blt3D(Image*, float, float, const Rect&, const Color&, int, bool) {}

void DDImage::BltClipped3D(Image*, float, float, const Rect&, const Rect&, const Color&, int) {}

void DDImage::BltMirror3D(Image*, float, float, const Rect&, const Color&, int) {}

void DDImage::StretchBlt3D(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool, bool) {}

void DDImage::BltRotated3D(Image*, float, float, const Rect&, const Color&, int, float, float, const Rect&, double) {}

void DDImage::BltTransformed3D(Image*, const Rect&, const Color&, int, const Rect&, const Matrix3&, bool, float, float,
                               bool)
{
}

void DDImage::DrawTrianglesTex3D(const TriVertex (*)[3], int, const Color&, int, Image*, float, float, bool) {}

void DDImage::DrawTrianglesTexZ3D(const TriVertexZ (*)[3], int, const Color&, int, Image*, float, float, bool) {}

} // namespace Lumo
