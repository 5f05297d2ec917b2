/*
 * Sets up a start point with a bare, static scene component as its root, and registers its tag and
 * capsule size as editable properties.
 */
#include "GameFramework/PlayerStart.h"

IMPLEMENT_CLASS(APlayerStart, "/Script/Engine", CLASS_None)

APlayerStart::APlayerStart(const FObjectInitializer& init) : Super(init)
{
    RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
    RootComponent->Mobility = EComponentMobility::Static;
}

void APlayerStart::DeclareReflection(FClassBuilder& c)
{
    c.Property("PlayerStartTag", &APlayerStart::PlayerStartTag, CPF_Edit);
    c.Property("m_capsuleRadius", &APlayerStart::m_capsuleRadius, CPF_Edit);
    c.Property("m_capsuleHalfHeight", &APlayerStart::m_capsuleHalfHeight, CPF_Edit);
}
