// The weapon's mod slots on a dedicated server with clients: which mods fit (hidden slots, the
// supported-mods table), mounting from the weapon item's records and from a player's profile, the
// slot states that reach the clients (one item per slot, every change seen, late joiners included),
// the owner's removal call, charge used by enemy hits and regained by ticks and top-ups, the feats
// of charged mods, durability states without mod support, meshes, and the card's extra lines.
#include "RKGame/Weapons/ModTestSupport.h"

#include "Components/SkeletalMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "Inventory/QInventory.h"
#include "Physics/HitResult.h"
#include "PlayerController/QPlayerController.h"
#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "SaveGame/QCharacterProfileSaveGame.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"

// Fixture the tests share: Arm sets m_holder, m_weapon and m_item, and the helpers read them
// without null checks. A test must therefore call Arm, or set the members itself as the profile
// test and the test without an item do, before it uses Mods, ClientMods or MeleeHit.
class QWeaponComponentModdableTest : public FModNetTest
{
protected:
    // A held moddable weapon of the client's pawn, with a modded item holding the records.
    void Arm(int32 client, const TArray<FQInventoryWeaponMod>& records = {})
    {
        // The order matters: the item is created in the inventory, so the inventory has to exist
        // first, and the item with its records is handed over before the weapon is activated.
        m_holder = ServerPawn(client);
        if (!m_holder->GetInventory()) m_holder->SpawnInventory();
        m_weapon = SpawnWeapon<AQTestModdableWeapon>(m_holder);
        m_item = GiveModdedItem(m_holder->GetInventory(), m_weapon, records);
        // A failed ASSERT in a helper leaves just the helper: the test body goes on after Arm,
        // with all three members already set.
        ASSERT_TRUE(m_weapon->ActivateItem(m_holder, QIST_MainHand, true));
        // Several tests look up the client's copy of the weapon right after Arm, so these frames
        // have to be long enough for the new weapon to reach the clients.
        TickFrames(5);
    }
    UQWeaponComponentModdable* Mods() const { return m_weapon->m_mods; }
    // The client's copy of the weapon's mod component.
    UQWeaponComponentModdable* ClientMods(int32 client) const
    {
        // Null when this client has no copy of the weapon, so a test that keeps the result should
        // check it before use.
        const AQTestModdableWeapon* copy = FindClientCopy(client, m_weapon);
        return copy ? copy->m_mods : nullptr;
    }
    // Gives the class mounted in the slot, from the slot data and not from the mod object. An
    // unknown slot and an empty one both give null, so a null result alone does not prove that the
    // slot exists.
    static UClass* SlotClass(const UQWeaponComponentModdable* mods, const char* slot)
    {
        const int32 index = mods->FindSlotIndex(FName(slot));
        return index == INDEX_NONE ? nullptr : mods->GetSlots()[index].m_appliedModBlueprint.Get();
    }
    // A hit on the actor as the melee component reports an accepted one.
    void MeleeHit(AActor* actor)
    {
        // Just the actor is filled in. The hit goes through the melee component's delegate instead
        // of a direct call, so a test that uses it also covers whether the mod component is
        // listening.
        FHitResult hit;
        hit.Actor = actor;
        m_weapon->m_melee->OnMeleeImpacted.Broadcast(hit);
    }
    // Seconds to wait for a change to cross the network. Time runs for the mods too: one that
    // recharges over 10 s regains 0.5 / 10 = 0.05 in a single wait.
    static constexpr float ReplicationWait = 0.5f;
    // Counts over the whole log of the test, so expected values add up: a later check for the same
    // number means that no further refusal came in between.
    int32 Refusals() const { return m_log.Count("Rejected RPC RemoveModFromSlot from"); }

    // The server's objects, held as plain pointers that own nothing. Client copies are not stored
    // but looked up from m_weapon when needed.
    AQPawn* m_holder = nullptr;
    AQTestModdableWeapon* m_weapon = nullptr;
    UQInventoryItem_ModdedWeapon* m_item = nullptr;
};

// The first of the mod's slot names that the weapon has decides alone. If that slot is hidden the
// table is not asked; if it is visible, a table that is set must list the mod. A later slot name
// cannot rescue a mod that the deciding slot turned down.
TEST_F(QWeaponComponentModdableTest, AModFitsByItsFirstSlotOfTheWeaponAndTheSupportedModsTable)
{
    StartServer(1);
    Arm(0);
    // Lists two of the mods, so each other row that still passes with the table does so through a
    // hidden slot.
    UQDataTable* listing = MakeSupportedTable({UQTestModBarrel::StaticClass(), UQTestModGrip::StaticClass()});
    const struct
    {
        UClass* Mod;
        bool WithoutTable;
        bool WithTable;
    } cases[] = {
        {UQTestModBarrel::StaticClass(), true, true},
        {UQTestModBarrelHeavy::StaticClass(), true, false},   // not listed
        {UQTestModCharm::StaticClass(), true, true},          // hidden slot takes anything
        {UQTestModFirstHidden::StaticClass(), true, true},    // its first slot of the weapon is hidden
        {UQTestModLaterHidden::StaticClass(), true, false},   // Barrel comes first and decides
        {UQTestModNowhere::StaticClass(), false, false},      // names no slot of the weapon
        {UQTestMod::StaticClass(), false, false},             // names no slot at all
        {AQTestModdableWeapon::StaticClass(), false, false},  // not a mod
        {nullptr, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Mod ? c.Mod->GetName().GetStd() : std::string("none"));
        // Without a table there is no list to be on, and fitting a slot is enough. Both states are
        // set again for each row because the component is shared between them.
        Mods()->m_supportedModsTable = nullptr;
        EXPECT_EQ(Mods()->IsModSupported(c.Mod), c.WithoutTable);
        Mods()->m_supportedModsTable = listing;
        EXPECT_EQ(Mods()->IsModSupported(c.Mod), c.WithTable);
        // a weapon item answers through its weapon, or through its actor class's defaults
        const UQWeaponModification* defaults = c.Mod && c.Mod->IsChildOf(UQWeaponModification::StaticClass()) ? Cast<UQWeaponModification>(c.Mod->GetDefaultObject()) : nullptr;
        UQInventoryItem_ModdedWeapon* unspawned = NewObject<UQInventoryItem_ModdedWeapon>(GetTransientPackage());
        unspawned->m_activeItemActor = AQTestModdableWeapon::StaticClass();
        // The listing is still set on the spawned weapon's component here, yet the expected answer
        // is the one without a table: this item has no spawned weapon and is judged by its actor
        // class's defaults. For the null row and the row that is not a mod, defaults is null and
        // the answer must be false.
        EXPECT_EQ(UQWeaponComponentModdable::IsModItemSupported(defaults, unspawned), c.WithoutTable);
    }
    // With neither a weapon nor an actor class there are no slots to check against, so even a mod
    // that fits elsewhere is turned down.
    UQInventoryItem_ModdedWeapon* plain = NewObject<UQInventoryItem_ModdedWeapon>(GetTransientPackage());
    EXPECT_FALSE(UQWeaponComponentModdable::IsModItemSupported(Cast<UQWeaponModification>(UQTestModBarrel::StaticClass()->GetDefaultObject()), plain));
}

