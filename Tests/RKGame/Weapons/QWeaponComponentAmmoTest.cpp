// The ammunition component on a dedicated server with two clients: the magazine loaded on
// activation from the weapon item, the timed reload of a magazine and of single shells decided on
// the holder's client, cancels, putting the weapon away mid-reload, the "LowAmmo" hint, fired
// bullets leaving the inventory, the replicated counters driving the other client, and the server
// calls refused when a client asks for a magazine the server's own state does not allow.
//
// The inventory does not replicate its items yet: the holder's client gets its own item and stack.
#include "RKGame/Weapons/WeaponTestSupport.h"

#include "Net/NetLogLimiter.h"
#include "Net/NetDriver.h"
#include "RKGameModule.h"

#include "Inventory/QInventory.h"
#include "Tutorial/QTutorialManagerComponent.h"
#include "Inventory/QInventoryItem_Ammo.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "TestUtilities/NetRefusalWindows.h"

namespace
{
// The defaults describe a firearm that was never used: ten rounds go into the magazine and 20 of
// the 30 bullets stay as the reserve.
struct FAmmoSetup
{
    int32 Capacity = 10;
    // -1 marks an item whose magazine was never counted, which loads as full as the inventory
    // allows; 0 or more is a kept count.
    int32 Stored = -1;     // the item's magazine count
    // Loaded bullets are part of this number, so the reserve is Inventory minus the magazine: 30
    // with 10 loaded leaves 20.
    int32 Inventory = 30;  // bullets in the holder's inventory
    QE_ReloadType Type = QRT_Magazine;
    float Prepare = 0.0f;
    float Main = 1.0f;
    float Finish = 0.0f;
};

// Changes just the component passed in, so Hold calls it for the server's weapon and for each
// client's copy. A copy left out would run its steps with other times and another capacity.
void ApplySetup(UQWeaponComponentAmmo* ammo, const FAmmoSetup& setup)
{
    ammo->m_maxAmmoPerMagazine = setup.Capacity;
    ammo->m_reloadType = setup.Type;
    ammo->m_prepareReloadTime = setup.Prepare;
    ammo->m_reloadTime = setup.Main;
    ammo->m_finishReloadTime = setup.Finish;
}
}

class QWeaponComponentAmmoTest : public FWeaponNetTest
{
protected:
    // The base fixture must be up before the server starts. Hold uses both clients by index: 0 is
    // the holder, 1 the onlooker.
    void SetUp() override
    {
        FWeaponNetTest::SetUp();
        StartServer(2);
    }

    // A firearm held by player 0, drawn on the server and on the holder's client (each with its item);
    // the other client's copy gets an item too when withOtherItem.
    AQTestFirearm* Hold(const FAmmoSetup& setup, bool withOtherItem = false)
    {
        // Hold returns the server's weapon and leaves the two client copies in m_own and m_other.
        // Each call spawns a new weapon and overwrites both pointers, so a looping test has to
        // finish with one case's copies before it calls Hold again.
        AQPawn* holder = ServerPawn(0);
        if (!holder->GetInventory()) holder->SpawnInventory();
        AQTestFirearm* weapon = SpawnWeapon<AQTestFirearm>(holder);
        ApplySetup(weapon->m_ammo, setup);
        GiveItem(holder->GetInventory(), weapon, setup);
        // Activation computes the magazine from the capacity and the item's stored count, so
        // ApplySetup and GiveItem have to come first.
        EXPECT_TRUE(weapon->ActivateItem(holder, QIST_MainHand, true));
        // The weapon and the holder's pawn need a few frames to replicate before their client
        // copies can be found.
        TickFrames(5);
        m_own = FindClientCopy(0, weapon);
        m_other = FindClientCopy(1, weapon);
        AQPawn* clientHolder = FindClientCopy(0, holder);
        EXPECT_TRUE(m_own && m_other && clientHolder && clientHolder->GetInventory());
        // EXPECT_TRUE records a failure but carries on, so this return keeps the lines below from
        // using a null copy.
        if (!m_own || !m_other || !clientHolder || !clientHolder->GetInventory()) return weapon;
        ApplySetup(m_own->m_ammo, setup);
        ApplySetup(m_other->m_ammo, setup);
        // The client decides its reloads from its own item and stack, so it starts with the same
        // numbers as the server. With different numbers it would report magazines that the server
        // refuses.
        GiveItem(clientHolder->GetInventory(), m_own, setup);
        EXPECT_TRUE(m_own->ActivateItem(clientHolder, QIST_MainHand, true));
        if (withOtherItem)
        {
            AQPawn* otherHolder = FindClientCopy(1, holder);
            if (otherHolder && !otherHolder->GetInventory()) otherHolder->SpawnInventory();
            if (otherHolder && otherHolder->GetInventory()) GiveItem(otherHolder->GetInventory(), m_other, setup);
        }
        TickFrames(3);
        return weapon;
    }
    // Only ammunition stacks are removed; weapon items of earlier cases stay in the inventory.
    // Without the removal, a case with 3 bullets that follows one with 30 would count 33 and load
    // a full magazine.
    void GiveItem(AQInventory* inventory, AQWeapon* weapon, const FAmmoSetup& setup)
    {
        // each weapon of a case starts from its own stack
        inventory->m_inventoryItems.RemoveAll([](const UQInventoryItem* i) { return i && i->IsA<UQInventoryItem_Ammo>(); });
        GiveWeaponItem(inventory, weapon, setup.Inventory, setup.Stored);
    }
    // Null while the weapon has no weapon item. Bullets and most callers use the result unchecked,
    // so call them only for a copy that has its item.
    static UQInventoryItem_Weapon* ItemOf(const AQWeapon* weapon) { return Cast<UQInventoryItem_Weapon>(weapon->GetInventoryItem()); }
    // Counts the bullets in the inventory, loaded ones included, so it falls when bullets are
    // fired and not when they are loaded.
    static int32 Bullets(const AQWeapon* weapon) { return ItemOf(weapon)->GetAmmoItemCount(); }
    int32 RefusalLines(const char* call, const char* reason) const
    {
        return CountRefusals("LogQWeapon", call, reason);
    }
    // Counts every refusal since the log was last cleared. A test that loops over cases can
    // therefore check it once after the loop.
    int32 AnyRefusals() const { return m_log.Count("Rejected RPC ", "LogQWeapon", ELogVerbosity::Warning); }
    // Counts OnReloadFinished on a machine's copy.
    static void CountFinishes(AQTestFirearm* weapon, int32& r_count)
    {
        // The lambda keeps a reference and is never removed, so the counter has to outlive every
        // reload that can still finish on this copy.
        weapon->m_ammo->OnReloadFinished.AddLambda([&r_count]() { ++r_count; });
    }

