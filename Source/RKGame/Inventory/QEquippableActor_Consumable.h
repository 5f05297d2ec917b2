// AQEquippableActor_Consumable: the equippable actor of a consumable item (a health pack, a drug)
// while the pawn holds it to use it up. Drawn, it asks the pawn's animation how long the use takes
// and uses one up after that delay; put away before, the use is aborted and nothing is used.
#pragma once

#include "Engine/TimerManager.h"
#include "Inventory/QEquippableActor.h"

class AQPawn;

class AQEquippableActor_Consumable : public AQEquippableActor
{
    DECLARE_CLASS(AQEquippableActor_Consumable, AQEquippableActor)

public:
    explicit AQEquippableActor_Consumable(const FObjectInitializer& init) : Super(init) {}
    static void DeclareReflection(FClassBuilder& c);

    // Script: true when byPawn may not consume the item now; false when no script answers.
    virtual bool IsItemNotConsumable(AQPawn* byPawn) { return false; }
    // Activated: the pawn's animation (and the actor's own) hear that the use begins; the use follows
    // after the pawn's animation's delay. Deactivating before: both hear it is aborted.
    void OnItemEquipStateChanged(EQItemEquipState state) override;
    // Uses the item up once per activation (where the pawn has authority) and gives the hands back
    // what they held before, else nothing.
    void ConsumeItem();
    bool WasConsumed() const { return m_consumed; }
    bool IsConsumptionPending() const;

private:
    bool m_consumed = false;
    FTimerHandle m_consumptionTimer;
};
