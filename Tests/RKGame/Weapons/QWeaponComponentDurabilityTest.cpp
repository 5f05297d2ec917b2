// The durability component on a dedicated server with two clients: the broken threshold, the wear of
// a hit reported by the holder's client (attribute-adjusted, the last hit only what is left, none
// under the infinite-ammunition cheat), durability states swapping mesh and feats, the repair cost and
// repairability, the destroyed weapon of a stack, the warnings on the holder's machine, and the
// server calls refused when a client reports more hits than a weapon can make or asks for more
// durability than the server's hits leave.
//
// The inventory does not replicate its items yet: the server's item is the one that wears.
#include "RKGame/RPG/FeatTestSupport.h"
#include "RKGame/Weapons/WeaponTestSupport.h"

#include "Components/SkeletalMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RPG/QFeatsComponent.h"
#include "Tutorial/QTutorialManagerComponent.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "Weapons/QMeleeAttack.h"

#include <cmath>
#include <limits>

class UQTestDurabilityRepairKit : public UQInventoryItem
{
    DECLARE_CLASS(UQTestDurabilityRepairKit, UQInventoryItem)

public:
    using Super::Super;
};
IMPLEMENT_CLASS(UQTestDurabilityRepairKit, "/Script/RKGameTests", CLASS_None)

// A melee weapon whose durability and swing every copy has (default subobjects, so that the
// client's copy can call them).
class AQTestDurableWeapon : public AQWeapon
{
    DECLARE_CLASS(AQTestDurableWeapon, AQWeapon)

public:
    explicit AQTestDurableWeapon(const FObjectInitializer& init) : Super(init)
    {
        m_durability = CreateDefaultSubobject<UQWeaponComponentDurability>("Durability");
        m_melee = CreateDefaultSubobject<UQWeaponComponentMelee>("Melee");
        FQMeleeAttackDefinition swing;
        swing.m_meleeAttackBlueprint = UQMeleeAttack::StaticClass();
        swing.m_meleeAttackName = FName("Swing");
        m_melee->m_meleeAttackDefinitions.Add(swing);
        m_weaponType = QWT_Melee_1Handed;
    }
    void OnWeaponActivated() override
    {
        if (GetActiveMeleeComponent() != m_melee) ActivateComponentMelee(m_melee);
    }
    UQWeaponComponentDurability* m_durability = nullptr;
    UQWeaponComponentMelee* m_melee = nullptr;
};
IMPLEMENT_CLASS(AQTestDurableWeapon, "/Script/RKGameTests", CLASS_None)

class QWeaponComponentDurabilityTest : public FWeaponNetTest
{
protected:
    void SetUp() override
    {
        FWeaponNetTest::SetUp();
        StartServer(2);
        m_holder = ServerPawn(0);
        if (!m_holder->GetInventory()) m_holder->SpawnInventory();
        m_weapon = SpawnWeapon<AQTestDurableWeapon>(m_holder);
        m_item = GiveWeaponItem(m_holder->GetInventory(), m_weapon, 0);
        ASSERT_TRUE(m_weapon->ActivateItem(m_holder, QIST_MainHand, true));
        TickFrames(5);
        m_own = FindClientCopy(0, m_weapon);
        m_other = FindClientCopy(1, m_weapon);
        ASSERT_NE(m_own, nullptr);
        ASSERT_NE(m_other, nullptr);
        // the holder's swing runs: its hits may wear the weapon
        m_own->m_melee->ServerOnMeleeStarted(0, QFT_Primary);
        TickFrames(3);
    }
    UQWeaponComponentDurability* Durability() const { return m_weapon->m_durability; }
    // Sets the server's durability in points (the fraction of the default maximum of 100).
    void SetPoints(float points) { m_item->m_currentWeaponDurabilityPercentage = points / 100.0f; }
    int32 RefusalLines(const char* call, const char* reason) const
    {
        return CountRefusals("LogQWeapon", call, reason);
    }
    int32 AnyRefusals() const { return m_log.Count("Rejected RPC ", "LogQWeapon", ELogVerbosity::Warning); }
    // Three states: intact (1.0), worn (0.5), broken (0.1), each with a mesh and feats.
    void GiveStates(float intact = 1.0f, float worn = 0.5f, float broken = 0.1f) { GiveStatesTo(Durability(), intact, worn, broken); }
    static void GiveStatesTo(UQWeaponComponentDurability* durability, float intact = 1.0f, float worn = 0.5f, float broken = 0.1f)
    {
        const float thresholds[] = {intact, worn, broken};
        const TArray<FName> feats[] = {{FName("Sharp")}, {FName("Dull")}, {FName("Dull"), FName("Rusty")}};
        durability->m_durabilityStates.Reset();
        for (int32 i = 0; i < 3; ++i)
        {
            FQDurabilityState state;
            state.m_mesh = NewObject<USkeletalMesh>(GetTransientPackage(), USkeletalMesh::StaticClass(), FName(*FString::Printf("DurabilityMesh%d", i)));
            state.m_maxDurabilityThreshold = thresholds[i];
            state.m_featsToApply = feats[i];
            durability->m_durabilityStates.Add(state);
        }
    }