// The grip mod names Grip first and Barrel second. The steps fill Grip, then Barrel, then offer
// mods whose slots are taken, which is when a replacement has to be chosen.
TEST_F(QWeaponComponentModdableTest, AddModTakesAFreeSlotElseReplacesTheFirst)
{
    StartServer(1);
    Arm(0);
    // Makes a fresh mod object owned by the component for each call, so a replacement shows up as
    // a different pointer even when the class is the same.
    auto add = [this](UClass* cls) { Mods()->AddMod(NewObject<UQWeaponModification>(Mods(), cls), cls); };
    add(UQTestModGrip::StaticClass());
    EXPECT_EQ(SlotClass(Mods(), "Grip"), UQTestModGrip::StaticClass());
    // a mod mounted without a record still reaches the item, with its slot
    ASSERT_EQ(m_item->m_modSetup.Num(), 3);
    // Records follow the weapon's slot order, Barrel, Grip, Charm, so Grip is index 1. The count
    // is 3 with a single mod mounted because empty slots keep a record as well.
    EXPECT_EQ(m_item->m_modSetup[1].m_weaponModBlueprint.Get(), UQTestModGrip::StaticClass());
    EXPECT_EQ(m_item->m_modSetup[1].m_modSlot, FName("Grip"));
    add(UQTestModBarrel::StaticClass());
    EXPECT_EQ(SlotClass(Mods(), "Barrel"), UQTestModBarrel::StaticClass());
    // Grip and Barrel both taken: the grip mod's first slot gets the new one
    UQTestMod* first = TestMod(Mods(), "Grip");
    UQWeaponModification* second = NewObject<UQWeaponModification>(Mods(), UQTestModGrip::StaticClass());
    Mods()->AddMod(second, UQTestModGrip::StaticClass());
    // Compares the object and not the class, since the class would look the same whether or not
    // the mounted mod had been swapped for the second one.
    EXPECT_EQ(TestMod(Mods(), "Grip"), first) << "the same class changes nothing";
    add(UQTestModBarrelHeavy::StaticClass());
    EXPECT_EQ(SlotClass(Mods(), "Barrel"), UQTestModBarrelHeavy::StaticClass());
    EXPECT_TRUE(Mods()->IsModAttached(UQTestModBarrelHeavy::StaticClass()));
    EXPECT_FALSE(Mods()->IsModAttached(UQTestModBarrel::StaticClass()));
    add(UQTestModNowhere::StaticClass());
    // Exactly one error in the whole test so far: the mods that found a slot or replaced one must
    // not have logged it.
    EXPECT_EQ(m_log.Count("UQWeaponComponentModdable::AddMod: " + m_weapon->GetBlueprintName() + ": No compatible mod slot found", "LogQWeapon", ELogVerbosity::Error), 1);
    // the slot queries
    EXPECT_TRUE(Mods()->IsSlotRequired(FName("Grip")));
    EXPECT_TRUE(Mods()->IsSlotHidden(FName("Charm")));
    EXPECT_FALSE(Mods()->IsSlotHidden(FName("Scope")));
    EXPECT_FALSE(Mods()->IsSlotRequired(FName("Scope")));
    EXPECT_EQ(Mods()->GetModInSlot(FName("Scope")), nullptr);
    EXPECT_EQ(Mods()->GetModInstanceInSlot(FName("Scope")), nullptr);
    // Four queries above name the unknown Scope slot but three warnings are expected, so the
    // queries do not log one each. A change to the logging of any of them shows up here.
    EXPECT_EQ(m_log.Count("Unknown slot", "LogQWeapon", ELogVerbosity::Warning), 3);
    // a client's copy mounts nothing itself
    UQWeaponComponentModdable* client = ClientMods(0);
    ASSERT_NE(client, nullptr);
    // Charm is a free, hidden slot that takes any mod, so the lack of authority is what must stop
    // this call.
    client->AddMod(NewObject<UQWeaponModification>(client, UQTestModCharm::StaticClass()), UQTestModCharm::StaticClass());
    EXPECT_EQ(SlotClass(client, "Charm"), nullptr);
    EXPECT_EQ(m_log.Count("UQWeaponComponentModdable::AddMod: Must be called on server!", "LogQWeapon", ELogVerbosity::Error), 1);
}

