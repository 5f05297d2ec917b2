// A floor with a navigation mesh and collision, an AI agent that holds a melee weapon of the game's
// classes (a straight thrust, a damage setting and an AI attack table for the generic and the stuck
// context) and a player pawn it can hit. The agent's target list knows the player as a seen target
// and the blackboard holds it, as perception leaves them. Trees of real nodes are built by a factory
// that calls the test's builder.
#pragma once

#include "RKGame/AI/Navigation/QAINavTestWorld.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "Components/BoxComponent.h"
#include "Engine/Curves/CurveFloat.h"
#include "Engine/DataTable.h"
#include "Inventory/QInventory.h"
#include "Pawn/QPawnPlayer.h"
#include "TestUtilities/TestGeometry.h"
#include "TestUtilities/WeaponHitBox.h"
#include "Trait/QTrait_Melee.h"
#include "Trait/QTrait_Suicide.h"
#include "Weapons/Components/QWeaponComponentAIAttackSelection.h"
#include "Weapons/Components/QWeaponComponentDamage.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "Weapons/QMeleeAttack.h"
#include "Weapons/QWeapon.h"

#include <functional>

// A thrust straight ahead over 0.4 s with a 0.2 s tail, as a weapon's content would define it.
class UQTestAIThrust : public UQMeleeAttack
{
    DECLARE_CLASS(UQTestAIThrust, UQMeleeAttack)
public:
    using Super::Super;
    void InitializeAttack(AQWeapon* weapon) override;
};

// A weapon whose script names the AI attack table: "Thrust" for the generic and the stuck context.
class AQTestAIThrustWeapon : public AQWeapon
{
    DECLARE_CLASS(AQTestAIThrustWeapon, AQWeapon)
public:
    explicit AQTestAIThrustWeapon(const FObjectInitializer& init);
    UDataTable* DetermineDataTableAIMeleeAttacks(QE_EnemyType enemyType, QE_CharacterAttribute characterAttribute, bool isFemale) override;
    UQWeaponComponentDamage* m_damageSettings = nullptr;
    UQWeaponComponentMelee* m_melee = nullptr;
    static UDataTable* s_table;
};

// An AI pawn whose script events record what they heard; the melee budget's event answers as told.
class AQTestScriptedAIPawn : public AQPawnAI
{
    DECLARE_CLASS(AQTestScriptedAIPawn, AQPawnAI)
public:
    using Super::Super;
    void OnAIStartReset() override { m_events.Add("start reset"); }
    void OnAIStopReset(bool success) override { m_events.Add(success ? "stop reset: success" : "stop reset: failure"); }
    bool OnReachedMaxMeleeCount() override
    {
        m_events.Add("max melee count");
        return m_endAtMaxMeleeCount;
    }
    void OnStartedChargingBlindlyForward() override { m_events.Add("blind charge"); }
    void OnSuicide(QE_SuicideState state) override { m_events.Add(FString::Printf("suicide %d", static_cast<int32>(state))); }
    TArray<FString> m_events;
    bool m_endAtMaxMeleeCount = false;
};

// A body on the player only weapon traces hit, so that a thrust finds it.
void QAITestAddWeaponBody(AQPawnPlayer* player);
// The pawn draws a thrust weapon with its AI attack selection (outTable: the attack table, rooted;
// the caller removes it from the root) and gets the melee trait.
AQTestAIThrustWeapon* QAITestArmForThrust(AQPawnAI* pawn, UDataTable*& outTable);

class FQAIMeleeTestWorld
{
public:
    // The agent stands at agentFeet looking along +X; the player at playerFeet.
    explicit FQAIMeleeTestWorld(const FVector& agentFeet = FVector::ZeroVector, const FVector& playerFeet = FVector(150.0f, 0.0f, 0.0f),
                                const TArray<FBox>& walls = {});
    ~FQAIMeleeTestWorld();

    UWorld* World() const { return m_nav.GetWorld(); }
    // World frames of dt seconds (the behaviour component runs its tree in them).
    void Tick(int32 frames = 1, float dt = 0.1f);
    // Ticks until the main tree runs action, at most frames times.
    bool TickUntilRunning(const QAIActionNode* action, int32 frames = 10);
    // Runs the tree build makes under the root (a sequence); build returns the node built last.
    void RunTree(std::function<QAINode*(QAINode* root)> build);
    // The player's record in the agent's target list.
    FQAITarget* PlayerRecord() const;
    void SetBlackboard(QAIBlackboardEntry entry, AActor* actor) { m_component->GetBlackboard().GetEntry(entry).m_actor = actor; }
    // A player's pawn standing at feet, controlled and on the players' team, with a body only weapons hit.
    AQPawnPlayer* SpawnPlayer(const FVector& feet);
    // The agent's weapon with its melee, attack selection and the melee trait.
    void ArmAgent();

    FQAINavTestWorld m_nav;
    AQAIController* m_controller = nullptr;
    AQTestScriptedAIPawn* m_pawn = nullptr;
    UQAIBehaviorComponent* m_component = nullptr;
    AQPawnPlayer* m_player = nullptr;
    AQTestAIThrustWeapon* m_weapon = nullptr;
    UDataTable* m_table = nullptr;

    static std::function<QAINode*(QAINode* root)> s_build;
    static QAIBehaviorNode* Factory(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data);
};
