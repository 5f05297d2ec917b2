// The melee component's choices for its weapon: the pawn a swing is best aimed at (the script
// library's target choice from the wielder), and the speed the weapon card shows for its attacks on
// the game state's scale.
#include "RKGame/Weapons/WeaponTestSupport.h"

#include "AI/Pawns/QPawnAI.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "Inventory/QInventory.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "Weapons/QMeleeAttack.h"
#include "Weapons/QWeapon.h"

namespace
{
// Two seconds between two swings.
class UQTestChoicesSwing : public UQMeleeAttack
{
    DECLARE_CLASS(UQTestChoicesSwing, UQMeleeAttack)
public:
    using Super::Super;
    // The card's speed is worked out from this value, so every expected string in the speed test
    // depends on the 2.0.
    float GetRetriggerTime() const override { return 2.0f; }
};

class AQTestChoicesBlade : public AQWeapon
{
    DECLARE_CLASS(AQTestChoicesBlade, AQWeapon)
public:
    explicit AQTestChoicesBlade(const FObjectInitializer& init) : Super(init)
    {
        m_melee = CreateDefaultSubobject<UQWeaponComponentMelee>("Melee");
        FQMeleeAttackDefinition swing;
        // The definition names a class, not an object. The component makes its own attack instance
        // from it, which is why the retrigger time has to come from an override in the class.
        swing.m_meleeAttackBlueprint = UQTestChoicesSwing::StaticClass();
        swing.m_meleeAttackName = FName("Swing");
        m_melee->m_meleeAttackDefinitions.Add(swing);
    }
    UQWeaponComponentMelee* m_melee = nullptr;
};
}  // namespace

IMPLEMENT_CLASS(UQTestChoicesSwing, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestChoicesBlade, "/Script/RKGameTests", CLASS_None)

namespace
{
class QWeaponComponentMeleeChoicesTest : public FWeaponNetTest
{
protected:
    // The player's pawn on the server with the blade drawn.
    AQTestChoicesBlade* DrawBlade()
    {
        AQPawn* wielder = ServerPawn(0);
        // GiveWeaponItem takes the inventory, so it has to exist before the blade is handed over.
        if (!wielder->GetInventory()) wielder->SpawnInventory();
        AQTestChoicesBlade* blade = SpawnWeapon<AQTestChoicesBlade>(wielder);
        GiveWeaponItem(wielder->GetInventory(), blade, 0);
        // Null means the blade could not be drawn. Callers must assert on the result before they
        // use it.
        return blade->ActivateItem(wielder, QIST_MainHand, true) ? blade : nullptr;
    }
};
}  // namespace

TEST_F(QWeaponComponentMeleeChoicesTest, TheBestMeleeTargetIsTheEnemyBeforeTheWielderWithinReach)
{
    StartServer(1);
    AQTestChoicesBlade* blade = DrawBlade();
    ASSERT_NE(blade, nullptr);
    AQPawn* wielder = ServerPawn(0);
    FVector ahead = wielder->GetViewDirection();
    // Flattening the view before normalising keeps the enemy at the wielder's height and exactly
    // 150 units away, even when the wielder looks up or down.
    ahead.Z = 0.0f;
    AQPawnAI* enemy = SpawnAIWithRow(nullptr, wielder->GetActorLocation() + ahead.GetSafeNormal() * 150.0f);
    ASSERT_NE(enemy, nullptr);
    TickFrames(3);  // the game state's pawn tree holds both

    EXPECT_EQ(blade->m_melee->GetBestMeleeTarget(300.0f), enemy);
    // The same enemy stands at 150 units, inside 300 but outside 100, so the only thing that
    // changes between the two calls is the reach.
    EXPECT_EQ(blade->m_melee->GetBestMeleeTarget(100.0f), nullptr) << "beyond the reach asked for";
}

TEST_F(QWeaponComponentMeleeChoicesTest, TheCardsSpeedPlacesTheAttacksRetriggerOnTheGameStatesScale)
{
    StartServer(1);
    AQTestChoicesBlade* blade = DrawBlade();
    ASSERT_NE(blade, nullptr);
    AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(ServerWorld()->GetGameState());
    ASSERT_NE(gameState, nullptr);
    // With these bounds the speed is 100 * (1 - retrigger / maximum). For the blade's 2 seconds, a
    // maximum of 4 gives 50 and one of 8 gives 75. A maximum of 1 would give -100, which must be
    // held at 0.
    gameState->m_speedStatMinRetrigger = 0.0f;
    gameState->m_speedStatMinStat = 0.0f;
    gameState->m_speedStatMaxStat = 100.0f;
    struct FCase
    {
        const char* m_name;
        float m_maxRetrigger;
        const char* m_speed;
    };
    const FCase cases[] = {
        {"two seconds on a scale of four: half way", 4.0f, "50.00"},
        {"two seconds on a scale of eight: faster", 8.0f, "75.00"},
        {"slower than the scale's end: no negative speed", 1.0f, "0.00"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Only the slow end of the scale moves between cases. The component must read it afresh on
        // each call, since the blade is not drawn again.
        gameState->m_speedStatMaxRetrigger = c.m_maxRetrigger;
        FQWeaponCardStats stats;
        blade->m_melee->GetWeaponCardStats(stats, nullptr, nullptr, ServerWorld());
        // This has to be an ASSERT, because the next line dereferences the found entry.
        ASSERT_NE(stats.Find(FName("SpeedStat")), nullptr);
        EXPECT_EQ(stats.Find(FName("SpeedStat"))->ToString(), FString(c.m_speed));
    }
    // without the game state's scale the card says 0
    FQWeaponCardStats stats;
    // The last argument is the world through which the scale is reached. Passing null must still
    // produce an entry, formatted with two decimals like the others.
    blade->m_melee->GetWeaponCardStats(stats, nullptr, nullptr, nullptr);
    EXPECT_EQ(stats.FindRef(FName("SpeedStat")).ToString(), FString("0.00"));
}
