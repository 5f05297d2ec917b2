// Activation slots: the fire input reaching the right active actor, switching with and without the
// holster and equip times (restarted, failing, to no item), the item spawning and letting go of its
// actor with the inventory's records, the server's choice reaching both clients, and the server
// refusing switches that name things that are not the caller's; the draw and holster events the
// pawn's and the actor's own animations hear.
#include "RKGame/Weapons/WeaponTestSupport.h"

#include "Animation/QAnimGraphInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "Inventory/QEquippableActor.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Inventory/QInventoryItem_Equippable.h"
#include "Net/NetLogLimiter.h"
#include "TestUtilities/NetRefusalWindows.h"

namespace
{
// An equippable that records the states it passes and the fire it gets; its activation may fail.
class AQTestSwitchActor : public AQEquippableActor
{
    DECLARE_CLASS(AQTestSwitchActor, AQEquippableActor)

public:
    using Super::Super;
    // Only records; the parent's version is not called. The list therefore holds the states in the
    // order the actor passed them, repeats included.
    void OnItemEquipStateChanged(EQItemEquipState state) override { m_states.Add(state); }
    bool ActivateItem(APawn* pawn, uint8 activationSlot, bool setActive) override
    {
        // Fails before the parent is reached, so the actor is left as it was and the inventory has
        // to deal with a refusal.
        if (m_failActivation) return false;
        return Super::ActivateItem(pawn, activationSlot, setActive);
    }
    // Replaces the actual firing, so an entry here means that StartFire had already let the input
    // through.
    void StartFireInternal(EQFireInputType fireType, int32 numShots, int32 randomSeed) override { m_fired.Add(static_cast<int32>(fireType)); }
    TArray<EQItemEquipState> m_states;
    TArray<int32> m_fired;
    bool m_failActivation = false;
};

class AQTestSwitchActorNoRep : public AQTestSwitchActor
{
    DECLARE_CLASS(AQTestSwitchActorNoRep, AQTestSwitchActor)

public:
    // The parent's constructor runs first, so this overrides the replication setting it made.
    explicit AQTestSwitchActorNoRep(const FObjectInitializer& init) : Super(init) { bReplicates = false; }
};

// A weapon item: several of the class are held (a class held already comes as a record).
class UQTestSwitchItem : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UQTestSwitchItem, UQInventoryItem_Weapon)

public:
    // This class is what the item spawns when it is activated without an actor; a test may change
    // it on a single item before that.
    explicit UQTestSwitchItem(const FObjectInitializer& init) : Super(init) { m_activeItemActor = AQTestSwitchActor::StaticClass(); }
};

class UQTestOffHandItem : public UQTestSwitchItem
{
    DECLARE_CLASS(UQTestOffHandItem, UQTestSwitchItem)

public:
    // Keeps the parent's actor class and changes only the slot type, which decides where the item
    // goes when a switch names no slot.
    explicit UQTestOffHandItem(const FObjectInitializer& init) : Super(init) { m_slotType = QIST_OffHand; }
};

// Derives from the plain item class and not from the equippable one, so it can be held in a slot
// but never has an actor.
class UQTestPlainItem : public UQInventoryItem
{
    DECLARE_CLASS(UQTestPlainItem, UQInventoryItem)

public:
    using Super::Super;
};

// The game's four activation slots, each with its fire inputs.
class AQTestSlotsInventory : public AQInventory
{
    DECLARE_CLASS(AQTestSlotsInventory, AQInventory)

public:
    explicit AQTestSlotsInventory(const FObjectInitializer& init) : Super(init)
    {
        // Drops whatever slots the parent set up, so the indices follow the list below alone: main
        // hand 0, foot 1, fury 2, off hand 3. These are positions, not slot types, which is why
        // the tests look an index up by its type.
        m_inventorySlots.Reset();
        const std::pair<uint8, TArray<uint8>> slots[] = {
            {QIST_MainHand, {QFT_Primary, QFT_DoubleAttack}}, {QIST_Foot, {QFT_Kick}}, {QIST_Fury, {QFT_Fury}}, {QIST_OffHand, {QFT_Secondary}}};
        for (const auto& [type, inputs] : slots)
        {
            FQInventorySlot& slot = m_inventorySlots.Emplace_GetRef();
            slot.m_slotType = type;
            slot.m_acceptedFireInputs = inputs;
        }
    }
};

// Only a main hand for the primary input.
class AQTestMainHandInventory : public AQInventory
{
    DECLARE_CLASS(AQTestMainHandInventory, AQInventory)

public:
    // With one slot for the main hand, an off-hand item has nowhere to go; this is what the test
    // of refused items relies on.
    explicit AQTestMainHandInventory(const FObjectInitializer& init) : Super(init)
    {
        m_inventorySlots.Reset();
        FQInventorySlot& slot = m_inventorySlots.Emplace_GetRef();
        slot.m_slotType = QIST_MainHand;
        slot.m_acceptedFireInputs = {QFT_Primary};
    }
};

// Writes down the item events it hears, with the actor's equip state at that moment.
class UQTestItemEventAnim : public UQAnimGraphInstance
{
    DECLARE_CLASS(UQTestItemEventAnim, UQAnimGraphInstance)

public:
    using Super::Super;
    void OnItemActivated(AQEquippableActor* actor, float activationTime, bool inOffHand, bool isFuryWeapon) override
    {
        // The event is turned into text at once because it has to hold the equip state of this
        // very moment; the state changes right after the call, so keeping only the actor would
        // lose it.
        m_events.Add(Describe("activated", actor, activationTime, inOffHand, isFuryWeapon));
    }
    void OnItemDeactivated(AQEquippableActor* actor, float deactivationTime, bool inOffHand) override
    {
        // The deactivation event carries no fury argument, so the text says fury=0 here even for a
        // fury weapon.
        m_events.Add(Describe("deactivated", actor, deactivationTime, inOffHand, false));
    }
    // Gives every event one comparable form, such as "activated X 0.8 off=0 fury=0", followed by
    // the state as a number. One decimal is enough for the durations used and avoids comparing
    // floats. A missing actor is written as none with state -1.
    static FString Describe(const char* what, const AQEquippableActor* actor, float time, bool inOffHand, bool isFury)
    {
        return FString::Printf("%s %s %.1f off=%d fury=%d state=%d", what, actor ? *actor->GetName() : TEXT("none"), time, inOffHand ? 1 : 0,
                               isFury ? 1 : 0, actor ? static_cast<int32>(actor->GetCurrentItemEquipState()) : -1);
    }
    TArray<FString> m_events;
};