// The record's slot name is used to check that the mod is compatible, but AddMod then picks the
// slot by its own rule. A record can therefore end up in another slot than the one it names.
TEST_F(QWeaponComponentModdableTest, AddModFromBlueprintMountsARecordsModWithTheRecord)
{
    StartServer(1);
    Arm(0);
    Mods()->m_supportedModsTable = MakeSupportedTable({UQTestModBarrel::StaticClass(), UQTestModGrip::StaticClass()});
    const struct
    {
        FQInventoryWeaponMod Record;
        bool Result;
        const char* Log;
    } cases[] = {
        {Record(nullptr, "Barrel"), false, "mod blueprint is null"},
        {Record(UQTestModBarrelHeavy::StaticClass(), "Barrel"), false, nullptr},  // not listed: no message
        {Record(UQTestModGrip::StaticClass(), "Charm"), false, "in slot 'Charm', but mod is not compatible"},
        {Record(UQTestModGrip::StaticClass(), "Barrel", {{"Steady", "3"}}), true, nullptr},  // a named slot; AddMod picks Grip
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Record.m_modSlot.ToString().GetStd());
        // A new capture for each row, so the count of one belongs to this row and not to an
        // earlier one.
        FLogCapture log;
        EXPECT_EQ(Mods()->AddModFromBlueprint(c.Record), c.Result);
        if (c.Log)
        {
            EXPECT_EQ(log.Count(c.Log, "LogQWeapon"), 1);
        }
    }
    UQTestMod* grip = TestMod(Mods(), "Grip");
    ASSERT_NE(grip, nullptr);
    // The mod sits in Grip but keeps its record unchanged, with Barrel as the slot name. Code that
    // needs the real position has to ask the component, not the mod's record.
    EXPECT_EQ(grip->m_modStats.m_modSlot, FName("Barrel"));
    // The record was written with "Steady"; the lookup in lower case still finds it at index 0
    // because FName comparison ignores case.
    EXPECT_EQ(grip->m_modStats.m_featConfigs.FindConfigIndex(FName("steady")), 0);
    EXPECT_EQ(SlotClass(Mods(), "Barrel"), nullptr);
    // the item keeps every slot, with the mod's own record for the mounted one
    ASSERT_EQ(m_item->m_modSetup.Num(), 3);
    EXPECT_EQ(m_item->m_modSetup[1].m_weaponModBlueprint.Get(), UQTestModGrip::StaticClass());
    EXPECT_EQ(m_item->m_modSetup[0].m_modSlot, FName("Barrel"));
    // An empty slot's record carries the slot name and no blueprint, so null here means that
    // nothing is mounted, not that the record is missing.
    EXPECT_EQ(m_item->m_modSetup[0].m_weaponModBlueprint.Get(), nullptr);
}

TEST_F(QWeaponComponentModdableTest, TheSlotStatesKeepOneItemPerSlotAndEveryClientSeesEachChange)
{
    StartServer(1);
    Arm(0);
    UQWeaponComponentModdable* client = ClientMods(0);
    ASSERT_NE(client, nullptr);
    // Covers mounting, emptying, mounting another class and, last, replacing a mod in an occupied
    // slot. The last step matters because the slot changes without being empty in between, so the
    // client has to notice the new class by itself.
    UClass* const steps[] = {UQTestModBarrel::StaticClass(), nullptr, UQTestModBarrelHeavy::StaticClass(), UQTestModBarrel::StaticClass()};
    for (UClass* cls : steps)
    {
        SCOPED_TRACE(cls ? cls->GetName().GetStd() : std::string("removed"));
        if (cls) Mods()->AddModFromBlueprint(Record(cls, "Barrel"));
        else Mods()->RemoveModFromSlot(FName("Barrel"));
        // the weapon replicates at its own rate: a step waits for it
        AdvanceSeconds(ReplicationWait);
        // The slot's item is changed in place. If a step added an item instead, the count would
        // grow past 3 and a late joiner would receive outdated states for the same slot.
        EXPECT_EQ(Mods()->GetReplicationData().Items.Num(), 3);
        EXPECT_EQ(SlotClass(client, "Barrel"), cls);
        const UQWeaponModification* mod = client->GetModInstanceInSlot(FName("Barrel"));
        EXPECT_EQ(mod ? mod->GetClass() : nullptr, cls) << "the client makes its own mod object";
    }
    // a spent mod in the grip: 0.2 after a top-up of 2 s of its 10
    Mods()->AddModFromBlueprint(Record(UQTestModChargedGrip::StaticClass(), "Grip"));
    // Charge goes to 0, then the top-up adds 2 s of a 10 s recharge: 2 / 10 = 0.2. The charge is
    // left partly full so that a late joiner's value can be told from both a spent and a new mod.
    TestMod(Mods(), "Grip")->ConsumeCharge();
    Mods()->AddModCharge(2.0f);
    // a client that joins now gets one item per slot, the current classes and the charge
    const int32 late = AddClient("Name=Late");
    AdvanceSeconds(ReplicationWait);
    UQWeaponComponentModdable* lateMods = ClientMods(late);
    ASSERT_NE(lateMods, nullptr);
    EXPECT_EQ(lateMods->GetReplicationData().Items.Num(), 3);
    EXPECT_EQ(SlotClass(lateMods, "Barrel"), UQTestModBarrel::StaticClass());
    EXPECT_EQ(SlotClass(lateMods, "Grip"), UQTestModChargedGrip::StaticClass());
    const UQWeaponModification* lateGrip = lateMods->GetModInstanceInSlot(FName("Grip"));
    ASSERT_NE(lateGrip, nullptr);
    // During the wait alone the server regrows 0.5 / 10 = 0.05, so its own value is clearly above
    // 0.2 by now. The tight tolerance thus also checks that the slot state keeps the last sent
    // charge and does not follow each tick.
    EXPECT_NEAR(lateGrip->GetCurrentCharge(), 0.2f, 1e-4f) << "not a full mod; the server's own charge grows until the threshold";
    EXPECT_EQ(m_log.Count("UpdateWeaponModChargeAmountByIndex", "LogQWeapon"), 0) << "an emptied slot carries no charge";
}

