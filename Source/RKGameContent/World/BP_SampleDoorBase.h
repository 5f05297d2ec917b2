// ABP_SampleDoorBase (/Script/RKGameContent.BP_SampleDoorBase): the script side of the sample map's
// doors, the parent of Content/Blueprints/World/BP_SampleDoor.json (which sets the meshes and states).
// It makes the door usable: an interaction component offering open, close and lockpick on X, and a
// door icon that waits for the HUD's line-of-sight check. A trigger (on the server, and on the using
// player's machine, which repeats it there) picks the lock, or swings the door away from the user or
// shut, and offers what fits the new state; the server's door state reaches every player. Open and
// close are open to AI agents too.
#pragma once

#include "Actor/QDoorActor.h"
#include "Interaction/QInterface_Interact.h"

class UQInteractionComponent;
class UQInteractionIconComponent;

class ABP_SampleDoorBase : public AQDoorActor, public IQInterface_Interact
{
    DECLARE_CLASS(ABP_SampleDoorBase, AQDoorActor)

public:
    explicit ABP_SampleDoorBase(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void BeginPlay() override;
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    // The server's lock and open state arrived: the door takes them.
    void OnRep_DoorUse();

    // ---- interaction -----------------------------------------------------------------------
    FName GetInteractionNameProperty() const override { return FName("Door"); }
    void ReceiveInteractionTriggeredByPlayer(QE_InteractionType interaction, AActor* actor, AQPawn* pawn, UPrimitiveComponent* collisionComp) override;
    void ReceiveInteractionTriggeredByAI(QE_InteractionType interaction, AQPawnAI* pawn, UPrimitiveComponent* collisionComp, int32 collisionID) override;
    void SetIsInteractionEnabled(bool isEnabled) override;

    // Runs one use of the door by user [opt]; false when the door's state does not allow it.
    bool UseDoor(QE_InteractionType interaction, const AActor* user);
    // Offers the entries and shows the icon that fit the lock and open states.
    void UpdateInteractions();

    UQInteractionComponent* GetInteractionComponent() const { return m_interactionComponent; }
    UQInteractionIconComponent* GetIconComponent() const { return m_iconComponent; }

private:
    UQInteractionComponent* m_interactionComponent = nullptr;  // default subobject "InteractionComponent"
    UQInteractionIconComponent* m_iconComponent = nullptr;     // default subobject "InGameIcon"
    // Swings the leaf to the open state and offers what fits.
    void ApplyDoorState();

    bool m_interactionsEnabled = true;
    // replicated: the server's lock and open state
    EQDoorLockState m_replicatedLockState = QDLS_NotLocked;
    EQDoorOpenState m_replicatedOpenState = QDOS_Closed;
};
