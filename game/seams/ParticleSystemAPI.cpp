/*
 * Defines the virtual destructors that let implementations be deleted through these interfaces.
 */
#include "game/seams/ParticleSystemAPI.h"

ParticleSystemAPI::Image::~Image() = default;

ParticleSystemAPI::~ParticleSystemAPI() = default;
