// AQAISpawnThreatVolume: the threat and level bounds of the spawn actors inside it that no influence
// holds. It is listed in the game mode's AI world while its components are registered.
#pragma once

#include "AI/Spawning/QThreatLevelInfluence.h"
#include "GameFramework/Volume.h"

class AQAISpawnThreatVolume : public AVolume
{
    DECLARE_CLASS(AQAISpawnThreatVolume, AVolume)

public:
    explicit AQAISpawnThreatVolume(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    // Joins the AI world's threat volumes once (only with the game's mode and its AI world).
    void PostInitializeComponents() override;
    // Leaves them (every occurrence).
    void EndPlay(EEndPlayReason::Type reason) override;

    // all edit, script read-write
    QE_ThreatLevelInfluence m_threatLevel = QTLI_SoloThreat;
    float m_threatLevelSpecificValue = 1.0f;  // the wanted threat for QTLI_UseSpecificValue
    int32 m_minimumLevel = 0;
    int32 m_maximumLevel = 0;
    int32 m_minimumRelativeLevel = 0;
    int32 m_maximumRelativeLevel = 0;
};