    AQTestFirearm* m_own = nullptr;    // the holder's client
    AQTestFirearm* m_other = nullptr;  // another player's client
};

// The magazine becomes the stored count, or the capacity for -1, cut to what the inventory holds.
// With capacity 8, -1 and 30 bullets give 8 and a reserve of 22; a stored 6 with 4 bullets gives 4
// and a reserve of 0.
TEST_F(QWeaponComponentAmmoTest, ActivationLoadsTheStoredMagazineAtMostWhatTheInventoryHolds)
{
    struct FCase
    {
        const char* Name;
        int32 Stored;
        int32 Inventory;
        int32 Magazine;
        int32 Reserve;
    };
    const FCase cases[] = {
        {"a never-used item gets a full magazine", -1, 30, 8, 22},
        {"a never-used item with 3 bullets gets 3", -1, 3, 3, 0},
        {"a stored count is kept", 5, 30, 5, 25},
        {"a stored count above the inventory is cut", 6, 4, 4, 0},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        FAmmoSetup setup;
        setup.Capacity = 8;
        setup.Stored = c.Stored;
        setup.Inventory = c.Inventory;
        AQTestFirearm* weapon = Hold(setup);
        ASSERT_NE(m_own, nullptr);
        EXPECT_EQ(weapon->m_ammo->GetAmmoInMagazine(), c.Magazine);
        EXPECT_EQ(weapon->m_ammo->GetAmmoInReserve(), c.Reserve);
        EXPECT_EQ(ItemOf(weapon)->GetAmmoInClip(), c.Magazine) << "the drawn weapon's item keeps the count";
        EXPECT_EQ(m_own->m_ammo->GetAmmoInMagazine(), c.Magazine) << "replicated to the holder";
        // This client's copy was given no item, so its count can only come from the replicated
        // data.
        EXPECT_EQ(m_other->m_ammo->GetAmmoInMagazine(), c.Magazine) << "and to everyone";
        // no reserve: a reload request is counted but starts nothing
        weapon->m_ammo->StartReload(false);
        // Both a reserve and a gap are needed. The first case has 22 in reserve but is full at 8,
        // the second and fourth have no reserve, and only the third, 5 of 8 with 25 left, starts
        // reloading.
        EXPECT_EQ(weapon->m_ammo->IsReloading(), c.Reserve > 0 && c.Magazine < 8);
        if (c.Reserve == 0) { EXPECT_EQ(weapon->m_ammo->GetReloadStarts(), 0); }
        // Ends the reload that the third case started, so that its step does not run on into the
        // next case.
        weapon->m_ammo->CancelReload(true);
        weapon->DeactivateItem();
        TickFrames(3);
    }
}