    AQPawn* m_holder = nullptr;
    AQTestDurableWeapon* m_weapon = nullptr;
    UQInventoryItem_Weapon* m_item = nullptr;
    AQTestDurableWeapon* m_own = nullptr;    // the holder's client
    AQTestDurableWeapon* m_other = nullptr;  // another player's client
};

TEST_F(QWeaponComponentDurabilityTest, AWeaponIsBrokenBelowHalfAPointAndTellsItsPlayer)
{
    AQPawnPlayer* player = Cast<AQPawnPlayer>(m_holder);
    ASSERT_NE(player, nullptr);
    int32 broke = 0;
    player->OnWeaponBrokeAnyWeapon.AddLambda([&broke](bool) { ++broke; });
    const struct
    {
        float Fraction;
        bool Broken;
    } cases[] = {{1.0f, false}, {0.005f, false}, {0.004f, true}, {0.0f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Fraction);
        const int32 before = broke;
        Durability()->SetCurrentDurabilityFromPercentage(c.Fraction, false);
        EXPECT_EQ(Durability()->IsBroken(), c.Broken);
        EXPECT_FLOAT_EQ(Durability()->CalcCurrentDurability(), c.Fraction * 100.0f);
        // the item tells the component only of a change; the first case changes nothing
        if (c.Fraction != 1.0f)
        {
            EXPECT_EQ(broke - before, c.Broken ? 1 : 0);
        }
    }
}

TEST_F(QWeaponComponentDurabilityTest, TheHoldersHitReportWearsTheServersItemByWhatTheServerWorksOut)
{
    AQPlayerController* controller = Cast<AQPlayerController>(m_holder->GetController());
    ASSERT_NE(controller, nullptr);
    const struct
    {
        const char* Name;
        float Start;      // points
        float UsedOnHit;  // before attributes
        const char* Modifier;
        bool Cheat;
        float Expected;
    } cases[] = {
        {"one point", 100.0f, 1.0f, nullptr, false, 99.0f},
        {"the last hit takes what is left", 0.3f, 1.0f, nullptr, false, 0.0f},
        {"the holder's modifier doubles it", 50.0f, 1.5f, "AM(PawnWeaponDurabilityLossModifier +100%)", false, 47.0f},
        {"a modifier never repairs", 50.0f, 1.0f, "AM(PawnWeaponDurabilityLossModifier -300%)", false, 50.0f},
        {"infinite ammunition: no wear", 50.0f, 1.0f, nullptr, true, 50.0f},
    };
    UQGameplayAttributeComponent* attributes = m_holder->GetGameplayAttributeComponent();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        SetPoints(c.Start);
        Durability()->m_durabilityUsedOnHit = c.UsedOnHit;
        m_own->m_durability->m_durabilityUsedOnHit = 1000.0f;  // the client's own settings count for nothing
        if (c.Modifier) attributes->AddAttributeModifier(c.Modifier, FName("DurabilityTest"));
        controller->m_isInfiniteAmmoCheatActivated = c.Cheat;
        m_own->ApplyDurabilityDamage();
        TickFrames(3);
        AdvanceSeconds(1.0f);  // the rate budget refills between cases
        EXPECT_NEAR(Durability()->CalcCurrentDurability(), c.Expected, 1e-4f);
        attributes->RemoveAttributeModifier(FName("DurabilityTest"));
        controller->m_isInfiniteAmmoCheatActivated = false;
    }
    EXPECT_EQ(AnyRefusals(), 0);
}