// A switch actor with a skeletal mesh of its own (a weapon's animated mesh).
class AQTestMeshSwitchActor : public AQTestSwitchActor
{
    DECLARE_CLASS(AQTestMeshSwitchActor, AQTestSwitchActor)

public:
    explicit AQTestMeshSwitchActor(const FObjectInitializer& init) : Super(init)
    {
        m_ownMesh = CreateDefaultSubobject<USkeletalMeshComponent>("OwnMesh");
        // The mesh hangs on the parent's root if there is one and becomes the root otherwise, so
        // the actor has a root either way.
        if (RootComponent) m_ownMesh->SetupAttachment(RootComponent);
        else RootComponent = m_ownMesh;
    }
    // Sets the animation class on the first call only, so later calls return the same instance
    // with its recorded events. It must be called before the switch under test, or the earlier
    // events are missed. The result is null if no instance could be made.
    UQTestItemEventAnim* OwnAnim()
    {
        if (!Cast<UQTestItemEventAnim>(m_ownMesh->GetAnimInstance())) m_ownMesh->SetAnimInstanceClass(UQTestItemEventAnim::StaticClass());
        return Cast<UQTestItemEventAnim>(m_ownMesh->GetAnimInstance());
    }
    USkeletalMeshComponent* m_ownMesh = nullptr;
};

class UQTestMeshSwitchItem : public UQTestSwitchItem
{
    DECLARE_CLASS(UQTestMeshSwitchItem, UQTestSwitchItem)

public:
    explicit UQTestMeshSwitchItem(const FObjectInitializer& init) : Super(init) { m_activeItemActor = AQTestMeshSwitchActor::StaticClass(); }
};

// A UObject, as dynamic delegates can bind only to one. It counts how often the inventory reports
// a changed setup.
class UQTestSetupListener : public UObject
{
    DECLARE_CLASS(UQTestSetupListener, UObject)

public:
    using Super::Super;
    void OnSetupChanged() { ++m_count; }
    int32 m_count = 0;
};
}

IMPLEMENT_CLASS(AQTestSwitchActor, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestSwitchActorNoRep, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestSwitchItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestOffHandItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestPlainItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestSlotsInventory, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestMainHandInventory, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestSetupListener, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestItemEventAnim, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestMeshSwitchActor, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestMeshSwitchItem, "/Script/RKGameTests", CLASS_None)

namespace
{
class QInventoryActivationTest : public FWeaponNetTest
{
protected:
    void SetUp() override
    {
        FWeaponNetTest::SetUp();
        StartServer(2);
        // The pawn exists only once the clients have joined, which takes a few frames, so it is
        // fetched after them.
        TickFrames(5);
        m_holder = ServerPawn(0);
        ASSERT_NE(m_holder, nullptr);
        // Has to be set before SpawnInventory, which creates the inventory from this class.
        m_holder->m_inventoryBlueprint = AQTestSlotsInventory::StaticClass();
        m_holder->SpawnInventory();
        ASSERT_NE(Inventory(), nullptr);
        m_listener = NewObject<UQTestSetupListener>(Inventory());
        Inventory()->OnSetupChanged.AddDynamic(m_listener, &UQTestSetupListener::OnSetupChanged);
        // Gives the new inventory time to reach the clients, where later tests look up their
        // copies of it.
        TickFrames(3);
    }

    // Asked from the pawn on every call and not kept, because a test may spawn another inventory.
    // The listener stays bound to the one that SetUp made.
    AQInventory* Inventory() const { return m_holder->GetInventory(); }
    // Adds through a record, so that the same class can be held more than once, each time as an
    // item with its own unique id. The result is null for a class that does not derive from
    // UQTestSwitchItem, so plain items are added by another call.
    UQTestSwitchItem* AddItem(UClass* cls = UQTestSwitchItem::StaticClass())
    {
        FQInvItemRepData record;
        record.m_itemBlueprintAsset = cls;
        record.m_itemCount = 1;
        return Cast<UQTestSwitchItem>(Inventory()->AddInventoryItemFromReplicatedData(record, false));
    }
    // An item whose actor is spawned (hidden, inactive) with the given times.
    AQTestSwitchActor* SpawnedActor(UQTestSwitchItem* item, float holster = 0.0f, float equip = 0.0f)
    {
        // Spawning ahead of the switch lets a test set the durations in time, as the switch uses
        // the actor the item already has. The item is dereferenced unchecked, so it must have been
        // added successfully.
        AQTestSwitchActor* actor = Cast<AQTestSwitchActor>(item->SpawnItemActor(ServerWorld(), FActorSpawnParameters()));
        if (!actor) return nullptr;
        actor->m_holsterProcessDuration = holster;
        actor->m_equipProcessDuration = equip;
        // Clears what spawning itself recorded, so that only later state changes count.
        actor->m_states.Reset();
        return actor;
    }
    int32 MainHand() const { return Inventory()->GetActivationSlotIndexForType(QIST_MainHand); }
    int32 RefusalLines(const char* call, const FString& reason) const { return CountRefusals("LogQInventory", call, reason); }

