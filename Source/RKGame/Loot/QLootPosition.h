// AQLootPosition: one placed loot position. Its loot comes from a loot asset: a loot pool table that
// is evaluated for each requesting player, or a loot actor class (a pickup) handed out as it is. The
// loot manager asks it on the server; clients never load it. A reset of its surroundings (through the
// actor's reset-gameplay component) drops every player's definition there.
#pragma once

#include "CoreTypes/QLootRarity.h"
#include "CoreUObject/SoftObjectPtr.h"
#include "Engine/Actor.h"
#include "Loot/QInterface_ManagedLoot.h"

class UQDataTable;

class AQLootPosition : public AActor, public IQInterface_ManagedLoot
{
    DECLARE_CLASS(AQLootPosition, AActor)

public:
    explicit AQLootPosition(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Binds PerformReset to the actor's reset-gameplay component, when it has one.
    void PostInitializeComponents() override;
    // Every player's definition here is forgotten; the next request makes new loot.
    void PerformReset();

    // ---- script events ----
    // False (also when content does not answer): the position hands out the empty definition.
    virtual bool ShouldCreateLoot() { return false; }
    virtual FName GetLootLookupRowName() { return NAME_None; }
    virtual void InitializeAllLootPools() {}

    // ---- managed loot ----
    void CollectLootPositions(TArray<FQManagedLootPosition>& r_positions) override;
    void GenerateLootDefinition(AQPlayerController* player, int32 localIndex, const FQLootDefinitionCreatedDelegate& callback) override;
    bool ShouldResetLootOnPickup() const override { return m_resetLootOnPickup; }

    // The override when it names something, else the table (taken from the class defaults when the
    // instance names none).
    FStringAssetReference GetLootAsset();

    TAssetPtr<UObject> m_lootDataTable;  // class defaults only
    EQLootRarity m_lootRarity = QLR_Common;
    bool m_randomizeYaw = false;
    bool m_physicaliseLoot = false;
    TAssetPtr<UObject> m_lootAssetOverride;
    bool m_resetLootOnPickup = false;

private:
    void OnLootAssetLoaded(const FStringAssetReference& asset, TWeakObjectPtr<AQPlayerController> player, FQLootDefinitionCreatedDelegate callback);
    void GenerateLootDefinitionFromAsset(UObject* asset, AQPlayerController* player, const FQLootDefinitionCreatedDelegate& callback);
};