TEST_F(QWeaponComponentDurabilityTest, TheServersOwnHitsWearAnAIsWeapon)
{
    AQPawnAI* ai = SpawnAIWithRow(nullptr);
    ai->SpawnInventory();
    AQTestDurableWeapon* weapon = SpawnWeapon<AQTestDurableWeapon>(ai);
    UQInventoryItem_Weapon* item = GiveWeaponItem(ai->GetInventory(), weapon, 0);
    ASSERT_TRUE(weapon->ActivateItem(ai, QIST_MainHand, true));
    for (int32 i = 0; i < 30; ++i) weapon->ApplyDurabilityDamage();  // a fast AI is not rate-limited
    EXPECT_NEAR(item->GetCurrentDurability(), 0.7f, 1e-5f);
    EXPECT_EQ(AnyRefusals(), 0);
    AQTestDurableWeapon* bare = SpawnWeapon<AQTestDurableWeapon>(ai);
    bare->ApplyDurabilityDamage();  // no item: nothing to wear, a warning
    EXPECT_EQ(m_log.Count("UQWeaponComponentDurability::SetCurrentDurabilityFromPercentage: no inventory item"), 1);
    AQWeapon* plain = SpawnWeapon<AQWeapon>(ai);
    plain->ApplyDurabilityDamage();  // no durability component: nothing
}

TEST_F(QWeaponComponentDurabilityTest, StatesFollowTheThresholdsWithTheirMeshAndFeats)
{
    const struct
    {
        float Intact, Worn, Broken;
        float Fraction;
        int32 Expected;
    } cases[] = {
        {1.0f, 0.5f, 0.1f, 0.7f, 0}, {1.0f, 0.5f, 0.1f, 0.3f, 1}, {1.0f, 0.5f, 0.1f, 0.05f, 2}, {1.0f, 0.5f, 0.1f, 0.5f, 1},
        // above every threshold a weapon is as good as the best state, not broken
        {0.9f, 0.5f, 0.1f, 1.0f, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Fraction);
        GiveStates(c.Intact, c.Worn, c.Broken);
        EXPECT_EQ(Durability()->ChooseDurabilityState(c.Fraction), c.Expected);
        EXPECT_EQ(Durability()->GetMeshForDurability(c.Fraction), Durability()->m_durabilityStates[c.Expected].m_mesh);
    }

    GiveStates();
    TArray<TPair<float, int32>> changes;
    Durability()->OnDurabilityChanged.AddLambda([&changes](float points, int32 state) { changes.Add(TPair<float, int32>(points, state)); });
    UQFeatsComponent* feats = m_weapon->m_featsComponent;
    GiveTestFeatRows(feats, {"Dull", "Rusty", "Sharp", "Engraved"});
    const struct
    {
        float Fraction;
        int32 State;
        TArray<FName> Feats;
    } walk[] = {
        {0.3f, 1, {FName("Dull")}},
        {0.05f, 2, {FName("Dull"), FName("Rusty")}},
        {0.8f, 0, {FName("Sharp")}},
    };
    for (const auto& step : walk)
    {
        SCOPED_TRACE(step.Fraction);
        Durability()->SetCurrentDurabilityFromPercentage(step.Fraction, false);
        EXPECT_EQ(Durability()->GetDurabilityStateIndex(), step.State);
        EXPECT_EQ(m_weapon->GetMesh()->GetSkeletalMesh(), Durability()->m_durabilityStates[step.State].m_mesh);
        EXPECT_EQ(feats->GetFeatNames(), step.Feats);
        EXPECT_EQ(Durability()->GetAppliedFeats(), step.Feats);
        ASSERT_FALSE(changes.IsEmpty());
        EXPECT_FLOAT_EQ(changes.Last().Key, step.Fraction * 100.0f);
        EXPECT_EQ(changes.Last().Value, step.State);
    }
    // a feat the weapon had of its own stays when the state leaves
    feats->AddFeat(FName("Engraved"));
    Durability()->SetCurrentDurabilityFromPercentage(0.3f, false);
    EXPECT_TRUE(feats->HasFeat(FName("Engraved")));
    EXPECT_FALSE(feats->HasFeat(FName("Sharp")));

    // a new item takes its state at once
    AQTestDurableWeapon* fresh = SpawnWeapon<AQTestDurableWeapon>(m_holder);
    fresh->m_durability->m_durabilityStates = Durability()->m_durabilityStates;
    UQInventoryItem_Weapon* worn = NewObject<UQInventoryItem_Weapon>(m_holder->GetInventory());
    worn->m_currentWeaponDurabilityPercentage = 0.05f;
    fresh->SetInventoryItem(worn);
    EXPECT_EQ(fresh->m_durability->GetDurabilityStateIndex(), 2);
    EXPECT_EQ(fresh->GetMesh()->GetSkeletalMesh(), Durability()->m_durabilityStates[2].m_mesh);
}