    AQPawn* m_holder = nullptr;
    UQTestSetupListener* m_listener = nullptr;
};

// The slots are filled directly by type, so an ordinary main-hand actor can stand in the fury
// slot. An input goes to the slot that lists it. Secondary is listed by the off hand alone and
// falls back to the main hand only when the off hand is empty and the main actor supports it.
TEST_F(QInventoryActivationTest, TheFireInputReachesTheActiveActorOfTheSlotThatAcceptsIt)
{
    AQTestSwitchActor* main = SpawnedActor(AddItem());
    AQTestSwitchActor* off = SpawnedActor(AddItem(UQTestOffHandItem::StaticClass()));
    AQTestSwitchActor* fury = SpawnedActor(AddItem());
    ASSERT_TRUE(main && off && fury);
    struct FCase
    {
        const char* Name;
        bool MainSupportsSecondary;
        bool OffHandHeld;
        uint8 Input;
        AQEquippableActor* Expected;
    };
    const FCase cases[] = {
        {"primary: the main hand", false, true, QFT_Primary, main},
        {"double attack: the main hand lists it", false, true, QFT_DoubleAttack, main},
        {"fury: the fury slot", false, true, QFT_Fury, fury},
        {"kick: an empty foot slot gives none", false, true, QFT_Kick, nullptr},
        {"secondary with an off hand: the off hand", true, true, QFT_Secondary, off},
        {"secondary, empty off hand, main hand supports it", true, false, QFT_Secondary, main},
        {"secondary, empty off hand, main hand does not", false, false, QFT_Secondary, nullptr},
        {"an input out of range gives none", true, true, 9, nullptr},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // All three slots are set again in each case, the off hand to null where it is to be
        // empty, so no case depends on the one before.
        main->m_supportsSecondaryFire = c.MainSupportsSecondary;
        ASSERT_TRUE(Inventory()->SetActiveItemActor(QIST_MainHand, main));
        ASSERT_TRUE(Inventory()->SetActiveItemActor(QIST_Fury, fury));
        ASSERT_TRUE(Inventory()->SetActiveItemActor(QIST_OffHand, c.OffHandHeld ? off : nullptr));
        EXPECT_EQ(Inventory()->GetActiveActorForFireInput(c.Input), c.Expected);
    }
}

TEST_F(QInventoryActivationTest, AnInstantSwitchCompletesInTheCallAndTellsTheSetupOnce)
{
    UQTestSwitchItem* item = AddItem();
    ASSERT_NE(item, nullptr);
    m_listener->m_count = 0;
    // In these calls -1 leaves the slot to the item's type, and the third argument asks for a
    // switch without times. The fourth is true only where the owning client calls and the server
    // is expected to follow.
    ASSERT_TRUE(Inventory()->SetActiveItem(item, -1, true, false));
    AQTestSwitchActor* actor = Cast<AQTestSwitchActor>(item->GetItemActor());
    ASSERT_NE(actor, nullptr) << "the server spawns the item's actor";
    EXPECT_EQ(actor->GetOwner(), m_holder);
    EXPECT_EQ(Inventory()->GetActiveItemActor(QIST_MainHand), actor);
    EXPECT_EQ(Inventory()->GetActiveItem(QIST_MainHand), item);
    EXPECT_EQ(actor->GetCurrentItemEquipState(), IES_Activated);
    EXPECT_FALSE(Inventory()->IsItemSwitchOccurring(MainHand()));
    // Spawning, drawing and completing all happen inside the one call, yet the setup event is
    // raised once, on completion.
    EXPECT_EQ(m_listener->m_count, 1);
    // the server's choice and the actor's record, for the clients
    ASSERT_TRUE(Inventory()->m_activatedItemActors.IsValidIndex(MainHand()));
    // The choice is stored by slot index and names the item by its unique id, so a client can
    // match it to its own item object.
    EXPECT_EQ(Inventory()->m_activatedItemActors[MainHand()].m_itemToActivate, item->m_uniqueItemID);
    EXPECT_TRUE(Inventory()->m_activatedItemActors[MainHand()].m_instantActivation);
    // The actor has a record of its own, found by the same id; together the two tell a client what
    // to activate and with which actor.
    const FQEquippableActorRecord* record = Inventory()->FindEquippableActorRecord(item->m_uniqueItemID, false);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_itemActor, actor);
    // the same again changes nothing
    EXPECT_TRUE(Inventory()->SetActiveItem(item, -1, true, false));
    EXPECT_EQ(m_listener->m_count, 1);
}

