// UQDecalManager: spawns the fire system's decal actors and keeps their number bounded. The fire
// manager creates one at registration; at most m_maxDecals decals live at once, the oldest is asked to
// fade out when a new one comes.
#pragma once

#include "CoreUObject/CoreUObject.h"

class AActor;

DECLARE_LOG_CATEGORY_EXTERN(LogQDecal, Display, All);

class UQDecalManager : public UObject
{
    DECLARE_CLASS(UQDecalManager, UObject)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    // The decal manager of the fire manager of the object's world's game state, or none.
    static UQDecalManager* FindFireDecalManager(const UObject* worldContextObject);

    // Spawns a decal of class bp at location and rotation, scaled by scale; an AQDecalActor gets the
    // decal scale, the surface burn time and this manager's lifetime. False, spawning nothing, without
    // a class, with a transform that is not finite, or when the world spawns nothing.
    bool SpawnDecal(UClass* bp, float decalScale, float decalSurfaceBurntime, const FVector& location, const FRotator& rotation,
                    FVector scale);
    // Keeps the decal; past m_maxDecals the oldest fades out and leaves the list.
    void AddDecal(AActor* decal);
    float GetLifetime() const { return static_cast<float>(m_decalLifetime); }
    const TArray<AActor*>& GetDecals() const { return m_decals; }

    int32 m_maxDecals = 60;
    int32 m_decalLifetime = 60;  // seconds

private:
    TArray<AActor*> m_decals;  // spawned decals, oldest first
};