// The records go through the whole path: written to a blob, sent by a joining client, read into
// the server's profile data and from there loaded into a weapon item.
TEST_F(QWeaponComponentModdableTest, ModsFromAPlayersProfileMountOnTheServerAndReachTheClient)
{
    // No client at the start, because the profile has to be supplied with the join itself.
    StartServer(0);
    UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
    FQModdedWeaponSaveData& saved = profile->m_saveData.m_moddedWeapons.Emplace_GetRef();
    saved.m_itemClass = UQInventoryItem_ModdedWeapon::StaticClass();
    FQInventoryWeaponMod grip = Record(UQTestModGrip::StaticClass(), "Grip", {{"Steady", "3"}});
    grip.m_itemRarity = QIR_Rare;
    // The third record names a mod that fits no slot of the weapon. It is stored in the profile
    // like the others and has to be dropped when the mods are mounted.
    saved.m_modSetup = {Record(UQTestModCharged::StaticClass(), "Barrel"), grip, Record(UQTestModNowhere::StaticClass(), "Charm")};
    FQGenericBlob blob;
    profile->SerializeToBlob(blob, false);
    const int32 client = AddClientWithProfile(blob.m_blob);
    ASSERT_TRUE(Client(client)->HasJoined());

    AQPlayerController* controller = Cast<AQPlayerController>(ServerControllerOf(client));
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(controller->IsProfileInitialized());
    const FQPlayerCharacterSaveData& data = controller->m_characterPersistenceComp->GetCurrentProfileData()->m_saveData;
    ASSERT_EQ(data.m_moddedWeapons.Num(), 1);
    ASSERT_EQ(data.m_moddedWeapons[0].m_itemClass.Get(), UQInventoryItem_ModdedWeapon::StaticClass());
    // the inventory's restore of the character's items: the weapon's item takes the profile's records
    m_holder = ServerPawn(client);
    ASSERT_NE(m_holder, nullptr);
    if (!m_holder->GetInventory()) m_holder->SpawnInventory();
    m_weapon = SpawnWeapon<AQTestModdableWeapon>(m_holder);
    m_item = NewObject<UQInventoryItem_ModdedWeapon>(m_holder->GetInventory(), data.m_moddedWeapons[0].m_itemClass.Get());
    // Arm is not used because class and records must come from the profile data. The records are
    // loaded before the weapon gets the item, so the weapon finds them complete when it reads
    // them.
    m_item->LoadModSetup(data.m_moddedWeapons[0].m_modSetup);
    m_holder->GetInventory()->m_inventoryItems.Add(m_item);
    m_weapon->SetInventoryItem(m_item);
    ASSERT_TRUE(m_weapon->ActivateItem(m_holder, QIST_MainHand, true));
    TickFrames(5);

    EXPECT_EQ(SlotClass(Mods(), "Barrel"), UQTestModCharged::StaticClass());
    EXPECT_EQ(SlotClass(Mods(), "Grip"), UQTestModGrip::StaticClass());
    EXPECT_EQ(SlotClass(Mods(), "Charm"), nullptr) << "a mod the weapon does not take is not mounted";
    // The rarity is not part of what decides the slot, so this shows that the rest of the record
    // survives the trip through the profile as well.
    EXPECT_EQ(TestMod(Mods(), "Grip")->GetModRarity(), QIR_Rare);
    EXPECT_TRUE(m_weapon->m_featsComponent->HasFeat(FName("SteadyHands")));
    UQWeaponComponentModdable* clientMods = ClientMods(client);
    ASSERT_NE(clientMods, nullptr);
    EXPECT_EQ(SlotClass(clientMods, "Barrel"), UQTestModCharged::StaticClass());
    EXPECT_EQ(SlotClass(clientMods, "Grip"), UQTestModGrip::StaticClass());
    EXPECT_EQ(SlotClass(clientMods, "Charm"), nullptr);
}

TEST_F(QWeaponComponentModdableTest, AProfileWithTooManyRecordsKeepsTheFirstOnes)
{
    StartServer(1);
    TArray<FQInventoryWeaponMod> records;
    // Five records more than the limit. The load has to cut the list to MaxModRecords and log one
    // warning for the whole load, not one for each of the five dropped records.
    for (int32 i = 0; i < UQInventoryItem_ModdedWeapon::MaxModRecords + 5; ++i) records.Add(Record(UQTestModBarrel::StaticClass(), "Barrel"));
    UQInventoryItem_ModdedWeapon* item = NewObject<UQInventoryItem_ModdedWeapon>(GetTransientPackage());
    item->LoadModSetup(records);
    EXPECT_EQ(item->m_modSetup.Num(), UQInventoryItem_ModdedWeapon::MaxModRecords);
    EXPECT_EQ(m_log.Count("UQInventoryItem_ModdedWeapon::LoadModSetup", "LogQInventory", ELogVerbosity::Warning), 1);
}

