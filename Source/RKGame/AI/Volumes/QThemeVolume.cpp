/*
 * Gives a volume its theme and loot settings, editable in the level and visible to scripts, and
 * hands it to the game state once its components are initialised.
 */
#include "AI/Volumes/QThemeVolume.h"

#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"

IMPLEMENT_CLASS(AQThemeVolume, "/Script/RKGame", CLASS_None)

AQThemeVolume::AQThemeVolume(const FObjectInitializer& init) : Super(init)
{
    CollisionProfileName = FName("QStaticTriggerPawnsOnly");
}

void AQThemeVolume::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_priority", &AQThemeVolume::m_priority, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_weight", &AQThemeVolume::m_weight, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_themeTag", &AQThemeVolume::m_themeTag, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_lootThemeTag", &AQThemeVolume::m_lootThemeTag, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_lootRarityModifier", &AQThemeVolume::m_lootRarityModifier, CPF_Edit | CPF_BlueprintVisible);
}

void AQThemeVolume::PostInitializeComponents()
{
    UWorld* world = GetWorld();
    // When the volume is initialised before the game state exists, nothing is registered here;
    // such a volume depends on the game state collecting it at its own start.
    if (AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr) gameState->RegisterThemeVolume(this);
    Super::PostInitializeComponents();
}