TEST_F(QWeaponComponentDurabilityTest, TheRepairCostsThePointsMissingAndNeedsTheResource)
{
    Durability()->m_ASPCostPerDurabilityPoint = 2.0f;
    UQGameplayAttributeComponent* attributes = m_holder->GetGameplayAttributeComponent();
    const struct
    {
        float Fraction;
        const char* Modifier;
        int32 Expected;
    } costs[] = {
        {0.755f, nullptr, 48},  // 76 of 100 points held
        {1.0f, nullptr, 0},
        {0.0f, nullptr, 200},
        {0.755f, "AM(MeleeRepairCostModifier -50%)", 24},
        {0.5f, "AM(MeleeRepairCostModifier -300%)", 0},  // a discount never pays
        {1.5f, nullptr, 0},                              // out of range: clamped
        {std::numeric_limits<float>::quiet_NaN(), nullptr, 200},
    };
    for (const auto& c : costs)
    {
        SCOPED_TRACE(c.Fraction);
        if (c.Modifier) attributes->AddAttributeModifier(c.Modifier, FName("RepairTest"));
        EXPECT_EQ(Durability()->CalculateRepairCost(c.Fraction), c.Expected);
        attributes->RemoveAttributeModifier(FName("RepairTest"));
    }

    AQInventory* inventory = m_holder->GetInventory();
    inventory->m_defaultRepairResource = UQTestDurabilityRepairKit::StaticClass();
    const struct
    {
        const char* Name;
        float Fraction;
        int32 Kits;
        bool Stackable;
        bool Expected;
        bool ExpectedIgnoringResources;
    } repairs[] = {
        {"worn with a kit", 0.5f, 1, false, true, true},
        {"worn without a kit", 0.5f, 0, false, false, true},
        {"at full durability", 1.0f, 3, false, false, false},
        {"a stackable weapon", 0.2f, 3, true, false, false},
    };
    for (const auto& c : repairs)
    {
        SCOPED_TRACE(c.Name);
        inventory->RemoveInventoryItemFromClass(UQTestDurabilityRepairKit::StaticClass(), 100, false);
        if (c.Kits > 0) inventory->AddInventoryItemFromClass(UQTestDurabilityRepairKit::StaticClass(), c.Kits, false, false, 0, false);
        m_item->m_currentWeaponDurabilityPercentage = c.Fraction;
        m_item->m_isStackable = c.Stackable;
        EXPECT_EQ(m_weapon->CanBeRepaired(false), c.Expected);
        EXPECT_EQ(m_weapon->CanBeRepaired(true), c.ExpectedIgnoringResources);
    }
    m_item->m_isStackable = false;
}