// Removal from a client is a request to the server, so each check waits for it to cross. The slot
// is read on the server first, since that state decides what the clients get.
TEST_F(QWeaponComponentModdableTest, OnlyTheOwnersClientMayTakeAModOutOfAnExistingSlot)
{
    StartServer(2);
    Arm(0, {Record(UQTestModBarrel::StaticClass(), "Barrel"), Record(UQTestModGrip::StaticClass(), "Grip")});
    ASSERT_EQ(SlotClass(Mods(), "Barrel"), UQTestModBarrel::StaticClass());
    // another player's copy: the engine does not send it
    FindClientCopy(1, m_weapon)->m_mods->RemoveModFromSlot(FName("Barrel"));
    AdvanceSeconds(ReplicationWait);
    EXPECT_EQ(SlotClass(Mods(), "Barrel"), UQTestModBarrel::StaticClass());
    // the owner's client, for a slot the weapon lacks: refused, nothing changes
    ClientMods(0)->RemoveModFromSlot(FName("Scope"));
    AdvanceSeconds(ReplicationWait);
    // One refusal in total, the one for Scope. The call of the other player before it left neither
    // a refusal nor a change.
    EXPECT_EQ(Refusals(), 1);
    EXPECT_EQ(SlotClass(Mods(), "Barrel"), UQTestModBarrel::StaticClass());
    EXPECT_EQ(SlotClass(Mods(), "Grip"), UQTestModGrip::StaticClass());
    // In Unreal an RPC whose validation fails closes the caller's connection, so a bad slot name
    // has to be turned down in another way than through validation.
    EXPECT_NE(ServerConnectionOf(0), nullptr) << "a refusal keeps the connection";
    // the owner's client, for its own slot
    ClientMods(0)->RemoveModFromSlot(FName("Barrel"));
    AdvanceSeconds(ReplicationWait);
    EXPECT_EQ(SlotClass(Mods(), "Barrel"), nullptr);
    EXPECT_EQ(SlotClass(ClientMods(0), "Barrel"), nullptr);
    EXPECT_EQ(SlotClass(ClientMods(1), "Barrel"), nullptr);
    EXPECT_EQ(m_item->m_modSetup[0].m_weaponModBlueprint.Get(), nullptr) << "the item forgets it too";
    // an empty slot again: nothing, no message
    ClientMods(0)->RemoveModFromSlot(FName("Barrel"));
    AdvanceSeconds(ReplicationWait);
    // Still the one refusal from before: a slot that exists but is empty is a valid request with
    // nothing to do, unlike a slot the weapon lacks.
    EXPECT_EQ(Refusals(), 1);
    // the server's own removal (the item's records) of an unknown slot is an error in its log
    Mods()->RemoveModFromSlotOnServer(FName("Scope"));
    // The count of one also shows that the client's request for Scope was turned down before it
    // got to the removal code that logs this error.
    EXPECT_EQ(m_log.Count("UQWeaponComponentModdable::RemoveModFromSlot: Invalid slot", "LogQWeapon", ELogVerbosity::Error), 1);
}

// The barrel mod recharges over 10 s and the grip mod has no recharge time. Both hear the same
// attacks, which separates using charge from merely receiving the event.
TEST_F(QWeaponComponentModdableTest, HitsOnEnemiesDrainTheChargeOfChargedModsOnly)
{
    StartServer(1);
    Arm(0, {Record(UQTestModCharged::StaticClass(), "Barrel"), Record(UQTestModGrip::StaticClass(), "Grip")});
    AQPawn* victim = SpawnVictim();
    AActor* prop = SpawnProp();
    TickFrames(2);
    UQTestMod* charged = TestMod(Mods(), "Barrel");
    UQTestMod* plain = TestMod(Mods(), "Grip");
    ASSERT_NE(charged, nullptr);
    EXPECT_TRUE(m_weapon->m_featsComponent->HasFeat(FName("Shock")));
    // a prop is no enemy: events, no charge used
    MeleeHit(prop);
    EXPECT_EQ(charged->Count("hit " + prop->GetName()), 1);
    // The event was delivered, yet the charge is still full: being hit is not enough, the actor
    // has to count as an enemy.
    EXPECT_FLOAT_EQ(charged->GetCurrentCharge(), 1.0f);
    // an enemy: the charged mod is spent, its feat withdrawn, the clients told
    MeleeHit(victim);
    EXPECT_FLOAT_EQ(charged->GetCurrentCharge(), 0.0f);
    EXPECT_FLOAT_EQ(plain->GetCurrentCharge(), 1.0f) << "a mod without recharge time uses none";
    EXPECT_FALSE(m_weapon->m_featsComponent->HasFeat(FName("Shock")));
    EXPECT_TRUE(m_weapon->m_featsComponent->HasFeat(FName("SteadyHands")));
    AdvanceSeconds(ReplicationWait);  // the charge regrows 0.05 meanwhile
    const UQWeaponModification* clientCharged = ClientMods(0)->GetModInstanceInSlot(FName("Barrel"));
    ASSERT_NE(clientCharged, nullptr);
    // The server has regrown about 0.05 by now. A client value under 0.01 means it received the
    // spent state and was not told of the growth since.
    EXPECT_LT(clientCharged->GetCurrentCharge(), 0.01f);
    // spent, it hears no hits
    MeleeHit(victim);
    // The victim was hit twice. The barrel mod heard the first hit, which spent it, and the grip
    // mod heard both.
    EXPECT_EQ(charged->Count("hit " + victim->GetName()), 1);
    EXPECT_EQ(plain->Count("hit " + victim->GetName()), 2);
    // ticks bring it back over 10 s; the feat returns in the tick it is charged again, and the
    // clients hear of the charge then
    AdvanceSeconds(4.5f);
    // The earlier wait of 0.5 s and these 4.5 s make 5 s of 10, hence 0.5. The tolerance of 0.02
    // leaves room for the length of a frame.
    EXPECT_NEAR(charged->GetCurrentCharge(), 0.5f, 0.02f);
    EXPECT_FALSE(m_weapon->m_featsComponent->HasFeat(FName("Shock")));
    EXPECT_LT(clientCharged->GetCurrentCharge(), 0.01f) << "charges below the threshold stay on the server";
    // Brings the regrowth to 10.5 s in all, half a second past the 10 s needed, so that rounding
    // of frame times cannot leave the mod just short of charged.
    AdvanceSeconds(5.5f);
    EXPECT_TRUE(charged->IsCharged());
    EXPECT_TRUE(m_weapon->m_featsComponent->HasFeat(FName("Shock")));
    AdvanceSeconds(ReplicationWait);
    EXPECT_FLOAT_EQ(clientCharged->GetCurrentCharge(), 1.0f);
    EXPECT_GT(charged->m_ticks, 0);
    // shots reach the mods too: start, impact, end
    MeleeHit(victim);
    m_weapon->AddModCharge(4.0f);  // a feat's top-up: 4 / 10
    // The hit emptied the mod and no tick ran since, so the value is 0 + 4 / 10 exactly and the
    // tolerance can be tight.
    EXPECT_NEAR(charged->GetCurrentCharge(), 0.4f, 1e-4f);
    m_weapon->m_melee->OnMeleeStarted.Broadcast(FName("Slash"));
    m_weapon->m_melee->OnMeleeEnded.Broadcast();
    // The mod is at 0.4 here and not charged, but it still hears the start of an attack. Hits are
    // what a spent mod is kept from.
    EXPECT_EQ(charged->Count("started"), 1);
    EXPECT_EQ(plain->Count("ended"), 1);
}