// The gap of 5 - 2 = 3 takes three steps of one bullet. Each step raises OnReloadFinished on all
// three machines, while the whole reload raises OnReloadStarted once.
TEST_F(QWeaponComponentAmmoTest, SingleShellsLoadOneBulletAStepAndRaiseTheFinishEveryWhere)
{
    FAmmoSetup setup;
    setup.Capacity = 5;
    setup.Stored = 2;
    setup.Inventory = 12;  // reserve 10
    setup.Type = QRT_SingleShell;
    setup.Prepare = 0.2f;
    setup.Main = 0.5f;
    setup.Finish = 0.3f;
    AQTestFirearm* weapon = Hold(setup);
    ASSERT_NE(m_own, nullptr);
    int32 serverFinishes = 0, ownFinishes = 0, otherFinishes = 0, otherStarts = 0;
    CountFinishes(weapon, serverFinishes);
    CountFinishes(m_own, ownFinishes);
    CountFinishes(m_other, otherFinishes);
    m_other->m_ammo->OnReloadStarted.AddLambda([&]() { ++otherStarts; });

    m_own->StartReload(false);
    EXPECT_TRUE(m_own->m_ammo->IsReloading());
    // Prepare plus one main step for each missing bullet, 0.2 + 1.5 = 1.7 s. The finish time of
    // 0.3 s is not part of the remaining time.
    EXPECT_FLOAT_EQ(m_own->m_ammo->GetRemainingReloadTime(), 0.2f + 3 * 0.5f);
    // The first step ends at 0.7 s. Stopping at 0.75 s leaves a little time for the client's
    // report to reach the server, and is well before the second step ends at 1.2 s.
    AdvanceSeconds(0.2f + 0.55f);
    EXPECT_EQ(m_own->m_ammo->GetAmmoInMagazine(), 3);
    EXPECT_EQ(weapon->m_ammo->GetAmmoInMagazine(), 3) << "the server takes the client's step";
    EXPECT_TRUE(m_own->m_ammo->IsReloading());
    AdvanceSeconds(0.5f);
    EXPECT_EQ(m_own->m_ammo->GetAmmoInMagazine(), 4);
    AdvanceSeconds(0.5f);
    EXPECT_EQ(m_own->m_ammo->GetAmmoInMagazine(), 5);
    // The reload counts as over as soon as the last bullet is in, although the 0.3 s finish step
    // has yet to run. A new reload can therefore begin during the finish.
    EXPECT_FALSE(m_own->m_ammo->IsReloading()) << "three steps fill it, the finish step follows";
    // Long enough for the finish step and for the last count to reach the server and the other
    // client. A fourth step of 0.5 s would show up here as well.
    AdvanceSeconds(1.0f);
    EXPECT_EQ(weapon->m_ammo->GetAmmoInMagazine(), 5);
    EXPECT_EQ(m_other->m_ammo->GetAmmoInMagazine(), 5);
    EXPECT_EQ(m_own->m_ammo->GetAmmoInMagazine(), 5);
    EXPECT_FALSE(weapon->m_ammo->IsReloading());
    EXPECT_EQ(serverFinishes, 3);
    EXPECT_EQ(ownFinishes, 3);
    EXPECT_EQ(otherFinishes, 3);
    EXPECT_EQ(otherStarts, 1);
    EXPECT_EQ(Bullets(weapon), 12) << "loading takes nothing from the inventory";
    EXPECT_EQ(AnyRefusals(), 0);
}

// A magazine step loads the smaller of gap and reserve: the gap is 10 - 2 = 8, the reserve 6 - 2 =
// 4, so the magazine ends at 6 and is not full.
TEST_F(QWeaponComponentAmmoTest, AMagazineReloadWithASmallReserveMovesAllOfIt)
{
    FAmmoSetup setup;
    setup.Stored = 2;
    setup.Inventory = 6;  // reserve 4 for a gap of 8
    AQTestFirearm* weapon = Hold(setup);
    ASSERT_NE(m_own, nullptr);
    int32 ownFinishes = 0;
    CountFinishes(m_own, ownFinishes);
    m_own->StartReload(false);
    AdvanceSeconds(1.1f);
    EXPECT_EQ(m_own->m_ammo->GetAmmoInMagazine(), 6);
    EXPECT_EQ(m_own->m_ammo->GetAmmoInReserve(), 0);
    EXPECT_FALSE(m_own->m_ammo->IsReloading());
    // A magazine reload is a single step, so it raises one finish however many bullets it moves.
    EXPECT_EQ(ownFinishes, 1);
    AdvanceSeconds(1.0f);
    EXPECT_EQ(weapon->m_ammo->GetAmmoInMagazine(), 6);
    EXPECT_FALSE(weapon->m_ammo->IsReloading());
    EXPECT_EQ(AnyRefusals(), 0);
}

// Without force, a cancel lets the running step end and stops the ones after it. From 2 bullets
// the magazine step still fills up to 10 and the shell step adds one for 3; with force the count
// stays at 2.
TEST_F(QWeaponComponentAmmoTest, ACancelThatIsNotForcedStillMovesTheRunningStepsBullets)
{
    struct FCase
    {
        const char* Name;
        QE_ReloadType Type;
        bool Force;
        int32 Magazine;  // after the cancel
    };
    const FCase cases[] = {
        {"a magazine's step completes", QRT_Magazine, false, 10},
        {"a single shell's step loads its bullet, then stops", QRT_SingleShell, false, 3},
        {"a forced cancel moves nothing", QRT_Magazine, true, 2},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        FAmmoSetup setup;
        setup.Stored = 2;
        setup.Type = c.Type;
        AQTestFirearm* weapon = Hold(setup);
        ASSERT_NE(m_own, nullptr);
        m_own->StartReload(false);
        // Halfway through the 1 s step, so the cancel meets a step that is still running.
        AdvanceSeconds(0.5f);
        m_own->m_ammo->CancelReload(c.Force);
        // An unforced cancel leaves the copy reloading until its step ends; a forced one ends the
        // reload at once.
        EXPECT_EQ(m_own->m_ammo->IsReloading(), !c.Force);
        AdvanceSeconds(0.7f);
        EXPECT_FALSE(m_own->m_ammo->IsReloading());
        EXPECT_EQ(m_own->m_ammo->GetAmmoInMagazine(), c.Magazine);
        // Two more seconds would fit two further single shells, so a cancel that failed to stop
        // the following steps would show 5 and not 3.
        AdvanceSeconds(2.0f);
        EXPECT_EQ(m_own->m_ammo->GetAmmoInMagazine(), c.Magazine) << "no step after the cancel";
        EXPECT_EQ(weapon->m_ammo->GetAmmoInMagazine(), c.Magazine);
        EXPECT_FALSE(weapon->m_ammo->IsReloading());
        weapon->DeactivateItem();
        m_own->DeactivateItem();
        TickFrames(3);
    }
    EXPECT_EQ(AnyRefusals(), 0);
}

