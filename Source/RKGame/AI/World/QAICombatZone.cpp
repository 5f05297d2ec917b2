/*
 * Enters a combat zone into the AI world while it is in play, and turns a stored zone and index
 * back into a cover point.
 */
#include "AI/World/QAICombatZone.h"

#include "AI/World/QAIWorld.h"

IMPLEMENT_CLASS(AQAICombatZone, "/Script/RKGame", CLASS_None)

FQAICoverPoint* FQAICoverPointRef::Get() const
{
    AQAICombatZone* zone = m_zone.Get();
    // Looked up anew on each call, because appending points may move the array and leave an older
    // pointer dangling. The default index -1 fails the check and gives null.
    return zone && zone->m_coverPoints.IsValidIndex(m_index) ? &zone->m_coverPoints[m_index] : nullptr;
}

AQAICombatZone::AQAICombatZone(const FObjectInitializer& init) : Super(init)
{
    BrushColor = FColor(255, 0, 0, 255);
    CollisionProfileName = FName("QStaticTriggerPawnsOnly");
}

void AQAICombatZone::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_isActive", &AQAICombatZone::m_isActive, CPF_Edit | CPF_BlueprintVisible);
}

void AQAICombatZone::PostInitializeComponents()
{
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this)) aiWorld->AddCombatZone(this);
    Super::PostInitializeComponents();
}

void AQAICombatZone::EndPlay(EEndPlayReason::Type reason)
{
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this)) aiWorld->RemoveCombatZone(this);
    Super::EndPlay(reason);
}
