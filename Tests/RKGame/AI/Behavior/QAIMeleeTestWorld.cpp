/*
 * Builds a small world in which an AI agent can thrust at a player, and runs test-made behavior
 * trees in it. The constructor lays the floor and walls, spawns and possesses the agent, spawns
 * the player, arms the agent and then writes the target record and blackboard entry. RunTree
 * stores the test's builder in a static that Factory reads when the behavior component asks for
 * its tree. The attack table reaches the weapon through a second static, so worlds that exist at
 * the same time share both, and the destructor clears them.
 */
#include "RKGame/AI/Behavior/QAIMeleeTestWorld.h"

#include "AI/Sensors/QAISensorVisionComponent.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "PlayerController/QPlayerController.h"

IMPLEMENT_CLASS(UQTestAIThrust, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestAIThrustWeapon, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestScriptedAIPawn, "/Script/RKGameTests", CLASS_None)

UDataTable* AQTestAIThrustWeapon::s_table = nullptr;
std::function<QAINode*(QAINode* root)> FQAIMeleeTestWorld::s_build;

void UQTestAIThrust::InitializeAttack(AQWeapon* weapon)
{
    // Equal start and end angles leave no sweep, so the trace stays on one straight line.
    m_traceType = QMT_StraightLine;
    m_startingAngle = 0.0f;
    m_endAngle = 0.0f;
    m_numberOfSegments = 4;
    // The curve is made once per attack object, so a repeated initialization adds no duplicate
    // keys. It rises from 0 to 1 at 0.4 s and holds 1 until 0.6 s.
    if (!m_velocityCurve)
    {
        m_velocityCurve = NewObject<UCurveFloat>(this);
        m_velocityCurve->FloatCurve.AddKey(0.0f, 0.0f);
        m_velocityCurve->FloatCurve.AddKey(0.4f, 1.0f);
        m_velocityCurve->FloatCurve.AddKey(0.6f, 1.0f);
    }
    Super::InitializeAttack(weapon);
}

AQTestAIThrustWeapon::AQTestAIThrustWeapon(const FObjectInitializer& init) : Super(init)
{
    m_damageSettings = CreateDefaultSubobject<UQWeaponComponentDamage>("Damage");
    m_damageSettings->m_damage = 30.0f;
    // With no critical hits, chance does not vary the damage of a thrust.
    m_damageSettings->m_criticalHitChance = 0.0f;
    m_melee = CreateDefaultSubobject<UQWeaponComponentMelee>("Melee");
    FQMeleeAttackDefinition thrust;
    thrust.m_meleeAttackBlueprint = UQTestAIThrust::StaticClass();
    thrust.m_meleeAttackName = FName("Thrust");
    m_melee->m_meleeAttackDefinitions.Add(thrust);
    m_melee->m_weaponDataTableRow.m_weaponLength = 200.0f;
    m_melee->m_weaponDataTableRow.m_weaponWidth = 40.0f;
}

UDataTable* AQTestAIThrustWeapon::DetermineDataTableAIMeleeAttacks(QE_EnemyType, QE_CharacterAttribute, bool)
{
    return s_table;
}