TEST_F(QWeaponComponentAmmoTest, PuttingTheWeaponAwayMidReloadStoresTheCountAndCancels)
{
    FAmmoSetup setup;
    setup.Stored = 2;
    AQTestFirearm* weapon = Hold(setup);
    ASSERT_NE(m_own, nullptr);
    m_own->StartReload(false);
    AdvanceSeconds(0.3f);
    // The client's start must have reached the server. Otherwise the checks below would pass
    // without any reload having been interrupted.
    ASSERT_TRUE(weapon->m_ammo->IsReloading());
    m_own->DeactivateItem();
    weapon->DeactivateItem();
    EXPECT_FALSE(weapon->m_ammo->IsReloading());
    EXPECT_FALSE(m_own->m_ammo->IsReloading());
    // Deactivation moves the count from the component to the item: the item keeps 2 and the
    // component drops to 0.
    EXPECT_EQ(ItemOf(weapon)->GetAmmoInClip(), 2);
    EXPECT_EQ(weapon->m_ammo->GetAmmoInMagazine(), 0) << "a put-away weapon holds nothing";
    // The interrupted step had about 0.7 s left, so a timer that survived the deactivation would
    // have fired by now.
    AdvanceSeconds(2.0f);
    EXPECT_EQ(ItemOf(weapon)->GetAmmoInClip(), 2) << "the step that was running loads nothing later";
    EXPECT_EQ(weapon->m_ammo->GetAmmoInMagazine(), 0);
    // drawn again: the stored count comes back
    ASSERT_TRUE(weapon->ActivateItem(ServerPawn(0), QIST_MainHand, true));
    EXPECT_EQ(weapon->m_ammo->GetAmmoInMagazine(), 2);
}

// The limit is strict: a fifth of 10 is 2, so 2 shows nothing while 1 and 0 do. With 10 bullets in
// all, every one was loaded, so no reserve is left and a count of 1 stays silent.
TEST_F(QWeaponComponentAmmoTest, TheLowAmmoHintShowsBelowAFifthWithAReserveLeft)
{
    struct FCase
    {
        const char* Name;
        int32 Inventory;
        int32 NewCount;
        bool Shown;
    };
    const FCase cases[] = {
        {"one of ten with a reserve", 30, 1, true},
        {"exactly a fifth", 30, 2, false},
        {"empty with a reserve", 30, 0, true},
        {"one of ten without a reserve", 10, 1, false},
    };
    LogQTutorialManager.SetVerbosity(ELogVerbosity::Verbose);  // the hint's line
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        FAmmoSetup setup;
        setup.Inventory = c.Inventory;
        AQTestFirearm* weapon = Hold(setup);
        ASSERT_NE(m_own, nullptr);
        // The log keeps the lines of earlier cases, so only the difference belongs to this one.
        const int32 before = m_log.Count("ShowTutorialMessage: LowAmmo");
        m_own->m_ammo->SetAmmoInMagazine(c.NewCount, true);
        EXPECT_EQ(m_log.Count("ShowTutorialMessage: LowAmmo") - before, c.Shown ? 1 : 0);
        TickFrames(3);
        weapon->DeactivateItem();
        m_own->DeactivateItem();
        TickFrames(3);
    }
    // The log category is shared by the whole process, so a level left at Verbose would carry over
    // into later tests.
    LogQTutorialManager.ResetVerbosity();
}

// Whether a weapon needs ammunition depends on the item's ammunition class. Without an item or a
// class, HasAmmoInMagazine answers true even though the count is 0.
TEST_F(QWeaponComponentAmmoTest, AWeaponThatNeedsNoAmmunitionAlwaysHasAmmoInItsMagazine)
{
    AQPawn* holder = ServerPawn(0);
    if (!holder->GetInventory()) holder->SpawnInventory();
    AQTestFirearm* weapon = SpawnWeapon<AQTestFirearm>(holder);
    EXPECT_TRUE(weapon->m_ammo->HasAmmoInMagazine()) << "no item";
    UQInventoryItem_Weapon* item = NewObject<UQInventoryItem_Weapon>(holder->GetInventory());
    holder->GetInventory()->m_inventoryItems.Add(item);
    // The item is attached without activating the weapon, so nothing is loaded and the count stays
    // 0 for the rest of the test.
    weapon->SetInventoryItem(item);
    EXPECT_EQ(weapon->m_ammo->GetAmmoInMagazine(), 0);
    EXPECT_TRUE(weapon->m_ammo->HasAmmoInMagazine()) << "an item without ammunition class";
    EXPECT_EQ(weapon->m_ammo->GetAmmoItemClass(), nullptr);
    // Setting the class is all that turns the same weapon with the same count of 0 into a firearm
    // that is out of ammunition.
    item->m_ammoItem = UQInventoryItem_Ammo::StaticClass();
    EXPECT_FALSE(weapon->m_ammo->HasAmmoInMagazine()) << "a firearm with an empty magazine";
    EXPECT_EQ(weapon->m_ammo->GetAmmoInReserve(), 0);
    EXPECT_FALSE(weapon->m_ammo->HasAmmo());
}

