/*
 * Gives the actor a bare scene root and registers its two names so that they can be edited in the
 * editor and reached by scripts; it adds no behaviour of its own.
 */
#include "Actor/QDynamicQuestSelectorActor.h"

IMPLEMENT_CLASS(AQDynamicQuestSelectorActor, "/Script/RKGame", CLASS_None)

AQDynamicQuestSelectorActor::AQDynamicQuestSelectorActor(const FObjectInitializer& init) : Super(init)
{
    // a place needs a place in the world
    RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
}

void AQDynamicQuestSelectorActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_questGroupId", &AQDynamicQuestSelectorActor::m_questGroupId, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_defaultQuestId", &AQDynamicQuestSelectorActor::m_defaultQuestId, CPF_Edit | CPF_BlueprintVisible);
}
