// AWorldSettings: the per-map settings actor of a level: kill height, time dilation, gravity, the game
// mode the map asks for. The game's world settings derive from it.
#pragma once

#include "Engine/Info.h"
#include "Physics/PhysicsCollisionHandler.h"

class AGameMode;


class AWorldSettings : public AInfo
{
    DECLARE_CLASS(AWorldSettings, AInfo)

public:
    explicit AWorldSettings(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    float GetEffectiveTimeDilation() const { return TimeDilation * MatineeTimeDilation; }
    float GetGravityZ() const { return bGlobalGravitySet ? GlobalGravityZ : WorldGravityZ; }

    float KillZ = -1048575.0f;
    float TimeDilation = 1.0f;
    float MatineeTimeDilation = 1.0f;
    float MinGlobalTimeDilation = 0.0001f;
    float MaxGlobalTimeDilation = 20.0f;
    float WorldGravityZ = -980.0f;
    float GlobalGravityZ = -980.0f;
    bool bGlobalGravitySet = false;
    bool bEnableWorldBoundsChecks = true;
    bool bEnableWorldComposition = false;
    float WorldToMeters = 100.0f;
    TSubclassOf<AGameMode> DefaultGameMode;
    // The class of the world's physics collision handler; none: the engine's own.
    TSubclassOf<UPhysicsCollisionHandler> PhysicsCollisionHandlerClass;
    // A campaign map rather than a test or menu map.
    bool m_isCampaignMap = false;
};
