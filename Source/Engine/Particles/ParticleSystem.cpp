/*
 * Registers the particle effect asset class with the object system.
 */
#include "Particles/ParticleSystem.h"

IMPLEMENT_CLASS(UParticleSystem, "/Script/Engine", CLASS_None)
