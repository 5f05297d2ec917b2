#include "Actor/QTriggerCylinder.h"

#include "Components/BillboardComponent.h"
#include "Components/QCylinderComponent.h"

IMPLEMENT_CLASS(AQTriggerCylinder, "/Script/RKGame", CLASS_None)

AQTriggerCylinder::AQTriggerCylinder(const FObjectInitializer& init) : Super(init)
{
    UQCylinderComponent* cylinder = CreateDefaultSubobject<UQCylinderComponent>("CollisionComp");
    CollisionComponent = cylinder;
    RootComponent = cylinder;
    cylinder->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    cylinder->SetCollisionProfileName(FName("Trigger"));
    // a dedicated server carries no editor data, so no sprite
    if (!SpriteComponent) return;
    // the editor shows it under the sprite category "Triggers"
    SpriteComponent->Sprite = LoadObject<UObject>(nullptr, "/Engine/EditorResources/S_Trigger");
    SpriteComponent->SetupAttachment(cylinder);
}
