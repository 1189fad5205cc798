// The flashlight search in a dark picture: a lamp that follows the pointer
// shows the lit picture with the hidden objects, cut to the lamp's shape; a
// click on an object's opaque pixel finds it. Drawn by the widget tree.
#pragma once

#include "game/config/GameScreen.h"
#include "game/seams/MiniGameWidget.h"
#include "quest/MiniGameSeam.h"

#include <memory>

namespace Lumo {

class Image;
class MemoryImage;

class MGFlashlight : public MiniGameWidget, public MGFlashlightApi {
public:
    static constexpr int kMaxObjects = 128;
    // The layer covers the game's screen.
    static constexpr int kLayerWidth = kGameWidth;
    static constexpr int kLayerHeight = kGameHeight;

    Image* mDark = nullptr;
    Image* mLight = nullptr;
    Image* mLamp = nullptr;  // its alpha is the light's shape
    Image* mCover = nullptr; // a strip of cels when wider than high
    double mCoverFrame = 0.0;
    double mCoverSpeed = 0.1; // cels per update
    std::unique_ptr<MemoryImage> mLampImage;
    std::unique_ptr<MemoryImage> mLayer; // the hidden objects at their places
    int mLampX = 0;
    int mLampY = 0;
    int mObjects[kMaxObjects] = {};
    bool mFound[kMaxObjects] = {};
    int mObjectCount = 0;
    int mRemaining = 0;

    explicit MGFlashlight(GameApp* app);
    ~MGFlashlight() override;

    void UpdateF(float step) override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    using Widget::MouseDown;
    using Widget::MouseUp;
    void MouseDrag(int x, int y) override;

    void Start() override;
    void Stop() override;
    void ReloadCover(const std::string& objectName) override;
    void SetCoverSpeed(double speed) override;

    // The objects layer's alpha at (x, y); 0 off the layer.
    int LayerAlpha(int x, int y);

private:
    // The lamp at the pointer, kept on the screen, and its image again.
    void PlaceLamp(int x, int y);
    // The lamp image again at the lamp's place.
    void BuildLampImage();
    void TakeCover(Image* cover);
};

} // namespace Lumo
