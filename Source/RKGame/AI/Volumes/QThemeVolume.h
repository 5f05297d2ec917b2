// AQThemeVolume: a region of the map with a theme (a beach, a gas station) that AI spawning and loot
// read at a location. Volumes may overlap: the lowest priority wins and equal priorities share the
// draw by weight (QSelectWeightedRandomByte). It holds data only: it registers with the game state once
// its components are initialised; the game state also collects the volumes already in the world when
// it starts. The loot theme and rarity modifier are the loot system's to read.
#pragma once

#include "CoreTypes/QThemeTag.h"
#include "GameFramework/Volume.h"

class AQThemeVolume : public AVolume
{
    DECLARE_CLASS(AQThemeVolume, AVolume)

public:
    explicit AQThemeVolume(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void PostInitializeComponents() override;

    int32 m_priority = 0;
    float m_weight = 1.0f;
    EQThemeTag m_themeTag = EQThemeTag::None;
    EQLootThemeTag m_lootThemeTag = EQLootThemeTag::None;
    int32 m_lootRarityModifier = 0;
};