TEST_F(QWeaponComponentModdableTest, AFeatNamedByTwoModsIsGrantedOnceWhileEitherIsCharged)
{
    StartServer(1);
    Arm(0, {Record(UQTestModCharged::StaticClass(), "Barrel"), Record(UQTestModChargedGrip::StaticClass(), "Grip")});
    AQPawn* victim = SpawnVictim();
    UQFeatsComponent* feats = m_weapon->m_featsComponent;
    // The map is keyed by feat name, so Shock takes one entry although both mods name it.
    ASSERT_EQ(Mods()->GetModFeats().Num(), 2);
    EXPECT_EQ(Mods()->GetModFeats().Find(FName("Shock"))->m_mod.Get(), TestMod(Mods(), "Barrel")) << "the first charged mod owns it";
    int32 shocks = 0;
    // Counts the names one by one because HasFeat would answer the same for a feat that was
    // granted twice.
    for (const FName& feat : feats->GetFeatNames()) shocks += feat == FName("Shock") ? 1 : 0;
    EXPECT_EQ(shocks, 1);
    // the barrel spent: the grip's takes over, the feat stays
    TestMod(Mods(), "Barrel")->ConsumeCharge();
    // An empty hit makes the component look at the charges again without an enemy, so the grip mod
    // keeps its charge and can take over Shock.
    Mods()->OnAttackHit(FHitResult());
    EXPECT_TRUE(feats->HasFeat(FName("Shock")));
    EXPECT_EQ(Mods()->GetModFeats().Find(FName("Shock"))->m_mod.Get(), TestMod(Mods(), "Grip"));
    // both spent: gone
    MeleeHit(victim);
    EXPECT_FALSE(feats->HasFeat(FName("Shock")));
    EXPECT_FALSE(feats->HasFeat(FName("Bleed")));
}

// Putting the weapon away disables the holder's feat but leaves it in place, and drawing it
// enables the feat again. Just taking the mod out removes it, so HasFeat and IsFeatEnabled have to
// be checked separately.
TEST_F(QWeaponComponentModdableTest, AHoldersFeatFollowsTheWeaponBeingDrawnAndPutAway)
{
    StartServer(1);
    Arm(0, {Record(UQTestModPawnFeat::StaticClass(), "Grip", {{"Speed", "5"}})});
    UQFeatsComponent* pawnFeats = m_holder->m_featsComponent;
    ASSERT_NE(pawnFeats, nullptr);
    EXPECT_TRUE(pawnFeats->IsFeatEnabled(FName("Sprinter")));
    // A mod's feat goes either to the weapon or to its holder; this one must not turn up on the
    // weapon too.
    EXPECT_FALSE(m_weapon->m_featsComponent->HasFeat(FName("Sprinter")));
    ASSERT_NE(pawnFeats->GetFeatConfigs(FName("Sprinter")), nullptr);
    EXPECT_EQ(pawnFeats->GetFeatConfigs(FName("Sprinter"))->FindConfigIndex(FName("Speed")), 0);
    m_weapon->DeactivateItem();
    EXPECT_TRUE(pawnFeats->HasFeat(FName("Sprinter")));
    EXPECT_FALSE(pawnFeats->IsFeatEnabled(FName("Sprinter")));
    ASSERT_TRUE(m_weapon->ActivateItem(m_holder, QIST_MainHand, true));
    EXPECT_TRUE(pawnFeats->IsFeatEnabled(FName("Sprinter")));
    Mods()->RemoveModFromSlot(FName("Grip"));
    EXPECT_FALSE(pawnFeats->HasFeat(FName("Sprinter")));
}

TEST_F(QWeaponComponentModdableTest, ADurabilityStateWithoutModSupportSwitchesTheModsOffAndBack)
{
    StartServer(1);
    Arm(0);
    UQWeaponComponentDurability* durability = m_weapon->m_durability;
    // both states show the weapon's own mesh
    USkeletalMesh* own = MakeMesh("Own", {{"Root", nullptr}, {"Grip", "Root"}});
    for (const auto& [threshold, supports] : {std::pair{1.0f, true}, std::pair{0.3f, false}})
    {
        // Each state applies up to its threshold: durability 0.2 is under 0.3 and selects the
        // state without mods, while 1.0 is above 0.3 and selects the one with them.
        FQDurabilityState& state = durability->m_durabilityStates.Emplace_GetRef();
        state.m_maxDurabilityThreshold = threshold;
        state.m_supportsWeaponMods = supports;
        state.m_mesh = own;
    }
    m_weapon->SetSkeletalMesh(own, false);
    Mods()->AddModFromBlueprint(Record(UQTestModGrip::StaticClass(), "Grip"));
    UQTestMod* grip = TestMod(Mods(), "Grip");
    ASSERT_NE(grip, nullptr);
    grip->m_skeletalMesh = MakeMesh("GripMesh", {{"Root", nullptr}, {"Stock", "Root"}});
    // The mod got its mesh after it was mounted, so the modifications have to be applied again
    // before the weapon shows it.
    Mods()->ApplyModifications(false);
    ASSERT_NE(m_weapon->GetMesh()->GetSkeletalMesh(), own);
    // The Stock bone exists in the grip's mesh alone, so finding it proves that the mod is part of
    // the mesh shown.
    EXPECT_NE(m_weapon->GetMesh()->GetSkeletalMesh()->RefSkeleton.FindBoneIndex(FName("Stock")), INDEX_NONE);
    EXPECT_TRUE(m_weapon->m_featsComponent->HasFeat(FName("SteadyHands")));

    m_item->SetCurrentDurabilityPercentage(0.2f, false);
    EXPECT_FALSE(Mods()->AreModsEnabled());
    EXPECT_FALSE(m_weapon->m_featsComponent->HasFeat(FName("SteadyHands")));
    // Switched off, the mod loses its weapon and hears no hits, but stays in its slot. That is why
    // it can come back below without being mounted again.
    EXPECT_EQ(grip->GetCurrentWeapon(), nullptr);
    EXPECT_EQ(m_weapon->GetMesh()->GetSkeletalMesh(), own);
    EXPECT_EQ(SlotClass(Mods(), "Grip"), UQTestModGrip::StaticClass()) << "the slot keeps its mod";
    MeleeHit(SpawnVictim());
    EXPECT_EQ(grip->Count("hit"), 0);

    m_item->SetCurrentDurabilityPercentage(1.0f, false);
    EXPECT_TRUE(Mods()->AreModsEnabled());
    EXPECT_TRUE(m_weapon->m_featsComponent->HasFeat(FName("SteadyHands")));
    EXPECT_EQ(grip->GetCurrentWeapon(), m_weapon);
    EXPECT_NE(m_weapon->GetMesh()->GetSkeletalMesh()->RefSkeleton.FindBoneIndex(FName("Stock")), INDEX_NONE);
}