// A fall in the count, set on the holder's client, takes the difference from the server's stack:
// 10 to 7 leaves 27 of 30, and 7 to 0 leaves 20.
TEST_F(QWeaponComponentAmmoTest, FiredBulletsLeaveTheInventoryThroughTheServer)
{
    FAmmoSetup setup;
    AQTestFirearm* weapon = Hold(setup);
    ASSERT_NE(m_own, nullptr);
    int32 changes = 0;
    bool last = true;
    // The delegate reports a change between having ammunition and having none, not each new count.
    // 10 to 7 raises nothing and 7 to 0 raises it once, with false.
    weapon->m_ammo->OnIsAmmoInMagazineChanged.AddLambda([&](bool hasAmmo) {
        ++changes;
        last = hasAmmo;
    });
    m_own->m_ammo->SetAmmoInMagazine(7, true);
    // Checked before any frame runs, so this is the client's own value and not one replicated
    // back.
    EXPECT_EQ(m_own->m_ammo->GetAmmoInMagazine(), 7) << "the client's count at once";
    TickFrames(3);
    EXPECT_EQ(weapon->m_ammo->GetAmmoInMagazine(), 7);
    EXPECT_EQ(Bullets(weapon), 27);
    EXPECT_EQ(ItemOf(weapon)->GetAmmoInClip(), 7);
    EXPECT_EQ(m_other->m_ammo->GetAmmoInMagazine(), 7);
    m_own->m_ammo->SetAmmoInMagazine(0, true);
    TickFrames(3);
    EXPECT_EQ(Bullets(weapon), 20);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(last);
    EXPECT_EQ(AnyRefusals(), 0);
}

TEST_F(QWeaponComponentAmmoTest, TheServersCountersDriveTheOtherClientsReload)
{
    FAmmoSetup setup;
    setup.Stored = 2;
    setup.Type = QRT_SingleShell;
    setup.Main = 0.5f;
    AQTestFirearm* weapon = Hold(setup, true);
    ASSERT_NE(m_own, nullptr);
    EXPECT_EQ(m_other->m_ammo->GetReloadStarts(), 0) << "the first update takes the counters over silently";
    m_own->StartReload(false);
    TickFrames(5);
    EXPECT_EQ(weapon->m_ammo->m_replicatedRuntimeData.m_startReloadingRequested, 1);
    EXPECT_EQ(m_other->m_ammo->GetReloadStarts(), 1) << "the changed start counter starts it there";
    EXPECT_TRUE(m_other->m_ammo->IsReloading());
    // the server stops it: its cancel counter reaches the other client, whose step then ends it
    weapon->m_ammo->CancelReload(false);
    EXPECT_EQ(weapon->m_ammo->m_replicatedRuntimeData.m_cancelReloadingRequested, 1);
    // The gap of 8 would take 8 steps of 0.5 s, or 4 s. A reload that ignored the cancel would
    // still be running after 1.5 s.
    AdvanceSeconds(1.5f);
    EXPECT_FALSE(m_other->m_ammo->IsReloading());
    EXPECT_FALSE(weapon->m_ammo->IsReloading());
    // whatever the other client counted locally, the server's magazine is what it shows
    EXPECT_EQ(m_other->m_ammo->GetAmmoInMagazine(), weapon->m_ammo->GetAmmoInMagazine());
}

// ---------------------------------------------------------------------------------------------
// the server's checks of the client's calls

