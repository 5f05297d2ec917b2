/*
 * Registers the world settings class and its abstract base, turns replication on in the
 * constructor and exposes the per-map values to reflection.
 */
#include "Engine/WorldSettings.h"
#include "GameFramework/GameMode.h"

IMPLEMENT_CLASS(AInfo, "/Script/Engine", CLASS_Abstract)
IMPLEMENT_CLASS(AWorldSettings, "/Script/Engine", CLASS_Config)

AInfo::AInfo(const FObjectInitializer& init) : Super(init) {}

AWorldSettings::AWorldSettings(const FObjectInitializer& init) : Super(init)
{
    bReplicates = true;
    bAlwaysRelevant = true;
}

void AWorldSettings::DeclareReflection(FClassBuilder& c)
{
    c.Property("KillZ", &AWorldSettings::KillZ, CPF_Edit);
    // Of the properties listed here, only this one and WorldGravityZ carry CPF_Net; the others are
    // declared for editing alone, so bReplicates does not cover them.
    c.Property("TimeDilation", &AWorldSettings::TimeDilation, CPF_Edit | CPF_Net);
    c.Property("WorldGravityZ", &AWorldSettings::WorldGravityZ, CPF_Edit | CPF_Net);
    c.Property("bEnableWorldBoundsChecks", &AWorldSettings::bEnableWorldBoundsChecks, CPF_Edit);
    c.Property("DefaultGameMode", &AWorldSettings::DefaultGameMode, CPF_Edit);
    c.Property("PhysicsCollisionHandlerClass", &AWorldSettings::PhysicsCollisionHandlerClass, CPF_Edit);
    c.Property("m_isCampaignMap", &AWorldSettings::m_isCampaignMap, CPF_Edit);
}