// When slots have their own mesh components, each mod's mesh is shown there instead of being
// merged. The test then walks through the parents a component can get: the root as a fallback, or
// the mesh of another slot.
TEST_F(QWeaponComponentModdableTest, SlotMeshComponentsShowTheirModsAtTheirSockets)
{
    StartServer(1);
    Arm(0);
    m_weapon->SetSkeletalMesh(MakeMesh("Own", {{"Root", nullptr}}), false);
    USkeletalMeshComponent* barrelMesh = NewObject<USkeletalMeshComponent>(m_weapon, USkeletalMeshComponent::StaticClass(), FName("BarrelMesh"));
    barrelMesh->RegisterComponent();
    USkeletalMeshComponent* gripMesh = NewObject<USkeletalMeshComponent>(m_weapon, USkeletalMeshComponent::StaticClass(), FName("GripMesh"));
    gripMesh->RegisterComponent();
    Mods()->SetMeshCompForSlot(barrelMesh, FName("Barrel"));
    Mods()->SetMeshCompForSlot(gripMesh, FName("Grip"));
    // The failed call must not disturb the component's earlier link to Grip, which the checks
    // below rely on.
    Mods()->SetMeshCompForSlot(gripMesh, FName("Optics"));
    EXPECT_EQ(m_log.Count("SetMeshCompForSlot: No slot found with name Optics", "LogQWeapon", ELogVerbosity::Error), 1);
    EXPECT_EQ(Mods()->GetMeshComponentForSlot(FName("Barrel")), barrelMesh);
    // Index 1 is Grip, which now wants to hang on whatever is mounted in Barrel.
    Mods()->m_modificationSlots[1].m_slotToAttachTo = FName("Barrel");

    Mods()->AddModFromBlueprint(Record(UQTestModGrip::StaticClass(), "Grip"));
    UQTestMod* grip = TestMod(Mods(), "Grip");
    grip->m_skeletalMesh = MakeMesh("GripModMesh", {{"Root", nullptr}});
    grip->m_targetSocketName = FName("Handle");
    // Mounting may already have applied the modifications, so the log is emptied to make the count
    // cover the next call alone.
    m_log.Clear();
    Mods()->ApplyModifications(false);
    EXPECT_EQ(gripMesh->GetSkeletalMesh(), grip->m_skeletalMesh);
    EXPECT_EQ(m_log.Count("Attempting to attach mod " + grip->GetName() + " to slot Barrel, but slot has no mod!", "LogQWeapon", ELogVerbosity::Error), 1);
    // With no barrel mod to hang on, the mesh falls back to the weapon's root and still uses the
    // mod's own socket name.
    EXPECT_EQ(gripMesh->GetAttachParent(), m_weapon->GetRootComponent());
    EXPECT_EQ(gripMesh->GetAttachSocketName(), FName("Handle"));
    EXPECT_EQ(grip->GetModMeshComponent(), gripMesh);

    Mods()->AddModFromBlueprint(Record(UQTestModBarrel::StaticClass(), "Barrel"));
    UQTestMod* barrel = TestMod(Mods(), "Barrel");
    barrel->m_skeletalMesh = MakeMesh("BarrelModMesh", {{"Root", nullptr}});
    barrel->m_otherModSocketSuffix = FName("_Long");
    Mods()->ApplyModifications(false);
    EXPECT_EQ(gripMesh->GetAttachParent(), barrelMesh);
    // The socket name is put together from two mods: Handle from the grip and the suffix _Long
    // from the barrel mod it hangs on.
    EXPECT_EQ(gripMesh->GetAttachSocketName(), FName("Handle_Long"));

    Mods()->m_modificationSlots[1].m_slotToAttachTo = FName("Bayonet");
    Mods()->ApplyModifications(false);
    EXPECT_EQ(m_log.Count("to slot Bayonet, but no slot found!", "LogQWeapon", ELogVerbosity::Error), 1);
    EXPECT_EQ(gripMesh->GetAttachParent(), m_weapon->GetRootComponent());

    Mods()->RemoveModFromSlot(FName("Grip"));
    EXPECT_EQ(gripMesh->GetSkeletalMesh(), nullptr);
    EXPECT_EQ(barrel->GetModMeshComponent(), barrelMesh);
}