// The holster takes 0.5 s and the following draw 0.8 s, so the switch ends at about 1.3 s. The
// checks at 0.6 s and 1.5 s fall between the two phases and after both. The old actor fills the
// slot through the first phase and the new one from the start of the second.
TEST_F(QInventoryActivationTest, ATimedSwitchHolstersThenDrawsOnTheSlotTimers)
{
    UQTestSwitchItem* firstItem = AddItem();
    UQTestSwitchItem* secondItem = AddItem();
    AQTestSwitchActor* first = SpawnedActor(firstItem, 0.5f, 0.0f);
    AQTestSwitchActor* second = SpawnedActor(secondItem, 0.0f, 0.8f);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(Inventory()->SetActiveItem(firstItem, -1, true, false));
    m_listener->m_count = 0;

    ASSERT_TRUE(Inventory()->SetActiveItem(secondItem, -1, false, false));
    EXPECT_EQ(first->GetCurrentItemEquipState(), IES_Deactivating);
    EXPECT_EQ(Inventory()->GetActiveItemActor(QIST_MainHand), first) << "holstering keeps the old actor in the slot";
    EXPECT_TRUE(Inventory()->IsItemSwitchOccurring(MainHand()));
    // During the holster the input still leads to the old actor, so it is StartFire's refusal that
    // stops the shot; a caller must not take a found actor for one that can fire.
    EXPECT_EQ(Inventory()->GetActiveActorForFireInput(QFT_Primary), first);
    EXPECT_FALSE(first->StartFire(QFT_Primary)) << "a holstering actor does not fire";

    AdvanceSeconds(0.6f);
    EXPECT_EQ(first->GetCurrentItemEquipState(), IES_Deactivated);
    EXPECT_EQ(Inventory()->GetActiveItemActor(QIST_MainHand), second);
    EXPECT_EQ(Inventory()->GetLastActiveItemActor(QIST_MainHand), first) << "its item is still carried";
    EXPECT_EQ(second->GetCurrentItemEquipState(), IES_Activating);
    EXPECT_TRUE(Inventory()->IsItemSwitchOccurring(MainHand()));
    // The change of actor alone does not raise the setup event; it comes when the draw is
    // finished.
    EXPECT_EQ(m_listener->m_count, 0);

    AdvanceSeconds(0.9f);
    EXPECT_EQ(second->GetCurrentItemEquipState(), IES_Activated);
    EXPECT_FALSE(Inventory()->IsItemSwitchOccurring(MainHand()));
    EXPECT_EQ(m_listener->m_count, 1);
    // Takes the whole way from the pawn through the inventory's slot to the actor, and the
    // recorded list shows that it arrived once.
    EXPECT_TRUE(m_holder->StartFire(QFT_Primary)) << "the pawn's fire reaches the drawn actor";
    EXPECT_EQ(second->m_fired, (TArray<int32>{QFT_Primary}));
}

TEST_F(QInventoryActivationTest, ASwitchTellsThePawnsAndTheActorsAnimationOfTheHolsterAndDrawBeforeTheStateChanges)
{
    m_holder->GetMesh()->SetAnimInstanceClass(UQTestItemEventAnim::StaticClass());
    UQTestItemEventAnim* pawnAnim = Cast<UQTestItemEventAnim>(m_holder->GetMesh()->GetAnimInstance());
    ASSERT_NE(pawnAnim, nullptr);
    UQTestSwitchItem* firstItem = AddItem(UQTestMeshSwitchItem::StaticClass());
    UQTestSwitchItem* secondItem = AddItem(UQTestMeshSwitchItem::StaticClass());
    AQTestMeshSwitchActor* first = Cast<AQTestMeshSwitchActor>(SpawnedActor(firstItem, 0.5f, 0.0f));
    AQTestMeshSwitchActor* second = Cast<AQTestMeshSwitchActor>(SpawnedActor(secondItem, 0.0f, 0.8f));
    ASSERT_TRUE(first && second);
    // Fetched before the first switch because this also installs the recording class on each
    // actor's mesh.
    UQTestItemEventAnim* firstAnim = first->OwnAnim();
    UQTestItemEventAnim* secondAnim = second->OwnAnim();
    ASSERT_TRUE(firstAnim && secondAnim);
    // Builds the text a listener should have written. The last argument is the state before the
    // change, as both events are raised ahead of it: a draw is heard at Deactivated and a holster
    // at Activated.
    auto event = [](const char* what, const AQEquippableActor* actor, float time, EQItemEquipState before) {
        return FString::Printf("%s %s %.1f off=0 fury=0 state=%d", what, *actor->GetName(), time, static_cast<int32>(before));
    };

    ASSERT_TRUE(Inventory()->SetActiveItem(firstItem, -1, true, false));
    const FString drawFirst = event("activated", first, 0.0f, IES_Deactivated);
    EXPECT_EQ(pawnAnim->m_events, TArray<FString>{drawFirst});
    EXPECT_EQ(firstAnim->m_events, TArray<FString>{drawFirst});

    ASSERT_TRUE(Inventory()->SetActiveItem(secondItem, -1, false, false));
    const FString holsterFirst = event("deactivated", first, 0.5f, IES_Activated);
    EXPECT_EQ(pawnAnim->m_events, (TArray<FString>{drawFirst, holsterFirst})) << "the holster, with its time, before Deactivating";
    EXPECT_EQ(firstAnim->m_events, (TArray<FString>{drawFirst, holsterFirst}));
    EXPECT_TRUE(secondAnim->m_events.IsEmpty());

    AdvanceSeconds(0.6f);
    // The draw is announced when it begins, after the holster has run out, and carries its full
    // 0.8 s, not what is left at the time of this check.
    const FString drawSecond = event("activated", second, 0.8f, IES_Deactivated);
    EXPECT_EQ(pawnAnim->m_events, (TArray<FString>{drawFirst, holsterFirst, drawSecond}));
    EXPECT_EQ(secondAnim->m_events, TArray<FString>{drawSecond});
    EXPECT_EQ(firstAnim->m_events.Num(), 2) << "the first actor's own animation hears only of its own item";
    AdvanceSeconds(0.9f);
    EXPECT_EQ(pawnAnim->m_events.Num(), 3) << "reaching Activated raises nothing more";
}

