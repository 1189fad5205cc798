/*
 * Holds the defaulted destructors of the drawing interface and its image type.
 */
#include "quest/particles/ParticleSystemAPI.h"

ParticleSystemAPI::Image::~Image() = default;

ParticleSystemAPI::~ParticleSystemAPI() = default;
