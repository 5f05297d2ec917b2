#include "Loot/QLootActor.h"

#include "Interaction/QInteractionIconComponent.h"

IMPLEMENT_CLASS(AQLootActor, "/Script/RKGame", CLASS_None)

AQLootActor::AQLootActor(const FObjectInitializer& init) : Super(init)
{
    bReplicates = true;
}

void AQLootActor::DeclareReflection(FClassBuilder& c) {}

void AQLootActor::FireOnLootActorPickedUp()
{
    OnLootActorPickedUp.Broadcast(this);
    if (m_destroyOnPickup)
    {
        Destroy();
        return;
    }
    SetActorHiddenInGame(true);
    SetActorEnableCollision(false);
}

void AQLootActor::SetLootIconVisible(bool visible)
{
    TArray<UQInteractionIconComponent*> icons;
    GetComponents(icons);
    for (UQInteractionIconComponent* icon : icons)
    {
        if (icon) icon->SetIsSpriteHidden(!visible);
    }
}