// The slot stands in for the inventory's switch: the actor is given it and drawn and put away directly.
TEST_F(QInventoryActivationTest, OnlyAHandsItemTellsThePawnsAnimationWhileTheActorsOwnHearsOfEverySlot)
{
    m_holder->GetMesh()->SetAnimInstanceClass(UQTestItemEventAnim::StaticClass());
    UQTestItemEventAnim* pawnAnim = Cast<UQTestItemEventAnim>(m_holder->GetMesh()->GetAnimInstance());
    AQTestMeshSwitchActor* actor = Cast<AQTestMeshSwitchActor>(SpawnedActor(AddItem(UQTestMeshSwitchItem::StaticClass()), 0.0f, 0.0f));
    ASSERT_TRUE(pawnAnim && actor);
    UQTestItemEventAnim* ownAnim = actor->OwnAnim();
    ASSERT_NE(ownAnim, nullptr);
    struct FCase
    {
        const char* Name;
        uint8 Slot;
        bool Fury;
        bool PawnHears;
        bool OffHand;
    };
    const FCase cases[] = {
        {"main hand", QIST_MainHand, false, true, false},
        {"off hand", QIST_OffHand, false, true, true},
        {"a fury weapon in the main hand", QIST_MainHand, true, true, false},
        {"fury slot", QIST_Fury, true, false, false},
        {"foot", QIST_Foot, false, false, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Puts the actor back to a known state before the lists are cleared, so events raised by
        // this call do not count for the case.
        actor->DeactivateItem();
        pawnAnim->m_events.Reset();
        ownAnim->m_events.Reset();
        actor->m_isFuryWeapon = c.Fury;
        // Assigns pawn and slot without drawing; the events come from the two calls that follow.
        ASSERT_TRUE(actor->ActivateItem(m_holder, c.Slot, false));
        actor->PlayActivation(true, true);
        actor->PlayDeactivation(true, true);
        const TArray<FString> expected = {
            FString::Printf("activated %s 0.0 off=%d fury=%d state=%d", *actor->GetName(), c.OffHand ? 1 : 0, c.Fury ? 1 : 0, static_cast<int32>(IES_Deactivated)),
            FString::Printf("deactivated %s 0.0 off=%d fury=0 state=%d", *actor->GetName(), c.OffHand ? 1 : 0, static_cast<int32>(IES_Activated))};
        EXPECT_EQ(ownAnim->m_events, expected);
        EXPECT_EQ(pawnAnim->m_events, c.PawnHears ? expected : TArray<FString>{});
    }

    // a holder without the game's animation, or none at all: only the actor's own hears
    actor->DeactivateItem();
    ownAnim->m_events.Reset();
    // The owner is removed and no pawn is passed, so the actor has no holder to tell and its own
    // animation is the only listener left.
    actor->SetOwner(nullptr);
    ASSERT_TRUE(actor->ActivateItem(nullptr, QIST_MainHand, false));
    actor->PlayActivation(true, true);
    EXPECT_EQ(ownAnim->m_events.Num(), 1);
}

// The switch at 0.3 s starts the 0.5 s holster again, so it ends at 0.8 s and not at 0.5 s. The
// check at 0.6 s still finds the old actor, and the one at 0.9 s finds the third. The second
// target is replaced while waiting and never changes state.
TEST_F(QInventoryActivationTest, ANewSwitchDuringTheHolsterRestartsItAndDrawsOnlyTheNewestTarget)
{
    UQTestSwitchItem* heldItem = AddItem();
    AQTestSwitchActor* held = SpawnedActor(heldItem, 0.5f, 0.0f);
    AQTestSwitchActor* second = SpawnedActor(AddItem());
    UQTestSwitchItem* thirdItem = AddItem();
    AQTestSwitchActor* third = SpawnedActor(thirdItem);
    ASSERT_TRUE(held && second && third);
    ASSERT_TRUE(Inventory()->SetActiveItem(heldItem, -1, true, false));
    held->m_states.Reset();

    ASSERT_TRUE(Inventory()->SetActiveItem(second->GetInventoryItem(), -1, false, false));
    AdvanceSeconds(0.3f);
    ASSERT_TRUE(Inventory()->SetActiveItem(thirdItem, -1, false, false));
    AdvanceSeconds(0.3f);
    EXPECT_EQ(Inventory()->GetActiveItemActor(QIST_MainHand), held) << "the holster started again at the second switch";
    EXPECT_EQ(held->GetCurrentItemEquipState(), IES_Deactivating);
    AdvanceSeconds(0.3f);
    EXPECT_EQ(Inventory()->GetActiveItemActor(QIST_MainHand), third);
    EXPECT_EQ(third->GetCurrentItemEquipState(), IES_Activated);
    EXPECT_EQ(second->GetCurrentItemEquipState(), IES_Deactivated);
    EXPECT_TRUE(second->m_states.IsEmpty()) << "the abandoned target was never drawn";
    // Deactivating appears twice, once for each switch, as restarting the holster sets the state
    // again.
    EXPECT_EQ(held->m_states, (TArray<EQItemEquipState>{IES_Deactivating, IES_Deactivating, IES_Deactivated}));
}

TEST_F(QInventoryActivationTest, AFailedActivationKeepsTheOldActorAndLeavesTheSwitchOpen)
{
    UQTestSwitchItem* heldItem = AddItem();
    AQTestSwitchActor* held = SpawnedActor(heldItem);
    UQTestSwitchItem* brokenItem = AddItem();
    AQTestSwitchActor* broken = SpawnedActor(brokenItem);
    ASSERT_TRUE(held && broken);
    ASSERT_TRUE(Inventory()->SetActiveItem(heldItem, -1, true, false));
    broken->m_failActivation = true;

    // The old actor is put away before the new one refuses, so the inventory has to activate it
    // again to leave the hand filled. The result of the call is not checked; what counts is the
    // slot, the state and the switch that remains open.
    Inventory()->SetActiveItem(brokenItem, -1, true, false);
    EXPECT_EQ(Inventory()->GetActiveItemActor(QIST_MainHand), held);
    EXPECT_EQ(held->GetCurrentItemEquipState(), IES_Activated) << "activated again";
    EXPECT_TRUE(Inventory()->IsItemSwitchOccurring(MainHand()));
    EXPECT_TRUE(m_log.Contains(FString::Printf("activation of %s failed, reactivating %s", *broken->GetName(), *held->GetName()), "LogQInventory",
                               ELogVerbosity::Warning))
        << *FString::Join(m_log.Texts("LogQInventory"), " | ");

    // the next switch closes it
    broken->m_failActivation = false;
    // The same item is asked for again. This works because the failed attempt did not make it the
    // active one, and its success closes the open switch.
    Inventory()->SetActiveItem(brokenItem, -1, true, false);
    EXPECT_EQ(Inventory()->GetActiveItemActor(QIST_MainHand), broken);
    EXPECT_FALSE(Inventory()->IsItemSwitchOccurring(MainHand()));
}

TEST_F(QInventoryActivationTest, SwitchingToNoItemEmptiesTheSlotBadSlotsChangeNothingAndPlainItemsAreHeld)
{
    UQTestSwitchItem* item = AddItem();
    ASSERT_TRUE(Inventory()->SetActiveItem(item, -1, true, false));
    AQEquippableActor* actor = item->GetItemActor();
    ASSERT_NE(actor, nullptr);

    // Choosing nothing is stored as a choice too: item id 0 stands for no item.
    Inventory()->ActivateNoneInventoryItem(QIST_MainHand, true, false);
    EXPECT_EQ(Inventory()->GetActiveItemActor(QIST_MainHand), nullptr);
    EXPECT_EQ(actor->GetCurrentItemEquipState(), IES_Deactivated);
    EXPECT_EQ(Inventory()->m_activatedItemActors[MainHand()].m_itemToActivate, 0);
    EXPECT_FALSE(Inventory()->IsItemSwitchOccurring(MainHand()));

    // The number of slots is one past the last index, the smallest index that is out of range.
    const int32 slots = Inventory()->m_inventorySlots.Num();
    EXPECT_FALSE(Inventory()->IsItemSwitchOccurring(slots));
    EXPECT_TRUE(m_log.Contains("AQInventory::IsItemSwitchOccurring: Invalid slot index", "LogQInventory", ELogVerbosity::Error));
    // Without an item there is no type to choose a slot by, so -1 cannot be resolved and the call
    // fails before it changes anything.
    EXPECT_FALSE(Inventory()->SetActiveItem(nullptr, -1, true, false));
    EXPECT_TRUE(m_log.Contains("Attempting to set no item but slot isn't specified!", "LogQInventory", ELogVerbosity::Error));
    EXPECT_FALSE(Inventory()->SetActiveItem(item, slots, true, false));
    EXPECT_EQ(Inventory()->GetActiveItemActor(QIST_MainHand), nullptr);
    // an item without an actor is held without one
    UQInventoryItem* plain = Inventory()->AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(UQTestPlainItem::StaticClass()), 1, false, false, 0, false);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(Inventory()->SetActiveItem(plain, -1, true, false));
    // A held item without an actor shows only through GetActiveItem. A null active actor therefore
    // does not mean that the slot is empty.
    EXPECT_EQ(Inventory()->GetActiveItem(QIST_MainHand), plain);
    EXPECT_EQ(Inventory()->GetActiveItemActor(QIST_MainHand), nullptr);
    EXPECT_TRUE(Inventory()->SetActiveItem(item, -1, true, false));
    EXPECT_EQ(Inventory()->GetActiveItem(QIST_MainHand), item) << "a switch lets the held item go";
}

