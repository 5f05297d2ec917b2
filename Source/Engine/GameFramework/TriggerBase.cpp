/*
 * Sets up a hidden trigger actor that takes no damage and registers its component pointers;
 * CollisionComponent is still null after this constructor.
 */
#include "GameFramework/TriggerBase.h"

#include "Components/BillboardComponent.h"
#include "Components/PrimitiveComponent.h"

IMPLEMENT_CLASS(ATriggerBase, "/Script/Engine", CLASS_None)

ATriggerBase::ATriggerBase(const FObjectInitializer& init) : Super(init)
{
    bHidden = true;
    bCanBeDamaged = false;
    // Can be null, depending on the build, so users must test it.
    SpriteComponent = init.CreateEditorOnlyDefaultSubobject<UBillboardComponent>(this, "Sprite");
}

void ATriggerBase::DeclareReflection(FClassBuilder& c)
{
    c.Property("CollisionComponent", &ATriggerBase::CollisionComponent);
    c.Property("SpriteComponent", &ATriggerBase::SpriteComponent);
}