TEST_F(QWeaponComponentAmmoTest, TheServerTakesOnlyAMagazineItsOwnStateAllows)
{
    // Each bound sits at a different number, so a refused value can be traced to one rule:
    // capacity 10, inventory 8, and 4 loaded.
    FAmmoSetup setup;
    setup.Stored = 4;
    setup.Inventory = 8;  // magazine 4, reserve 4
    setup.Main = 2.0f;
    AQTestFirearm* weapon = Hold(setup);
    ASSERT_NE(m_own, nullptr);
    struct FCase
    {
        const char* Name;
        std::function<void(UQWeaponComponentAmmo&)> Call;
        const char* CallName;
        const char* Reason;
    };
    // The reasons show the order of the checks. 11 breaks both the capacity and the inventory
    // bound and is refused for the capacity; 9 fits the capacity but not the 8 bullets; 6 fits
    // both and fails as a rise without a reload.
    const FCase cases[] = {
        {"a negative magazine", [](UQWeaponComponentAmmo& a) { a.ServerSetAmmoInMagazine(-1, false); }, "ServerSetAmmoInMagazine", "negative magazine -1"},
        {"above the capacity", [](UQWeaponComponentAmmo& a) { a.ServerSetAmmoInMagazine(11, false); }, "ServerSetAmmoInMagazine",
         "magazine 11 above the capacity 10"},
        {"above what the inventory holds", [](UQWeaponComponentAmmo& a) { a.ServerSetAmmoInMagazine(9, false); }, "ServerSetAmmoInMagazine",
         "magazine 9 above the 8 bullets the inventory holds"},
        {"a free refill", [](UQWeaponComponentAmmo& a) { a.ServerSetAmmoInMagazine(6, false); }, "ServerSetAmmoInMagazine",
         "magazine rise 4 -> 6 without a reload"},
        {"a finish without reload", [](UQWeaponComponentAmmo& a) { a.ServerOnReloadFinished(); }, "ServerOnReloadFinished", "no reload is running"},
        {"a reload at once after its start", [](UQWeaponComponentAmmo& a) {
             a.ServerOnReloadStarted();
             // 8 is just what this reload may reach, 4 + 4, so the time since its start is the
             // only thing left to refuse.
             a.ServerSetAmmoInMagazine(8, false);
         },
         "ServerSetAmmoInMagazine", "before the reload's steps could end"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Called on the holder's client copy, so the call crosses the network and meets the
        // server's checks.
        c.Call(*m_own->m_ammo);
        TickFrames(3);
        EXPECT_EQ(RefusalLines(c.CallName, c.Reason), 1);
        // A refusal has to leave all the places that hold the count alone: the component, its
        // replicated data, the inventory stack and the weapon's item.
        EXPECT_EQ(weapon->m_ammo->GetAmmoInMagazine(), 4);
        EXPECT_EQ(weapon->m_ammo->m_replicatedRuntimeData.m_ammoInMagazine, 4);
        EXPECT_EQ(Bullets(weapon), 8);
        EXPECT_EQ(ItemOf(weapon)->GetAmmoInClip(), 4);
        OpenFreshRefusalWindows(ServerDriver());  // room in the log for the next line
    }

    // the reload the server saw start: its step's load is taken once the step could have ended,
    // at most the gap it could fill when it began
    m_own->m_ammo->ServerOnReloadStarted();
    TickFrames(2);
    AdvanceSeconds(1.5f);  // within the tolerance of the 2 s step
    // The stack grows from 8 to 18, so a magazine of 10 now passes the capacity and inventory
    // checks. What refuses it is the reload's own limit, fixed at 4 when it began and not raised
    // by the pick-up.
    weapon->GetInventory()->AddInventoryItemFromClass(UQInventoryItem_Ammo::StaticClass(), 10, false, false, 0, false);  // a pick-up meanwhile
    m_own->m_ammo->ServerSetAmmoInMagazine(10, false);
    TickFrames(3);
    EXPECT_EQ(RefusalLines("ServerSetAmmoInMagazine", "magazine rise 4 -> 10 beyond the 4 this reload may load"), 1);
    EXPECT_EQ(weapon->m_ammo->GetAmmoInMagazine(), 4);
    // The refused call did not use up the reload: a rise of 4 is still taken, and the 18 bullets
    // stay because loading spends none.
    m_own->m_ammo->ServerSetAmmoInMagazine(8, false);
    m_own->m_ammo->ServerOnReloadFinished();
    TickFrames(3);
    EXPECT_EQ(weapon->m_ammo->GetAmmoInMagazine(), 8);
    EXPECT_EQ(Bullets(weapon), 18);

    // a fall is bullets spent, whatever the client says of consuming them
    m_own->m_ammo->ServerSetAmmoInMagazine(5, false);
    // 8 to 5 takes 3 bullets from the stack, 18 to 15, although the call passed false.
    TickFrames(3);
    EXPECT_EQ(weapon->m_ammo->GetAmmoInMagazine(), 5);
    EXPECT_EQ(Bullets(weapon), 15);

    // a full magazine has no reload to start; a cancel with no reload does nothing
    OpenFreshRefusalWindows(ServerDriver());
    // Of 15 bullets 5 remain, the same 5 that are in the magazine. There is room for 5 more but no
    // reserve, which is enough to refuse the start.
    weapon->GetInventory()->RemoveInventoryItemFromClass(UQInventoryItem_Ammo::StaticClass(), 10, false);  // 5, all loaded
    m_own->m_ammo->ServerOnReloadStarted();
    m_own->m_ammo->ServerCancelReload(true);
    TickFrames(3);
    EXPECT_EQ(RefusalLines("ServerOnReloadStarted", "no room or reserve to reload"), 1);
    EXPECT_EQ(RefusalLines("ServerCancelReload", ""), 0);
    EXPECT_FALSE(weapon->m_ammo->IsReloading());
    // pressing reload again and again with nothing to load is a player's habit, not a claim: he stays
    for (int32 press = 0; press < UNetDriver::DefaultMaxRefusedCalls + 5; ++press) m_own->m_ammo->ServerOnReloadStarted();
    TickFrames(3);
    ASSERT_NE(ServerConnectionOf(0), nullptr) << "reload presses with a full magazine are not counted";
    EXPECT_FALSE(weapon->m_ammo->IsReloading());

    // a put-away weapon takes no count
    OpenFreshRefusalWindows(ServerDriver());
    weapon->DeactivateItem();
    // A count of 0 on a drawn weapon would spend the last 5 bullets. The refusal keeps them in the
    // stack.
    m_own->m_ammo->ServerSetAmmoInMagazine(0, true);
    TickFrames(3);
    EXPECT_EQ(RefusalLines("ServerSetAmmoInMagazine", "is not drawn"), 1);
    EXPECT_EQ(Bullets(weapon), 5);
    EXPECT_NE(ServerConnectionOf(0), nullptr) << "refused calls within the bound keep the player";
}

TEST_F(QWeaponComponentAmmoTest, CallsForAWeaponTheCallerDoesNotHoldChangeNothing)
{
    FAmmoSetup setup;
    setup.Stored = 4;
    AQTestFirearm* weapon = Hold(setup);
    ASSERT_NE(m_other, nullptr);
    // another player's client: its calls for this weapon never reach the server
    m_other->m_ammo->ServerSetAmmoInMagazine(0, true);
    m_other->m_ammo->ServerOnReloadStarted();
    m_other->m_ammo->ServerCancelReload(true);
    TickFrames(3);
    EXPECT_EQ(weapon->m_ammo->GetAmmoInMagazine(), 4);
    EXPECT_EQ(Bullets(weapon), 30);

    // a weapon no player holds: refused with the reason
    AQPawnAI* ai = SpawnAIWithRow(nullptr);
    AQTestFirearm* aiWeapon = SpawnWeapon<AQTestFirearm>(ai);
    // Called directly on the server, for a weapon that has no item and was never drawn. The reason
    // logged is still the missing player, so that check comes before the ones on the weapon's
    // state.
    aiWeapon->m_ammo->ServerSetAmmoInMagazine(3, false);
    aiWeapon->m_ammo->ServerOnReloadFinished();
    EXPECT_EQ(aiWeapon->m_ammo->GetAmmoInMagazine(), 0);
    EXPECT_EQ(m_log.Count("Rejected RPC ServerSetAmmoInMagazine on "), 1);
    EXPECT_EQ(m_log.Count("Rejected RPC ServerOnReloadFinished on "), 1);
    EXPECT_EQ(m_log.Count("no player controls the item's pawn"), 2);
}

// For an AI the server is the holder: it runs the step and changes the stack itself, without any
// client's report.
TEST_F(QWeaponComponentAmmoTest, AnAIsReloadRunsOnTheServerAndReachesTheClients)
{
    AQPawnAI* ai = SpawnAIWithRow(nullptr);
    ai->SpawnInventory();
    AQTestFirearm* weapon = SpawnWeapon<AQTestFirearm>(ai);
    FAmmoSetup setup;
    setup.Stored = 1;
    // Only the server's copy gets the setup here. The client's count of 10 and its one finish come
    // from what the server replicates.
    ApplySetup(weapon->m_ammo, setup);
    GiveItem(ai->GetInventory(), weapon, setup);
    ASSERT_TRUE(weapon->ActivateItem(ai, QIST_MainHand, true));
    TickFrames(5);
    AQTestFirearm* seen = FindClientCopy(0, weapon);
    ASSERT_NE(seen, nullptr);
    int32 seenFinishes = 0;
    CountFinishes(seen, seenFinishes);
    weapon->StartReload(false);
    AdvanceSeconds(1.2f);
    EXPECT_EQ(weapon->m_ammo->GetAmmoInMagazine(), 10);
    EXPECT_EQ(seen->m_ammo->GetAmmoInMagazine(), 10);
    EXPECT_EQ(seenFinishes, 1);
    weapon->m_ammo->SetAmmoInMagazine(6, true);  // the AI fires
    // 10 to 6 spends 4 of the 30 bullets at once, with no frames needed in between.
    EXPECT_EQ(Bullets(weapon), 26);
    EXPECT_EQ(AnyRefusals(), 0);
}

// The server times a holder's reload itself but loads bullets only when the holder reports them.
// It counts the steps against the gap at the start, 5 - 2 = 3. Waiting for a full magazine instead
// would never end, as the count stays at 2.
TEST_F(QWeaponComponentAmmoTest, TheServersRunOfAHoldersSingleShellReloadEndsWithoutTheHoldersReports)
{
    struct FCase
    {
        const char* Name;
        float Main;
    };
    const FCase cases[] = {
        {"timed steps", 0.5f},
        {"steps that take no time", 0.0f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        FAmmoSetup setup;
        setup.Capacity = 5;
        setup.Stored = 2;
        setup.Inventory = 12;
        setup.Type = QRT_SingleShell;
        setup.Prepare = 0.2f;
        setup.Main = c.Main;
        AQTestFirearm* weapon = Hold(setup);
        ASSERT_NE(m_own, nullptr);
        // The counter is compared with its value before the reload, so a stop counted while
        // drawing the weapon would not matter.
        const int32 stops = weapon->m_ammo->m_replicatedRuntimeData.m_stopReloadingRequested;
        // the holder asks for the reload but never reports a step: its own copy has nothing to load
        Cast<AQInventory>(ItemOf(m_own)->GetOuter())->m_inventoryItems.RemoveAll([](const UQInventoryItem* i) { return i && i->IsA<UQInventoryItem_Ammo>(); });
        // Sends the request straight to the server and skips the client's own StartReload, so no
        // client step runs and none is reported.
        m_own->ServerReload();
        TickFrames(2);
        EXPECT_TRUE(weapon->m_ammo->IsReloading());
        // Prepare, three steps and a margin: 0.2 + 1.5 + 0.1 = 1.8 s for the timed case, 0.3 s
        // when the steps take no time.
        AdvanceSeconds(0.2f + 3 * c.Main + 0.1f);
        EXPECT_FALSE(weapon->m_ammo->IsReloading()) << "the three steps the gap allows, then the finish";
        EXPECT_EQ(weapon->m_ammo->m_replicatedRuntimeData.m_stopReloadingRequested, stops + 1);
        EXPECT_EQ(weapon->m_ammo->GetAmmoInMagazine(), 2) << "unreported steps load nothing on the server";
        weapon->DeactivateItem();
        m_own->DeactivateItem();
        TickFrames(3);
    }
}

// Loss, duplicates and changing delays make reports arrive late or close together. The server's
// time and count checks must still accept every reload of a client that follows the rules.
TEST_F(QWeaponComponentAmmoTest, AnHonestHoldersReloadsOverALossyJitteryLinkAreAllTaken)
{
    struct FCase
    {
        const char* Name;
        QE_ReloadType Type;
        float Prepare;
        float Main;
        float Finish;
    };
    const FCase cases[] = {
        {"single shells", QRT_SingleShell, 0.1f, 0.3f, 0.2f},
        {"magazines", QRT_Magazine, 0.2f, 0.8f, 0.3f},
        {"single shells without a prepare step", QRT_SingleShell, 0.0f, 0.25f, 0.0f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        FAmmoSetup setup;
        setup.Capacity = 28;
        setup.Stored = 28;
        setup.Inventory = 120;
        setup.Type = c.Type;
        setup.Prepare = c.Prepare;
        setup.Main = c.Main;
        setup.Finish = c.Finish;
        AQTestFirearm* weapon = Hold(setup);
        ASSERT_NE(m_own, nullptr);
        // Drops the lines of earlier cases, so the refusals counted at the end belong to this link
        // only.
        m_log.Clear();
        // A fixed seed gives the simulated link the same random sequence in each case and each
        // run, which makes a failure repeatable.
        Network().SetSeed(7);
        Network().SetLossPercent(10.0f);
        Network().SetDuplicatePercent(5.0f);
        Network().SetDelay(0.0, 0.1);
        UQWeaponComponentAmmo* own = m_own->m_ammo;
        const int32 bulletsBefore = Bullets(weapon);
        // a change of the server's stack rebuilds the client's items from records, which do not
        // bring its weapon item back yet: this stands in for it, with the server's bullets
        AQInventory* clientInventory = Cast<AQInventory>(ItemOf(m_own)->GetOuter());
        // Runs one frame, then gives the item back if that frame removed it. It takes the server's
        // bullets but the client's own magazine, since the client's latest shots may not have
        // reached the server yet.
        auto tick = [&] {
            Tick();
            if (ItemOf(m_own)) return;
            FAmmoSetup now = setup;
            now.Inventory = Bullets(weapon);
            now.Stored = own->GetAmmoInMagazine();
            GiveItem(clientInventory, m_own, now);
        };
        // a player who fires a few shots (the count the shooting component would set) and reloads,
        // again soon after each reload loaded its last bullet, even during its finish
        for (int32 round = 0; round < 12; ++round)
        {
            // The shots run 1, 2, 3 and repeat, so 12 rounds fire 4 x 6 = 24 bullets, the number
            // the final check subtracts.
            const int32 shots = 1 + round % 3;
            for (int32 shot = 0; shot < shots; ++shot)
            {
                own->SetAmmoInMagazine(own->GetAmmoInMagazine() - 1, true);
                tick();
            }
            // the shots' change of the server's stack reaches the client before its reload (the
            // stand-in above gives the item back only between frames)
            for (int32 frame = 0; frame < 10; ++frame) tick();
            m_own->StartReload(false);
            ASSERT_TRUE(own->IsReloading()) << round;
            // Waits for both the end of the reload and a full magazine, with 300 frames as the
            // limit so that a lost reload fails instead of hanging. The finish step is not waited
            // for, so the next round's shots can fall into it.
            for (int32 frame = 0; frame < 300 && (own->IsReloading() || own->GetAmmoInMagazine() < setup.Capacity); ++frame) tick();
            ASSERT_EQ(own->GetAmmoInMagazine(), setup.Capacity) << round << *WarningText("LogQWeapon");
        }
        // With the link clean again, 2 s let the calls still under way arrive before the server's
        // state is compared.
        Network().SetLossPercent(0.0f);
        Network().SetDuplicatePercent(0.0f);
        Network().SetDelay(0.0, 0.0);
        AdvanceSeconds(2.0f);
        EXPECT_EQ(AnyRefusals(), 0) << *WarningText("LogQWeapon");
        EXPECT_EQ(weapon->m_ammo->GetAmmoInMagazine(), setup.Capacity);
        // 120 - 24 = 96. A shot counted twice would leave fewer bullets, a lost one more.
        EXPECT_EQ(Bullets(weapon), bulletsBefore - 24) << "every shot fired, none loaded twice";
        ASSERT_NE(ServerConnectionOf(0), nullptr);
        weapon->DeactivateItem();
        m_own->DeactivateItem();
        TickFrames(3);
    }
}