TEST_F(QInventoryActivationTest, AnItemWithoutASlotOfItsTypeIsRefusedAndOneWithoutActorClassIsHeldWithout)
{
    // Replaces the inventory from SetUp with one that has a single slot; Inventory() returns the
    // new one from here on.
    m_holder->m_inventoryBlueprint = AQTestMainHandInventory::StaticClass();
    m_holder->SpawnInventory();
    ASSERT_EQ(Inventory()->m_inventorySlots.Num(), 1);
    UQTestSwitchItem* off = AddItem(UQTestOffHandItem::StaticClass());
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(Inventory()->SetActiveItem(off, -1, true, false));
    EXPECT_TRUE(m_log.Contains("Item has no slot for activating", "LogQInventory", ELogVerbosity::Error));
    Inventory()->ActivateNoneInventoryItem(QIST_OffHand);
    EXPECT_TRUE(m_log.Contains(FString::Printf("ActivateNoneInventoryItem: Inventory does not have slot %d", static_cast<int32>(QIST_OffHand)), "LogQInventory",
                               ELogVerbosity::Error));
    UQTestSwitchItem* noClass = AddItem();
    // Cleared before the switch, which is when the actor would be spawned. Having no class to
    // spawn is no failure, while having no slot for the item's type is one.
    noClass->m_activeItemActor = nullptr;
    EXPECT_TRUE(Inventory()->SetActiveItem(noClass, -1, true, false));
    EXPECT_EQ(noClass->GetItemActor(), nullptr) << "nothing to spawn";
    EXPECT_EQ(Inventory()->GetActiveItemActor(QIST_MainHand), nullptr);
    EXPECT_EQ(Inventory()->GetActiveItem(QIST_MainHand), noClass);
}

// ---------------------------------------------------------------------------------------------
// the item and its actor

TEST_F(QInventoryActivationTest, TheItemLetsItsActorGoHiddenAfterTheDelayOrAtOnce)
{
    struct FCase
    {
        const char* Name;
        float Delay;
    };
    for (const FCase& c : {FCase{"with the delay", 10.0f}, FCase{"at once", 0.0f}})
    {
        SCOPED_TRACE(c.Name);
        Inventory()->m_itemActorDestroyDelay = c.Delay;
        UQTestSwitchItem* item = AddItem();
        ASSERT_TRUE(Inventory()->SetActiveItem(item, -1, true, false));
        AQEquippableActor* raw = item->GetItemActor();
        ASSERT_NE(raw, nullptr);
        // The actor may be destroyed and collected while the test runs, so it is watched through a
        // weak pointer; the raw one could be left dangling.
        TWeakObjectPtr<AQEquippableActor> actor(raw);
        Inventory()->ActivateNoneInventoryItem(QIST_MainHand, true, false);
        // The item and the inventory's record let go at once in both cases. Only the actor itself
        // outlives the call, inactive, until the delay has passed.
        item->DestroyEquippableActor();
        EXPECT_EQ(item->GetItemActor(), nullptr);
        EXPECT_EQ(Inventory()->FindEquippableActorRecord(item->m_uniqueItemID, false), nullptr) << "the record goes with the actor";
        if (c.Delay > 0.0f)
        {
            ASSERT_TRUE(actor.IsValid() && !actor->IsPendingKillPending());
            EXPECT_FALSE(actor->IsActive());
            AdvanceSeconds(c.Delay + 0.5f);
        }
        // Accepts both ends, an actor already collected or one only marked for destruction, since
        // the time of collection is not fixed.
        EXPECT_TRUE(!actor.IsValid() || actor->IsPendingKillPending());
    }
}

