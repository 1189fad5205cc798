/*
 * Defines the destructors of the drawing interface and its sprite type.
 */
#include "game/ParticleSystemAPI.h"

ParticleSystemAPI::Image::~Image() = default;

ParticleSystemAPI::~ParticleSystemAPI() = default;
