#include "CoreGame/QWorldSettings.h"

#include "Actor/QActorPoolSetup.h"

IMPLEMENT_CLASS(AQWorldSettings, "/Script/RKGame", CLASS_None)

void AQWorldSettings::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_achievementSystemData", &AQWorldSettings::m_achievementSystemData, CPF_Edit);
    c.Property("m_challengeSystemData", &AQWorldSettings::m_challengeSystemData, CPF_Edit);
    c.Property("m_rewardsSystemData", &AQWorldSettings::m_rewardsSystemData, CPF_Edit);
    c.Property("m_actorPoolSetup", &AQWorldSettings::m_actorPoolSetup, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
}