TEST_F(QWeaponComponentDurabilityTest, ABrokenWeaponOfAStackLeavesItAndTheNextOneIsWhole)
{
    Durability()->m_destroyWeaponOnZeroDurability = true;
    int32 destroyed = 0;
    Durability()->OnWeaponDestroyed.AddLambda([&destroyed]() { ++destroyed; });
    AQInventory* inventory = m_holder->GetInventory();
    const struct
    {
        int32 Stack;
        int32 ExpectedStack;
        bool StillHeld;
        float ExpectedFraction;
    } cases[] = {{3, 2, true, 1.0f}, {1, 0, false, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Stack);
        if (!inventory->m_inventoryItems.Contains(m_item)) inventory->m_inventoryItems.Add(m_item);
        m_item->m_itemCount = c.Stack;
        SetPoints(0.8f);
        const int32 before = destroyed;
        m_own->ApplyDurabilityDamage();  // 0.8 -> 0: broken
        TickFrames(3);
        AdvanceSeconds(1.0f);
        EXPECT_EQ(destroyed - before, 1);
        EXPECT_EQ(m_item->m_itemCount, c.ExpectedStack);
        EXPECT_EQ(inventory->m_inventoryItems.Contains(m_item), c.StillHeld);
        EXPECT_FLOAT_EQ(m_item->GetCurrentDurability(), c.ExpectedFraction);
    }
    // the removed weapon wears no further and is not removed twice: it left the hand with its item,
    // so the server takes no hit of it
    m_own->ApplyDurabilityDamage();
    TickFrames(3);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(RefusalLines("ServerProcessHit", "is not drawn"), 1);
    EXPECT_EQ(AnyRefusals(), 1);
}

TEST_F(QWeaponComponentDurabilityTest, TheHoldersMachineWarnsOfABreakingWeaponAndAsksForTheRepair)
{
    // the holder's client with an item of its own (what the item's replication will hand it)
    AQPawn* clientHolder = FindClientCopy(0, static_cast<AQPawn*>(m_holder));
    ASSERT_NE(clientHolder, nullptr);
    if (!clientHolder->GetInventory()) clientHolder->SpawnInventory();
    ASSERT_NE(clientHolder->GetInventory(), nullptr);
    clientHolder->GetInventory()->m_defaultRepairResource = UQTestDurabilityRepairKit::StaticClass();
    GiveItems(clientHolder->GetInventory(), UQTestDurabilityRepairKit::StaticClass(), 1);
    UQInventoryItem_Weapon* clientItem = GiveWeaponItem(clientHolder->GetInventory(), m_own, 0);
    ASSERT_TRUE(m_own->ActivateItem(clientHolder, QIST_MainHand, true));
    GiveStatesTo(m_own->m_durability);  // the warnings come with the states
    AQPawnPlayer* player = Cast<AQPawnPlayer>(clientHolder);
    ASSERT_NE(player, nullptr);
    const struct
    {
        float Fraction;
        bool Warn;
        bool Tutorial;
        bool Repair;
    } cases[] = {{0.5f, true, false, false}, {0.08f, true, true, false}, {0.004f, true, true, true}, {0.002f, false, false, false}};
    LogQTutorialManager.SetVerbosity(ELogVerbosity::Verbose);  // the line of each message shown
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Fraction);
        const int32 tutorials = m_log.Count("ShowTutorialMessage: WeaponBroken");
        const int32 repairs = player->m_repairProcessEvents;
        clientItem->SetCurrentDurabilityPercentage(c.Fraction, c.Warn);
        EXPECT_EQ(m_log.Count("ShowTutorialMessage: WeaponBroken") - tutorials, c.Tutorial ? 1 : 0);
        EXPECT_EQ(player->m_repairProcessEvents - repairs, c.Repair ? 1 : 0);
    }
    LogQTutorialManager.SetVerbosity(ELogVerbosity::Display);
}

TEST_F(QWeaponComponentDurabilityTest, HitReportsBeyondTheWeaponsRateAreRefused)
{
    Durability()->m_maxHitReportsPerSecond = 4.0f;
    Durability()->m_hitReportLatencyTolerance = 0.5f;  // bursts of 1 + 4 x 0.5 = 3
    for (int32 i = 0; i < 10; ++i) m_own->ApplyDurabilityDamage();
    TickFrames(3);
    EXPECT_FLOAT_EQ(Durability()->CalcCurrentDurability(), 97.0f);
    EXPECT_GE(RefusalLines("ServerProcessHit", "more hits than 4.0 per second"), 1);  // the log holds the rest back
    AdvanceSeconds(0.5f);  // two more hits' worth
    for (int32 i = 0; i < 5; ++i) m_own->ApplyDurabilityDamage();
    TickFrames(3);
    EXPECT_NEAR(Durability()->CalcCurrentDurability(), 95.0f, 1e-3f);

    // another player's client: its calls never reach the server
    AdvanceSeconds(2.0f);
    m_other->ApplyDurabilityDamage();
    m_other->m_durability->ServerSetCurrentDurability(10.0f, false);
    TickFrames(3);
    EXPECT_NEAR(Durability()->CalcCurrentDurability(), 95.0f, 1e-3f);

    // a holstered weapon takes no hits
    AdvanceSeconds(10.0f);  // past the refusal log's interval
    m_weapon->DeactivateItem();
    m_own->ApplyDurabilityDamage();
    TickFrames(3);
    EXPECT_NEAR(Durability()->CalcCurrentDurability(), 95.0f, 1e-3f);
    EXPECT_EQ(RefusalLines("ServerProcessHit", "is not drawn"), 1);
}

