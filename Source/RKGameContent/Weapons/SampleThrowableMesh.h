// The sample world's stand-in mesh of the thrown bottles and grenades: one bone with one small sphere
// body, so that the projectile collides where it flies (the game's own meshes come with the content).
#pragma once

class USkeletalMesh;

// Made once and kept for the process.
USkeletalMesh* GetSampleThrowableMesh();