FQAIMeleeTestWorld::FQAIMeleeTestWorld(const FVector& agentFeet, const FVector& playerFeet, const TArray<FBox>& walls)
{
    UWorld* world = World();
    // The box is centred at -51 with a half height of 50, so its top lies at z = -1, just below
    // feet placed at z = 0.
    world->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(FVector(0.0f, 0.0f, -51.0f), FVector(2000.0f, 2000.0f, 50.0f)));
    FNavMeshBuildInput input = QAINavTest::MakeFloorInput();
    for (const FBox& wall : walls)
    {
        // Each wall goes into both the collision geometry and the navigation input, so that paths
        // and traces agree on it. All walls must be added before the mesh is built.
        world->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(wall.GetCenter(), wall.GetExtent(), FName("Wall")));
        input.AddBox(wall);
    }
    m_nav.Build(input);

    FActorSpawnParameters params;
    params.bNoFail = true;
    m_pawn = world->SpawnActor<AQTestScriptedAIPawn>(AQTestScriptedAIPawn::StaticClass(), agentFeet + FVector(0, 0, 90), FRotator::ZeroRotator, params);
    m_pawn->GetMesh()->SetAnimInstanceClass(UQAnimGraphInstance::StaticClass());
    m_pawn->m_finishedSpawning = true;  // stands in for the AI world's spawn steps (the node unit tests' fixture)
    m_controller = world->SpawnActor<AQAIController>(AQAIController::StaticClass(), agentFeet, FRotator::ZeroRotator, params);
    // The target list must exist before the player's record is requested from it further down.
    NewObject<UQAITargetListComponent>(m_controller, UQAITargetListComponent::StaticClass(), FName("TargetList"))->RegisterComponent();
    NewObject<UQAIPathFollowerComponent>(m_controller, UQAIPathFollowerComponent::StaticClass(), FName("PathFollower"))->RegisterComponent();
    m_controller->Possess(m_pawn);
    m_controller->SetControlRotation(FRotator::ZeroRotator);
    m_component = m_controller->GetBehaviorComponent();

    m_player = SpawnPlayer(playerFeet);
    ArmAgent();

    // The record is written after ArmAgent has ticked the world, so the sensed location is the
    // player's position after those frames.
    FQAITarget* record = m_controller->GetTargetListComponent()->GetAndCreateTarget(m_player, true);
    record->m_isValidTarget = true;
    record->m_isInSight = true;
    record->m_isSpotted = true;
    record->m_lastSensedLocation = m_player->GetActorLocation();
    SetBlackboard(QAIBBE_Target, m_player);
}

FQAIMeleeTestWorld::~FQAIMeleeTestWorld()
{
    // The stored builder may capture locals of the test by reference, so it must not outlive this
    // world.
    s_build = nullptr;
    QAIBehaviorFactoryList::Reset();
    if (m_table) m_table->RemoveFromRoot();
    AQTestAIThrustWeapon::s_table = nullptr;
}

AQPawnPlayer* FQAIMeleeTestWorld::SpawnPlayer(const FVector& feet)
{
    // A yaw of 180 degrees faces -X, towards the agent in the default layout.
    AQPawnPlayer* player = m_nav.SpawnPlayer(feet, FRotator(0, 180, 0));
    QAITestAddWeaponBody(player);
    if (UCharacterMovementComponent* movement = player->GetCharacterMovement()) movement->GravityScale = 0.0f;
    return player;
}

void QAITestAddWeaponBody(AQPawnPlayer* player)
{
    UBoxComponent* body = NewObject<UBoxComponent>(player, UBoxComponent::StaticClass(), FName("Body"));
    body->SetupAttachment(player->GetRootComponent());
    // These are half sizes: the body measures 60 x 60 x 170.
    body->SetBoxExtent(FVector(30.0f, 30.0f, 85.0f), false);
    BlockWeaponTracesOnly(body, ECC_Pawn);
    body->RegisterComponent();
}

void FQAIMeleeTestWorld::ArmAgent()
{
    m_weapon = QAITestArmForThrust(m_pawn, m_table);
    Tick(2);
}

