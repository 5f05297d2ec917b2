#include "Loot/QDynamicLootPosition.h"

#include "Engine/Actor.h"
#include "GameFramework/Controller.h"

IMPLEMENT_STRUCT(FQDynamicLootPosition, "/Script/RKGame")

void FQDynamicLootPosition::DeclareReflection(FClassBuilder& c)
{
    using T = FQDynamicLootPosition;
    c.Property("m_transform", &T::m_transform);
    c.Property("m_attachActor", &T::m_attachActor);
    c.Property("m_attachBoneName", &T::m_attachBoneName);
    c.Property("m_simulatePhysics", &T::m_simulatePhysics);
    c.Property("m_initialVelocity", &T::m_initialVelocity);
    c.Property("m_initialAngularVelocity", &T::m_initialAngularVelocity);
    c.Property("m_removalTimeout", &T::m_removalTimeout);
    c.Property("m_onlyOneItem", &T::m_onlyOneItem);
    c.Property("m_playSFXOnSpawn", &T::m_playSFXOnSpawn);
    c.Property("m_onlyForPlayers", &T::m_onlyForPlayers);
}
