// FTickableGameObject: something outside the world's actors that wants a slice of every frame (a
// manager of the game's modules, a streamer). Deriving registers it, destroying unregisters it; the
// engine ticks every registered object once per frame on the game thread, after the worlds and the
// game-thread completions, in the order they registered. An object may register or unregister others
// (itself included) from its Tick: objects that went away are skipped, new ones start next frame.
//
// Game thread only.
#pragma once

#include "Core/CoreTypes.h"

class FTickableGameObject
{
public:
    FTickableGameObject();
    virtual ~FTickableGameObject();
    FTickableGameObject(const FTickableGameObject&) = delete;
    FTickableGameObject& operator=(const FTickableGameObject&) = delete;

    virtual void Tick(float deltaSeconds) = 0;
    // False skips this frame's Tick (a class default object, something not set up yet).
    virtual bool IsTickable() const { return true; }

    // Ticks every registered, tickable object once (the engine's frame does this).
    static void TickObjects(float deltaSeconds);
    static int32 GetNumObjects();
};