TEST_F(QWeaponComponentDurabilityTest, AHitReportIsTakenOnlyDuringTheHoldersSwingOrJustAfterIt)
{
    Durability()->m_hitReportLatencyTolerance = 0.5f;
    m_own->m_melee->ServerOnMeleeEnded();
    TickFrames(3);
    const struct
    {
        const char* Name;
        float Wait;  // seconds after the last step
        bool Start;  // a new swing before the report
        bool Taken;
    } cases[] = {
        {"just after the swing", 0.1f, false, true},
        {"later than the tolerance", 1.0f, false, false},
        {"a new swing", 0.0f, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AdvanceSeconds(c.Wait);
        if (c.Start)
        {
            AdvanceSeconds(10.0f);  // the refusal log's interval and the swing's own retrigger time
            m_own->m_melee->ServerOnMeleeStarted(0, QFT_Primary);
            TickFrames(3);
        }
        m_log.Clear();
        const float before = Durability()->CalcCurrentDurability();
        m_own->ApplyDurabilityDamage();
        TickFrames(3);
        EXPECT_NEAR(Durability()->CalcCurrentDurability(), before - (c.Taken ? 1.0f : 0.0f), 1e-4f);
        EXPECT_EQ(RefusalLines("ServerProcessHit", "no swing of weapon"), c.Taken ? 0 : 1);
    }
}

TEST_F(QWeaponComponentDurabilityTest, AClientMayLowerItsDurabilityByOneHitAndNeverRaiseIt)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* Name;
        float Start;
        float Asked;
        float Expected;
        const char* Reason;  // null: taken
    } cases[] = {
        {"one hit's drop", 50.0f, 49.0f, 49.0f, nullptr},
        {"the same value", 50.0f, 50.0f, 50.0f, nullptr},
        {"a partial last hit", 0.3f, -5.0f, 0.0f, nullptr},
        {"a repair", 50.0f, 100.0f, 50.0f, "durability rise"},
        {"a drop of many hits", 50.0f, 10.0f, 50.0f, "beyond the 1.000 of one hit"},
        {"not a number", 50.0f, std::numeric_limits<float>::quiet_NaN(), 50.0f, "is not finite"},
        {"infinity", 50.0f, inf, 50.0f, "is not finite"},
        {"minus infinity", 50.0f, -inf, 50.0f, "is not finite"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        SetPoints(c.Start);
        const int32 before = c.Reason ? RefusalLines("ServerSetCurrentDurability", c.Reason) : AnyRefusals();
        m_own->m_durability->SetCurrentDurability(c.Asked, false);  // a client with gameplay authority asks the server
        TickFrames(3);
        AdvanceSeconds(4.0f);  // at most three refusal lines in the log's interval
        EXPECT_NEAR(Durability()->CalcCurrentDurability(), c.Expected, 1e-3f);
        if (c.Reason) EXPECT_EQ(RefusalLines("ServerSetCurrentDurability", c.Reason) - before, 1);
        else EXPECT_EQ(AnyRefusals() - before, 0);
    }
    // a stream of one-hit drops spends the hit rate
    AdvanceSeconds(10.0f);
    Durability()->m_maxHitReportsPerSecond = 2.0f;
    Durability()->m_hitReportLatencyTolerance = 0.0f;
    SetPoints(50.0f);
    for (float asked : {49.0f, 48.0f, 47.0f}) m_own->m_durability->ServerSetCurrentDurability(asked, false);
    TickFrames(3);
    EXPECT_NEAR(Durability()->CalcCurrentDurability(), 49.0f, 1e-3f);
    EXPECT_EQ(RefusalLines("ServerSetCurrentDurability", "more hits than 2.0 per second"), 1);
}
