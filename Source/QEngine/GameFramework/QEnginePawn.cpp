/*
 * Creates the pawn's attribute component as a default subobject in the constructor and exposes it
 * to reflection. The context hook has an empty body, so a pawn class that does not override it
 * contributes nothing.
 */
#include "GameFramework/QEnginePawn.h"

#include "GameplayAttributes/QGameplayAttributeComponent.h"

IMPLEMENT_CLASS(AQEnginePawn, "/Script/QEngine", CLASS_None)

const FName AQEnginePawn::GameplayAttributeComponentName("GameplayAttributeComponent");

AQEnginePawn::AQEnginePawn(const FObjectInitializer& init) : Super(init)
{
    m_gameplayAttribComponent = CreateDefaultSubobject<UQGameplayAttributeComponent>(GameplayAttributeComponentName);
}

void AQEnginePawn::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_gameplayAttribComponent", &AQEnginePawn::m_gameplayAttribComponent, CPF_InstancedReference | CPF_BlueprintVisible);
}

void AQEnginePawn::AddGameplayConextInfo(QGameplayContextInformation& context, FName roleName, UObject* roleObject, AActor* otherActor) {}