TEST_F(QInventoryActivationTest, SpawningReusesTheActorAndComplainsAboutOneThatDoesNotReplicate)
{
    UQTestSwitchItem* item = AddItem();
    AQEquippableActor* first = item->SpawnItemActor(ServerWorld(), FActorSpawnParameters());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetInventoryItem(), item);
    EXPECT_EQ(first->GetInstigator(), m_holder);
    EXPECT_EQ(item->SpawnItemActor(ServerWorld(), FActorSpawnParameters()), first);
    // The world is checked before the existing actor is considered: the item has one, yet a null
    // world still gives null.
    EXPECT_EQ(item->SpawnItemActor(nullptr, FActorSpawnParameters()), nullptr);
    EXPECT_TRUE(m_log.Contains("UQInventoryItem_Equippable::SpawnItemActor: null world specified, aborting", "LogQInventory", ELogVerbosity::Error));

    UQTestSwitchItem* local = AddItem();
    local->m_activeItemActor = AQTestSwitchActorNoRep::StaticClass();
    AQEquippableActor* unreplicated = local->SpawnItemActor(ServerWorld(), FActorSpawnParameters());
    ASSERT_NE(unreplicated, nullptr) << "used all the same";
    EXPECT_TRUE(m_log.Contains(FString::Printf("equipped item %s is not replicatable!", *unreplicated->GetName()), "LogQInventory", ELogVerbosity::Error));
}

// The return value tells whether the item's actor changed: false for the actor it already has and
// for taking away when there is none, true for a different actor or for losing one. A null record
// means that the record is gone.
TEST_F(QInventoryActivationTest, AnActorRecordGivesTheItemItsActorOrTakesItAway)
{
    UQTestSwitchItem* item = AddItem();
    AQTestSwitchActor* actor = SpawnedActor(item);
    UQTestSwitchItem* other = AddItem();
    AQTestSwitchActor* othersActor = SpawnedActor(other);
    ASSERT_TRUE(actor && othersActor);
    FQEquippableActorRecord record;
    record.m_uniqueItemID = item->m_uniqueItemID;
    record.m_itemActor = actor;
    EXPECT_FALSE(item->ApplyActorRecord(&record)) << "the actor it has";
    record.m_itemActor = othersActor;
    EXPECT_TRUE(item->ApplyActorRecord(&record));
    EXPECT_EQ(item->GetItemActor(), othersActor);
    // The link is set in both directions: the actor now names this item instead of the one that
    // spawned it.
    EXPECT_EQ(othersActor->GetInventoryItem(), item);
    EXPECT_TRUE(item->ApplyActorRecord(nullptr));
    EXPECT_EQ(item->GetItemActor(), nullptr);
    EXPECT_FALSE(item->ApplyActorRecord(nullptr)) << "nothing to take";
}

// ---------------------------------------------------------------------------------------------
// clients

TEST_F(QInventoryActivationTest, TheServersSwitchIsSeenByTheOwnerAndByAnotherClient)
{
    UQTestSwitchItem* item = AddItem();
    AQTestSwitchActor* actor = SpawnedActor(item, 0.0f, 0.4f);
    ASSERT_NE(actor, nullptr);
    // The inventory and the actor must have reached the clients before their copies can be looked
    // up.
    TickFrames(5);
    // the clients' item objects, as the item records rebuild them there
    for (int32 client = 0; client < 2; ++client)
    {
        AQInventory* copy = FindClientCopy(client, Inventory());
        ASSERT_NE(copy, nullptr) << client;
        UQInventoryItem* clientItem = NewObject<UQInventoryItem>(copy, UQTestSwitchItem::StaticClass());
        // The unique id is what ties the client's object to the server's records; without the same
        // id the client could not find which item to activate.
        clientItem->m_uniqueItemID = item->m_uniqueItemID;
        copy->m_inventoryItems.Add(clientItem);
    }
    ASSERT_TRUE(Inventory()->SetActiveItem(item, -1, false, false));
    TickFrames(3);
    for (int32 client = 0; client < 2; ++client)
    {
        SCOPED_TRACE(client);
        AQInventory* copy = FindClientCopy(client, Inventory());
        AQTestSwitchActor* actorCopy = FindClientCopy(client, actor);
        ASSERT_NE(actorCopy, nullptr);
        EXPECT_EQ(copy->GetActiveItemActor(QIST_MainHand), actorCopy);
        // The 0.4 s draw may still be running after so few frames, so the state is only required
        // to have left Deactivated. The wait of 0.5 s below is long enough for Activated.
        EXPECT_NE(actorCopy->GetCurrentItemEquipState(), IES_Deactivated);
        EXPECT_EQ(actorCopy->GetInventoryItem(), copy->GetInventoryItemByUniqueID(item->m_uniqueItemID));
    }
    AdvanceSeconds(0.5f);
    for (int32 client = 0; client < 2; ++client)
        EXPECT_EQ(FindClientCopy(client, actor)->GetCurrentItemEquipState(), IES_Activated) << client;
}

