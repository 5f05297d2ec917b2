// AQThemeVolume: a region of the map with a theme (a beach, a gas station) that AI spawning and loot
// read at a location. Volumes may overlap: the lowest priority wins and equal priorities share the
// draw by weight (QSelectWeightedRandomByte). It registers with the game state when play begins; the
// game state also collects the volumes already in the world when it starts.
// What the AI volumes add beyond that comes with their own issue.
#pragma once

#include "AI/World/QThemeTag.h"
#include "GameFramework/Volume.h"

class AQThemeVolume : public AVolume
{
    DECLARE_CLASS(AQThemeVolume, AVolume)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    void BeginPlay() override;

    int32 m_priority = 0;
    float m_weight = 1.0f;
    EQThemeTag m_themeTag = EQThemeTag::None;
};