AQTestAIThrustWeapon* QAITestArmForThrust(AQPawnAI* pawn, UDataTable*& outTable)
{
    outTable = NewObject<UDataTable>(GetTransientPackage());
    // The static pointer does not keep the table alive for garbage collection; the root set does,
    // until the caller releases it.
    outTable->AddToRoot();
    outTable->SetRowStruct(FQAIMeleeAttackRow::StaticStruct());
    for (const char* context : {"QAIAC_Generic", "QAIAC_Stuck"})
    {
        FQAIMeleeAttackRow row;
        row.m_meleeAttackName = FName("Thrust");
        row.m_attackType = FName(context);
        // The default player distance of 150 lies within this range, while a player 800 away must
        // be approached first.
        row.m_maxRange2D = 250.0f;
        row.m_minRangeZ = -500.0f;
        row.m_maxRangeZ = 500.0f;
        row.m_skipLineChecks = true;
        outTable->AddRow(FName(*FString::Printf("Thrust_%s", context)), row);
    }
    // Set before the weapon is spawned and activated, so a table lookup during those steps already
    // finds the rows.
    AQTestAIThrustWeapon::s_table = outTable;

    FActorSpawnParameters params;
    params.Owner = pawn;
    params.Instigator = pawn;
    params.bNoFail = true;
    AQTestAIThrustWeapon* weapon = pawn->GetWorld()->SpawnActor<AQTestAIThrustWeapon>(AQTestAIThrustWeapon::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    UQWeaponComponentAIAttackSelection* selection =
        NewObject<UQWeaponComponentAIAttackSelection>(weapon, UQWeaponComponentAIAttackSelection::StaticClass(), FName("AIAttacks"));
    FQAIMeleeAttackArcNameLookUp arcs;
    arcs.m_meleeAttackName = FName("Thrust");
    arcs.m_meleeArcNames_Fallback = {FName("Thrust")};
    selection->m_attackArcs.Add(arcs);
    // A fixed seed keeps the random choices of the selection repeatable between runs.
    selection->m_randomSeed = 7;
    selection->RegisterComponent();

    UQTrait_Melee* trait = NewObject<UQTrait_Melee>(pawn, UQTrait_Melee::StaticClass(), FName("MeleeTrait"));
    trait->m_name = FName("QTrait_Melee");
    pawn->m_traits.Add(trait);
    // The pawn refers to its melee trait by name, so both names must match.
    pawn->m_traitMeleeName = trait->m_name;
    trait->RegisterComponent();
    if (!pawn->GetInventory()) pawn->SpawnInventory();
    pawn->GetInventory()->SetActiveItemActor(QIST_MainHand, weapon);
    weapon->ActivateItem(pawn, QIST_MainHand, true);
    weapon->ActivateComponentMelee(weapon->m_melee);
    return weapon;
}

void FQAIMeleeTestWorld::Tick(int32 frames, float dt)
{
    for (int32 i = 0; i < frames; ++i) World()->Tick(LEVELTICK_All, dt);
}

bool FQAIMeleeTestWorld::TickUntilRunning(const QAIActionNode* action, int32 frames)
{
    // The check comes before each tick, so an action that already runs costs no frame. With 10
    // frames there are up to 10 ticks and 11 checks, the last one below the loop seeing the result
    // of the final tick.
    for (int32 i = 0; i < frames; ++i)
    {
        const QAIActiveBehaviorNode* root = m_component->GetMainBehavior();
        if (root && root->m_activeAction == action) return true;
        Tick();
    }
    const QAIActiveBehaviorNode* root = m_component->GetMainBehavior();
    return root && root->m_activeAction == action;
}

QAIBehaviorNode* FQAIMeleeTestWorld::Factory(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&)
{
    QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, QAICT_Sequence, "Test", "Test");
    // Without a builder, or when the builder returns null, the tree is finished from the bare root
    // sequence.
    QAINode* last = s_build ? s_build(behavior) : behavior;
    return QAIFinishBehavior(last ? last : behavior);
}

void FQAIMeleeTestWorld::RunTree(std::function<QAINode*(QAINode* root)> build)
{
    // The builder must be stored before RunBehavior, since Factory reads it from the static. It
    // stays stored after this call, so anything it captures by reference must live as long as the
    // tree may be built again.
    s_build = std::move(build);
    m_component->RunBehavior(&FQAIMeleeTestWorld::Factory, FQS_AIBehaviorCreationData());
}

FQAITarget* FQAIMeleeTestWorld::PlayerRecord() const
{
    return m_controller->GetTargetListComponent()->GetTargetByActorSearch(m_player);
}
