// AQPawnAI: the AI pawn. So far it carries its per-player level component, so each player meets it
// scaled to his own level, the level rule it pushes into that component, and its enemy type.
// Perception, movement and the rest come with the AI agents.
#pragma once

#include "AI/Pawns/QCharacterAttribute.h"
#include "AI/Pawns/QEnemyType.h"
#include "Pawn/QPawn.h"

class UQActorLevelComponentPerPlayer;
class UQStabilityComponent;

class AQPawnAI : public AQPawn
{
    DECLARE_CLASS(AQPawnAI, AQPawn)

public:
    explicit AQPawnAI(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Copies the level rule into the level component and rebuilds its levels for every player.
    void UpdateActorLevel(int32 relativeLevel, int32 minimumLevel, int32 maximumLevel);
    QE_EnemyType GetEnemyType() const { return m_enemyType; }

    // An AI pawn's team is its own, not a player state's.
    QE_TeamIndex GetTeamIndex() const override { return m_teamIndex; }
    // Whether the game's AI controller controls it.
    bool IsAIControlled() const override;
    // On a server: takes a movement replication slot from the game state when it has none yet.
    void PossessedBy(AController* newController) override;
    // An AI looks where its body faces.
    FRotator GetLookRotation() const override { return GetActorRotation(); }

    // ---- stability: the pool of the stability component ----
    // False without a stability component, while down or for no damage; else whether the level dropped.
    bool ApplyStabilityDamage(float stabilityDamage, AActor* damageCauser, FVector hitLocation, FVector shotDirection,
                              const UQDamageType* damageType) override;
    // Damageable and not down.
    bool CanTakeStabilityDamage() const override;
    // Asks the stability component; both 0 without one.
    void GetStabilityLevelChange(float stabilityDamage, int32& outOldLevel, int32& outNewLevel) const override;

    UQActorLevelComponentPerPlayer* m_actorLevelComponent = nullptr;  // default subobject
    UQStabilityComponent* m_stabilityComponent = nullptr;              // default subobject "QStabilityComponent"
    QE_EnemyType m_enemyType = QET_Invalid;
    QE_CharacterAttribute m_characterAttribute = QCA_None;  // QCA_Fat marks a fat AI
    // Components a pooled ragdoll takes over with the body (each keeps the socket it hangs on); it
    // gives them back when it is released, so a reused pawn still has them.
    TArray<USceneComponent*> m_componentsToMoveToRagdoll;
    QE_TeamIndex m_teamIndex = QTI_TeamZombies;
};
