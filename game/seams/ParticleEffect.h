// A particle effect as the book menu uses it: loaded through the game object's
// hook (GameApp::LoadParticleEffect), moved, advanced, switched and drawn.
#pragma once

namespace Lumo {

class Graphics;

class ParticleEffect {
public:
    virtual ~ParticleEffect() {}
    // elapsed: update ticks.
    virtual void Update(float elapsed) = 0;
    // Draws through the game's particle drawing interface into g (the effect
    // hands g to the interface and restores g's state afterwards).
    virtual void Draw(Graphics* g) = 0;
    virtual void SetPosition(float x, float y) = 0;
    // Starts or stops the emission of every emitter.
    virtual void SetEmitting(bool emitting) = 0;
    // True while what it draws cannot change by itself (nothing emitting,
    // nothing alive); an effect that cannot tell says false.
    virtual bool IsStill() { return false; }
};

} // namespace Lumo
