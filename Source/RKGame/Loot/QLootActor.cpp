/*
 * Fits a loot actor with an interaction box and two icons that are handed in through setters, and
 * places them relative to the root. Construction applies the box settings and then places the
 * icons; UpdateMeshOffset repeats the icon part alone. Placement skips a component that was not
 * handed over, so the setters have to run first for it to have an effect. A pick-up is announced
 * through the delegate before the actor may be destroyed.
 */
#include "Loot/QLootActor.h"

#include "Components/BoxComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Components/QMaterialSpriteComponent.h"
#include "Interaction/QInteractionIconComponent.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQLootActor, "/Script/RKGame", CLASS_None)

AQLootActor::AQLootActor(const FObjectInitializer& init) : Super(init)
{
    bReplicates = true;
}

void AQLootActor::DeclareReflection(FClassBuilder& c)
{
    using T = AQLootActor;
    // EditConst shows the component pointers in the editor without letting them be reassigned
    // there; the plain settings further down stay editable.
    c.Property("m_interactionBox", &T::m_interactionBox, CPF_Edit | CPF_EditConst | CPF_BlueprintVisible | CPF_InstancedReference);
    c.Property("m_ingameIconIIC", &T::m_ingameIconIIC, CPF_Edit | CPF_EditConst | CPF_BlueprintVisible | CPF_InstancedReference);
    c.Property("m_editorPickupIconMSC", &T::m_editorPickupIconMSC, CPF_Edit | CPF_EditConst | CPF_BlueprintVisible | CPF_InstancedReference);
    c.Property("m_pickupSpawnOffset", &T::m_pickupSpawnOffset, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_pickupSpawnRotation", &T::m_pickupSpawnRotation, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_customIndicatorPos", &T::m_customIndicatorPos, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_interactionBoxSize", &T::m_interactionBoxSize, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_interactionBoxOffset", &T::m_interactionBoxOffset, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_lootIndicatorLocation", &T::m_lootIndicatorLocation, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_canBePlacedByLD", &T::m_canBePlacedByLD, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Function("FireOnLootActorPickedUp", &T::FireOnLootActorPickedUp, FUNC_BlueprintCallable);
    c.Function("SetIcons", &T::SetIcons, FUNC_BlueprintCallable);
    c.Function("SetInteractionBox", &T::SetInteractionBox, FUNC_BlueprintCallable);
}

void AQLootActor::OnConstruction(const FTransform& transform)
{
    Super::OnConstruction(transform);
    // The settings are applied again at each construction, so a size or offset edited on an
    // instance reaches the box without another setter call.
    UpdateInteractionBox(m_interactionBoxSize, m_interactionBoxOffset);
    UpdateMeshOffset();
}

// ---------------------------------------------------------------------------------------------
// components
// ---------------------------------------------------------------------------------------------
namespace
{
// In a constructor the attachment is only set up; a registered component moves with its parent at once.
void LootActorAttachToRoot(USceneComponent& component, USceneComponent* root)
{
    // A component that is itself the root cannot be attached to itself.
    if (!root || root == &component) return;
    if (component.IsRegistered()) component.AttachToComponent(root, FAttachmentTransformRules::KeepRelativeTransform);
    else component.SetupAttachment(root);
}
}

bool AQLootActor::IsOwnSubobject(const UObject* component, const char* what) const
{
    // Compares the direct outer only: a component nested inside another subobject of this actor is
    // refused too. The pointer is read unchecked, so callers test for null first.
    if (component->GetOuter() == this) return true;
    UE_LOG(LogQLoot, Error, "AQLootActor: %s: %s %s belongs to %s; not taken", *GetName(), what, *component->GetName(),
           component->GetOuter() ? *component->GetOuter()->GetName() : "nothing");
    return false;
}

void AQLootActor::SetInteractionBox(UBoxComponent* box)
{
    // A refused box leaves the earlier one in place, while null clears it. SetIcons differs: there
    // a refused icon becomes null and clears its member.
    if (box && !IsOwnSubobject(box, "interaction box")) return;
    m_interactionBox = box;
    if (!box) return;
    box->bGenerateOverlapEvents = false;
    box->m_bShouldUpdateOverlaps = false;
    USceneComponent* root = GetRootComponent();
    if (!ensureMsgf(root, "RootComponent")) return;
    LootActorAttachToRoot(*box, root);
}

void AQLootActor::SetIcons(UQInteractionIconComponent* ingameIcon, UQMaterialSpriteComponent* editorIcon)
{
    // Each icon is judged by itself, so a refused one does not keep the other from being taken.
    if (editorIcon && !IsOwnSubobject(editorIcon, "editor icon")) editorIcon = nullptr;
    if (ingameIcon && !IsOwnSubobject(ingameIcon, "in-game icon")) ingameIcon = nullptr;
    m_ingameIconIIC = ingameIcon;
    m_editorPickupIconMSC = editorIcon;
    USceneComponent* root = GetRootComponent();
    if (editorIcon)
    {
        editorIcon->bHiddenInGame = true;
        editorIcon->bGenerateOverlapEvents = false;
        LootActorAttachToRoot(*editorIcon, root);
    }
    if (ingameIcon) LootActorAttachToRoot(*ingameIcon, root);
}

void AQLootActor::UpdateInteractionBox(const FVector& size, const FVector& offset)
{
    if (!m_interactionBox) return;
    // The extent is a half size: 32 on an axis gives a box 64 units wide. The false argument skips
    // the overlap update.
    m_interactionBox->SetBoxExtent(size, false);
    m_interactionBox->SetRelativeLocation(offset);
}

void AQLootActor::UpdateMeshOffset()
{
    if (m_customIndicatorPos) SetSpriteLocation(m_lootIndicatorLocation);
    else PositionIcons();
}

void AQLootActor::PositionIcons()
{
    const USceneComponent* root = GetRootComponent();
    if (!root) return;
    // The cast away from const only serves Cast's parameter; the root is not changed.
    const UPrimitiveComponent* primitive = Cast<UPrimitiveComponent>(const_cast<USceneComponent*>(root));
    const FVector centre = primitive ? primitive->Bounds.Origin : root->GetComponentLocation();
    const FTransform& toWorld = root->GetComponentTransform();
    // The bounds centre is in world space but the icons take a relative location, so location,
    // rotation and scale are undone in that order. Example: root at (100, 0, 0), yaw 90, scale 2,
    // centre (100, 40, 0). The difference (0, 40, 0) unrotates to (40, 0, 0) and divides to (20,
    // 0, 0).
    const FVector unrotated = toWorld.GetRotation().UnrotateVector(centre - toWorld.GetLocation());
    // a flattened root has no extent along that axis: the icon sits on its plane
    const FVector scale = toWorld.GetScale3D();
    auto divide = [](float value, float by) { return by == 0.0f ? 0.0f : value / by; };
    SetSpriteLocation(FVector(divide(unrotated.X, scale.X), divide(unrotated.Y, scale.Y), divide(unrotated.Z, scale.Z)));
}

void AQLootActor::SetSpriteLocation(const FVector& location)
{
    if (m_ingameIconIIC) m_ingameIconIIC->SetRelativeLocation(location);
    if (m_editorPickupIconMSC) m_editorPickupIconMSC->SetRelativeLocation(location);
}

// ---------------------------------------------------------------------------------------------
// picking up
// ---------------------------------------------------------------------------------------------
void AQLootActor::FireOnLootActorPickedUp()
{
    OnLootActorPickedUp.Broadcast(this);
    // Read after the broadcast, so a listener can still change the flag and so decide whether the
    // actor goes.
    if (m_destroyWhenPickedUp) Destroy();
}

void AQLootActor::SetLootIconVisible(bool visible)
{
    if (m_ingameIconIIC)
    {
        m_ingameIconIIC->SetIsSpriteHidden(!visible);
        // A recorded in-game icon is switched alone; the search through the actor's components
        // runs just when none is recorded.
        return;
    }
    TArray<UQInteractionIconComponent*> icons;
    GetComponents(icons);
    for (UQInteractionIconComponent* icon : icons)
    {
        if (icon) icon->SetIsSpriteHidden(!visible);
    }
}