// No slot has a mesh component here, so the mod's mesh is merged with the weapon's own into a new
// one, and the component has to remember the own mesh to restore it later.
TEST_F(QWeaponComponentModdableTest, MergedModMeshesComeAndGoWithTheOriginalMeshLast)
{
    StartServer(1);
    Arm(0);
    USkeletalMesh* own = MakeMesh("Own", {{"Root", nullptr}, {"Hand", "Root"}});
    m_weapon->SetSkeletalMesh(own, false);
    Mods()->AddModFromBlueprint(Record(UQTestModBarrel::StaticClass(), "Barrel"));
    TestMod(Mods(), "Barrel")->m_skeletalMesh = MakeMesh("Barrel", {{"Root", nullptr}, {"Muzzle", "Root"}});
    TestMod(Mods(), "Barrel")->m_targetSocketName = FName("Front");
    Mods()->ApplyModifications(false);
    // The socket request is reported as an error but does not stop the merge, as the checks below
    // show.
    EXPECT_EQ(m_log.Count("requests a socket to attach to but modslot doesn't support sockets!", "LogQWeapon", ELogVerbosity::Error), 1);
    const USkeletalMesh* merged = m_weapon->GetMesh()->GetSkeletalMesh();
    ASSERT_NE(merged, own);
    // Root and Hand from the weapon, Root and Muzzle from the barrel: the shared Root counts once,
    // which gives 3 bones.
    EXPECT_EQ(merged->RefSkeleton.GetNum(), 3);
    ASSERT_EQ(merged->Materials.Num(), 2);
    EXPECT_EQ(merged->Materials[1].SlotName, FName("Own_Material")) << "the weapon's own mesh goes last";
    EXPECT_EQ(Mods()->m_originalMesh, own);
    // a mesh that does not merge (a second root): the weapon's own comes back
    TestMod(Mods(), "Barrel")->m_skeletalMesh = MakeMesh("Odd", {{"OtherRoot", nullptr}});
    Mods()->ApplyModifications(false);
    EXPECT_EQ(m_weapon->GetMesh()->GetSkeletalMesh(), own);
    // Null means that no merged mesh is shown and there is nothing to restore. The removal below
    // has to cope with that and leave the weapon's own mesh alone.
    EXPECT_EQ(Mods()->m_originalMesh, nullptr);
    Mods()->RemoveModFromSlot(FName("Barrel"));
    EXPECT_EQ(m_weapon->GetMesh()->GetSkeletalMesh(), own);
}

// Arm is not used, as it would give the weapon an item. Without one the mod is mounted in its slot
// but has no effect: no broadcast, no feat and no weapon set on the mod.
TEST_F(QWeaponComponentModdableTest, WithoutAWeaponItemApplyingDoesNothing)
{
    StartServer(1);
    m_holder = ServerPawn(0);
    m_weapon = SpawnWeapon<AQTestModdableWeapon>(m_holder);
    int32 broadcasts = 0;
    Mods()->OnModConfigChanged.AddLambda([&broadcasts]() { ++broadcasts; });
    Mods()->AddModFromBlueprint(Record(UQTestModGrip::StaticClass(), "Grip"));
    EXPECT_EQ(SlotClass(Mods(), "Grip"), UQTestModGrip::StaticClass());
    EXPECT_EQ(broadcasts, 0);
    EXPECT_FALSE(m_weapon->m_featsComponent->HasFeat(FName("SteadyHands")));
    EXPECT_EQ(TestMod(Mods(), "Grip")->GetCurrentWeapon(), nullptr);
    // a suspended component applies once it is told to
    if (!m_holder->GetInventory()) m_holder->SpawnInventory();
    GiveModdedItem(m_holder->GetInventory(), m_weapon);
    // The item comes without records, yet the mod mounted before it stays and takes effect. The
    // whole catch-up counts as one change.
    EXPECT_EQ(broadcasts, 1);
    EXPECT_TRUE(m_weapon->m_featsComponent->HasFeat(FName("SteadyHands")));
}

TEST_F(QWeaponComponentModdableTest, TheCardCollectsTheModsExtraLines)
{
    StartServer(1);
    // Class defaults are shared by the whole process, so the lines set here have to be taken out
    // again below or later tests would see them.
    UQTestModGrip* gripDefaults = Cast<UQTestModGrip>(UQTestModGrip::StaticClass()->GetDefaultObject());
    UQTestModBarrel* barrelDefaults = Cast<UQTestModBarrel>(UQTestModBarrel::StaticClass()->GetDefaultObject());
    // Set before Arm mounts the mods, because objects copy their class defaults when they are
    // created.
    gripDefaults->m_additionalWeaponStats = {FText::FromString("Steady +{Steady}")};
    barrelDefaults->m_additionalWeaponStats = {FText::FromString("Range {Range}m")};
    Arm(0, {Record(UQTestModBarrel::StaticClass(), "Barrel", {{"Range", "40"}}), Record(UQTestModGrip::StaticClass(), "Grip", {{"Steady", "3"}})});
    const FQWeaponCardStatMap card = m_weapon->GetWeaponCardStats(true, nullptr);
    const FText* info = card.Find(FName("AdditionalInfoStat"));
    ASSERT_NE(info, nullptr);
    // Each placeholder is filled from the config of the mod's own record, {Range} with 40 and
    // {Steady} with 3. The lines follow the slot order and are joined by a line break.
    EXPECT_EQ(info->ToString(), "Range 40m\nSteady +3");
    gripDefaults->m_additionalWeaponStats.Reset();
    barrelDefaults->m_additionalWeaponStats.Reset();
    // a plain weapon item has no extra lines
    UQInventoryItem_Weapon* plain = NewObject<UQInventoryItem_Weapon>(m_holder->GetInventory());
    m_weapon->SetInventoryItem(plain);
    // The entry has to be absent altogether; an entry with an empty text would fail this check.
    EXPECT_EQ(m_weapon->GetWeaponCardStats(true, nullptr).Find(FName("AdditionalInfoStat")), nullptr);
}