TEST_F(QInventoryActivationTest, TheOwningClientSwitchesAtOnceAndTheServerFollows)
{
    UQTestSwitchItem* item = AddItem();
    AQTestSwitchActor* actor = SpawnedActor(item);
    ASSERT_NE(actor, nullptr);
    TickFrames(5);
    AQInventory* own = FindClientCopy(0, Inventory());
    AQTestSwitchActor* actorCopy = FindClientCopy(0, actor);
    ASSERT_TRUE(own && actorCopy);
    UQInventoryItem* clientItem = NewObject<UQInventoryItem>(own, UQTestSwitchItem::StaticClass());
    clientItem->m_uniqueItemID = item->m_uniqueItemID;
    own->m_inventoryItems.Add(clientItem);
    // Links the copied actor to the item by hand before the switch, as the client has to find the
    // actor through the item without waiting for the server.
    actorCopy->SetInventoryItem(clientItem);

    ASSERT_TRUE(own->SetActiveItem(clientItem, -1, true, true));
    // Checked before any frame runs, so this is the client's own doing. The server's side is
    // looked at only after the frames that carry the call to it.
    EXPECT_EQ(own->GetActiveItemActor(QIST_MainHand), actorCopy) << "at once on the owning client";
    TickFrames(3);
    EXPECT_EQ(Inventory()->GetActiveItemActor(QIST_MainHand), actor);
    EXPECT_EQ(actor->GetCurrentItemEquipState(), IES_Activated);

    own->ActivateNoneInventoryItem(QIST_MainHand, true, true);
    EXPECT_EQ(own->GetActiveItemActor(QIST_MainHand), nullptr);
    TickFrames(3);
    EXPECT_EQ(Inventory()->GetActiveItemActor(QIST_MainHand), nullptr);
}

// Client 0 makes each call on its own copy of the inventory with one wrong argument. The server
// has to log a single refusal with the right reason and leave both players' slots as they were.
TEST_F(QInventoryActivationTest, TheServerRefusesSwitchesThatAreNotTheCallersAndChangesNothing)
{
    UQTestSwitchItem* item = AddItem();
    AQTestSwitchActor* actor = SpawnedActor(item);
    UQInventoryItem* plain = Inventory()->AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(UQTestPlainItem::StaticClass()), 1, false, false, 0, false);
    // another player's item actor
    AQPawn* otherPawn = ServerPawn(1);
    ASSERT_NE(otherPawn, nullptr);
    otherPawn->m_inventoryBlueprint = AQTestSlotsInventory::StaticClass();
    otherPawn->SpawnInventory();
    UQTestSwitchItem* othersItem = Cast<UQTestSwitchItem>(
        otherPawn->GetInventory()->AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(UQTestSwitchItem::StaticClass()), 1, false, false, 0, false));
    ASSERT_TRUE(actor && plain && othersItem);
    // Spawned on the server and given frames to replicate, because client 0 can name another
    // player's actor in a call only if it has a copy of it.
    AQEquippableActor* othersActor = othersItem->SpawnItemActor(ServerWorld(), FActorSpawnParameters());
    ASSERT_NE(othersActor, nullptr);
    TickFrames(5);
    AQInventory* own = FindClientCopy(0, Inventory());
    AQEquippableActor* othersCopy = FindClientCopy(0, othersActor);
    ASSERT_TRUE(own && othersCopy);
    const int32 slots = Inventory()->m_inventorySlots.Num();

    struct FCase
    {
        const char* Name;
        std::function<void()> Call;
        const char* CallName;
        FString Reason;
    };
    const FString pastTheLast = FString::Printf("slot %d out of range", slots);
    // Which slots are valid depends on the rest of the call. With an item, -1 lets the type choose
    // and -2 is the first value refused below it. Without an actor there is no type to go by, so
    // -1 itself is out of range.
    const FCase cases[] = {
        {"an id that is not in the inventory", [&] { own->ServerSetActiveItem(60000, -1, true); }, "ServerSetActiveItem", "item 60000 is not in the inventory"},
        {"an item without an actor", [&] { own->ServerSetActiveItem(plain->m_uniqueItemID, -1, true); }, "ServerSetActiveItem", "is not equippable"},
        {"a slot past the last", [&] { own->ServerSetActiveItem(item->m_uniqueItemID, slots, true); }, "ServerSetActiveItem", pastTheLast},
        {"a slot below none", [&] { own->ServerSetActiveItem(item->m_uniqueItemID, -2, true); }, "ServerSetActiveItem", "slot -2 out of range"},
        {"another player's actor", [&] { own->ServerStartItemSwitchProcess(othersCopy, -1, true); }, "ServerStartItemSwitchProcess", "is not one of pawn"},
        {"no actor and no slot", [&] { own->ServerStartItemSwitchProcess(nullptr, -1, true); }, "ServerStartItemSwitchProcess", "slot -1 out of range"},
        {"no actor and a slot past the last", [&] { own->ServerStartItemSwitchProcess(nullptr, slots, true); }, "ServerStartItemSwitchProcess", pastTheLast},
    };
    // Puts a known actor in the main hand, so that a refused call that still emptied or changed
    // the slot would be noticed.
    ASSERT_TRUE(Inventory()->SetActiveItem(item, -1, true, false));
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        c.Call();
        TickFrames(3);
        // Exactly one line is expected: none would mean a silent refusal or an accepted call, and
        // two a refusal reported twice.
        EXPECT_EQ(RefusalLines(c.CallName, c.Reason), 1);
        EXPECT_EQ(Inventory()->GetActiveItemActor(QIST_MainHand), actor) << "nothing changed";
        EXPECT_EQ(actor->GetCurrentItemEquipState(), IES_Activated);
        EXPECT_EQ(otherPawn->GetInventory()->GetActiveItemActor(QIST_MainHand), nullptr);
        OpenFreshRefusalWindows(ServerDriver());  // past the refusal log's limit
    }
}
}
