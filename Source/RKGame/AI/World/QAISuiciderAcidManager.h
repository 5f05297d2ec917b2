// UQAISuiciderAcidManager: the level's acid pools ("Suicider Acid Manager" of the AI world). Acid
// actors register their damage box as they start; every damage interval (the game state's damage-
// over-time interval) each pawn or vehicle standing in a pool takes the pool's damage per second for
// the time that passed, once per pass however many pools it stands in. AI pawns other than humans
// stand in acid unharmed. Runs where it ticks: the server.
#pragma once

#include "CoreUObject/StructMacros.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/ActorComponent.h"
#include "GameFramework/DamageType.h"

class AActor;

// One registered acid pool.
struct FQAcidActorRecord
{
    DECLARE_STRUCT(FQAcidActorRecord)
public:
    static void DeclareReflection(FClassBuilder& c);
    float m_radius = 0.0f;  // half the edge of the pool's damage box
    float m_damagePerTime = 0.0f;  // per second
    TWeakObjectPtr<AActor> m_associatedActor;
    TSubclassOf<UDamageType> m_damageType;
};

class UQAISuiciderAcidManager : public UActorComponent
{
    DECLARE_CLASS(UQAISuiciderAcidManager, UActorComponent)

public:
    explicit UQAISuiciderAcidManager(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Appends a record (an actor registered twice has two).
    void RegisterAcidDamage(AActor* actor, float radius, float damagePerTime, TSubclassOf<UDamageType> damageType);
    // The actor's first record goes, the last record taking its place; nothing without one.
    void DeregisterAcidDamage(AActor* actor);
    // Everything but AI pawns, and AI pawns of a human enemy type.
    bool CanBeDamagedByAcid(const AActor* actor) const;

    // The damage interval is the game state's m_dotUpdateFrequency.
    void OnRegister() override;
    // ... read again at the start of play: the AI world may register before the game state exists.
    void BeginPlay() override;
    // Once the interval passed: a damage pass over the live pools (dead ones are dropped).
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    TArray<FQAcidActorRecord> m_activeAcidActors;
    float m_overlapFrequency = 0.25f;  // seconds between damage passes
    float m_overlapTimeCounter = 0.0f;  // since the last pass

private:
    void ReadDamageInterval();
    void DamagePass();
};
