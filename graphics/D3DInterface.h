// The Direct3D renderer: draws into the display's draw surface with a Direct3D 7
// device while 3D is on. Keeps the device's fixed states, turns every drawing
// operation into transformed-and-lit vertices, and makes textures of pictures
// through the texture cache (TextureData). The first draw of a frame begins the
// scene and Flush (at the present) ends it. A failing Direct3D call leaves its
// text in gD3DLastError, which makes the display switch 3D off at the next present.
#pragma once

#include "graphics/Color.h"
#include "graphics/ImagePiece.h"
#include "graphics/Matrix3.h"
#include "graphics/Rect.h"
#include "graphics/TriVertex.h"
#include "graphics/TriVertexZ.h"
#include "platform/video/d3d.h"
#include "platform/video/ddraw.h"

#include <cstdint>
#include <list>
#include <set>
#include <string>

namespace Lumo {

class DDInterface;
class MemoryImage;

// Device limits and state shared with the texture cache (set by Init).
extern int32_t gMinTextureWidth;
extern int32_t gMinTextureHeight;
extern int32_t gMaxTextureWidth;
extern int32_t gMaxTextureHeight;
extern int32_t gMaxTextureAspectRatio;
extern int32_t gTextureFormats; // TEXFMT_ bits the device offers
extern bool gLinearFilter;      // the filter last given to the device
// The last failed Direct3D call since the last Flush; the display reads it.
extern std::string gD3DLastError;

// A growable vertex array with room for 100 vertices inside the object.
class VertexList {
public:
    VertexList() = default;
    VertexList(const VertexList& other);
    VertexList& operator=(const VertexList& other);
    ~VertexList();

    void Add(const D3DTLVERTEX& vertex);
    void Reserve(int count);
    void Clear() { mSize = 0; }
    int Size() const { return mSize; }
    D3DTLVERTEX* Data() { return mData; }
    D3DTLVERTEX& operator[](int i) { return mData[i]; }
    const D3DTLVERTEX& operator[](int i) const { return mData[i]; }

private:
    D3DTLVERTEX mInline[100];
    D3DTLVERTEX* mData = mInline;
    int mSize = 0;
    int mCapacity = 100;
};

class D3DInterface {
public:
    // Texture format codes, one bit each.
    enum { TEXFMT_A8R8G8B8 = 1, TEXFMT_A4R4G4B4 = 2, TEXFMT_R5G6B5 = 4, TEXFMT_PAL8 = 8 };

    HWND mHWnd = nullptr;
    IDirectDraw7* mDD7 = nullptr;                 // not owned
    IDirectDrawSurface7* mDrawSurface7 = nullptr; // owned: the render target
    IDirect3D7* mD3D = nullptr;                   // owned
    IDirect3DDevice7* mD3DDevice = nullptr;       // owned
    D3DVIEWPORT7 mViewport = {};                   // the one InitD3D set
    bool mSceneBegun = false;
    int mDrawModeSet = -1; // the blend the device has from SetDrawMode this scene; -1 none
    std::set<MemoryImage*> mTexturedImages; // not owned; under the display's critical section
    std::list<Matrix3> mTransformStack;      // nothing pushes onto it
    DDInterface* mDDInterface = nullptr;     // the display started on; not owned

    D3DInterface();
    virtual ~D3DInterface();
    D3DInterface(const D3DInterface&) = delete;
    D3DInterface& operator=(const D3DInterface&) = delete;

    bool InitFromDisplay(DDInterface* display);
    bool Init();
    // Whether drawing may go on; begins the scene on the first draw of a frame.
    bool BeginScene();
    void Flush();
    void Cleanup();

    // Sets the blend of mode 0 or 1 on the device when it is not the one set.
    void SetDrawMode(int mode);
    void SetLinearFilter(bool linear);

    void Blt(MemoryImage* src, float x, float y, const Rect& srcRect, const Color& color, int mode,
             bool linearFilter);
    // Pieces of one picture (a string's glyphs), each drawn as Blt draws it at
    // the origin plus its place, one after another: the scene, texture and
    // states are set up once and the quads go to the device together, one
    // call per texture tile in turn.
    void BltPieces(MemoryImage* src, const ImagePiece* pieces, int count, int mode, bool linearFilter,
                   float originX = 0, float originY = 0);
    void BltClipped(MemoryImage* src, float x, float y, const Rect& srcRect, const Rect* clip, const Color& color,
                    int mode);
    void BltMirror(MemoryImage* src, float x, float y, const Rect& srcRect, const Color& color, int mode);
    void StretchBlt(MemoryImage* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                    int mode, bool fastStretch, bool mirror);
    void BltRotated(MemoryImage* src, float x, float y, const Rect& clip, const Color& color, int mode, float centerX,
                    float centerY, const Rect& srcRect, double angle);
    void BltTransformed(MemoryImage* src, const Rect* clip, const Color& color, int mode, const Rect& srcRect,
                        const Matrix3& matrix, bool linearFilter, float x, float y, bool centered);
    // With a clip rectangle, only what lies inside it is drawn.
    void DrawTrianglesTex(const TriVertex (*triangles)[3], int count, const Color& color, int mode,
                          MemoryImage* texture, float tx, float ty, bool linearFilter, const Rect* clip = nullptr);
    void DrawTrianglesTexZ(const TriVertexZ (*triangles)[3], int count, const Color& color, int mode,
                           MemoryImage* texture, float tx, float ty, bool linearFilter, const Rect* clip = nullptr);
    void DrawLine(const Color& color, int mode, double x1, double y1, double x2, double y2);
    void FillRect(const Rect& rect, const Color& color, int mode);
    void FillPoly(const Color& color, const int32_t* points, int count, const Rect* clip, int mode, int tx, int ty);

    // The image has usable texture tiles afterwards.
    bool PrepareTexture(MemoryImage* image);
    void RemoveTexture(MemoryImage* image);
    // Lets go of the textures no scene has drawn from in the last idleScenes
    // scenes, of pictures that keep their pixels (the next draw makes them
    // again); a texture that holds a picture's only copy stays.
    void ReleaseIdleTextures(uint32_t idleScenes);
    uint32_t mScenes = 0; // scenes begun so far

    // True (and the failure recorded) when result is a failure.
    static bool CheckResult(const char* call, HRESULT result);
    // The texture format code of a pixel format (0: none), and the format of a code.
    static int TextureFormatOf(const DDPIXELFORMAT& format);
    static DDPIXELFORMAT PixelFormatOf(int code);
    static uint32_t DiffuseOf(const Color& color);

private:
    template <typename Vertex>
    void DrawTriangles(const Vertex (*triangles)[3], int count, const Color& color, int mode, MemoryImage* texture,
                       float tx, float ty, bool linearFilter, const Rect* clip);
    bool DrawStrip(D3DPRIMITIVETYPE type, D3DTLVERTEX* vertices, int count, const char* name);
};

// Sutherland-Hodgman passes over one vertex component (0 x, 1 y, 2 z, 3 tu, 4 tv).
void ClipPolygonMin(int component, float bound, const VertexList& in, VertexList& out);
void ClipPolygonMax(int component, float bound, const VertexList& in, VertexList& out);

// A locked 16- or 32-bit surface as 32-bit 0xFFRRGGBB pixels, width x height words.
void ReadSurface32(uint32_t* out, int width, int height, const DDSURFACEDESC2& desc);
void ReadSurface16(uint32_t* out, int width, int height, const DDSURFACEDESC2& desc);

} // namespace Lumo
