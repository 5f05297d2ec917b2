// The interactable component: its offered-interaction records (defaults, the flag word, content
// text), its index- and type-based setters, the process-wide possible-override registry (order, upkeep,
// components and pawns that go away), its registration with the AI world (only with entries open to AI
// agents; one collision entry per blocking primitive; gone on unregistration), the AI world's box query,
// and the interaction interface's skip rule for objects that do not implement it.
#include "AI/World/QAIWorld.h"
#include "Components/BoxComponent.h"
#include "Core/Logging/LogCapture.h"
#include "CoreGame/QGameInfo.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "Interaction/QInteractionComponent.h"
#include "Interaction/QInterface_Interact.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

#include <gtest/gtest.h>

// An interactable with a blocking box as its root, a blocking box on it and a box that does not block
// the interaction channel; its one entry is for players only. It records what the interface reports.
class AQTestOfferingActor : public AActor, public IQInterface_Interact
{
    DECLARE_CLASS(AQTestOfferingActor, AActor)

public:
    // Everything is set up in the constructor, so a spawned actor already carries its boxes and
    // its entry when its components register. That matters for the AI world, where a component
    // joins at registration depending on what its entries allow.
    explicit AQTestOfferingActor(const FObjectInitializer& init) : Super(init)
    {
        m_box = MakeBox("Box", ECR_Block);
        RootComponent = m_box;
        m_side = MakeBox("Side", ECR_Block);
        m_side->SetupAttachment(m_box);
        // With half-sizes of 50 and an offset of 100, this box spans x 50 to 150 from the root and
        // meets the root's face at 50. The query cases of the AI world test are built on these
        // numbers.
        m_side->RelativeLocation = FVector(100.0f, 0.0f, 0.0f);
        // Its response is overlap, not block, so it is the counterexample: the AI world must not
        // get an entry for it, although it hangs on the same owner.
        m_notBlocking = MakeBox("NotBlocking", ECR_Overlap);
        m_notBlocking->SetupAttachment(m_box);
        m_interaction = CreateDefaultSubobject<UQInteractionComponent>("Interaction");
        // Only the type is set. The record's defaults leave the entry enabled, open to players and
        // closed to AI agents, so this actor alone never joins the AI world.
        FQS_PossibleInteraction open;
        open.m_type = QICT_OpenDoor;
        m_interaction->m_interactions.Add(open);
    }
    // One type at a time can be skipped. A test picks it through m_skippedType, and the pawn plays
    // no part in the answer.
    bool ShouldSkipInteraction(QE_InteractionType interaction, AQPawn* pawn) const override { return interaction == m_skippedType; }
    void ReceiveInteractionTriggeredByPlayer(QE_InteractionType interaction, AActor* actor, AQPawn* pawn, UPrimitiveComponent* collisionComp) override
    {
        m_triggered.Add(interaction);
    }
    UBoxComponent* m_box = nullptr;
    UBoxComponent* m_side = nullptr;
    UBoxComponent* m_notBlocking = nullptr;
    UQInteractionComponent* m_interaction = nullptr;
    // QICT_MAX is used as "no type", so nothing a test asks about is skipped until it sets this
    // field.
    QE_InteractionType m_skippedType = QICT_MAX;
    TArray<QE_InteractionType> m_triggered;

private:
    UBoxComponent* MakeBox(const char* name, ECollisionResponse interactionResponse)
    {
        UBoxComponent* box = CreateDefaultSubobject<UBoxComponent>(name);
        // The extent is a half-size, so each box is 100 units wide.
        box->BoxExtent = FVector(50.0f, 50.0f, 50.0f);
        box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
        // The order matters: this call resets every channel, so the single response that counts
        // has to be set after it.
        box->SetCollisionResponseToAllChannels(ECR_Ignore);
        // The channel comes from the AI world's own constant, so the boxes answer the channel that
        // its registration looks at.
        box->SetCollisionResponseToChannel(AQAIWorld::InteractionCollisionChannel, interactionResponse);
        return box;
    }
};
IMPLEMENT_CLASS(AQTestOfferingActor, "/Script/RKGameTests", CLASS_None)

// ... whose entry AI agents may use too.
class AQTestAIOfferingActor : public AQTestOfferingActor
{
    DECLARE_CLASS(AQTestAIOfferingActor, AQTestOfferingActor)

public:
    // The base constructor has already added the entry, so index 0 exists here. Setting the flag
    // now, before the component registers, is what makes a spawned actor join the AI world; a
    // change made after spawning would come too late for that.
    explicit AQTestAIOfferingActor(const FObjectInitializer& init) : Super(init) { m_interaction->m_interactions[0].m_allowAIs = true; }
};
IMPLEMENT_CLASS(AQTestAIOfferingActor, "/Script/RKGameTests", CLASS_None)

// The test game mode with player pawns of the game.
class AQTestOverrideGameInfo : public AQTestGameInfo
{
    DECLARE_CLASS(AQTestOverrideGameInfo, AQTestGameInfo)

public:
    explicit AQTestOverrideGameInfo(const FObjectInitializer& init) : Super(init) { DefaultPawnClass = AQPawnPlayer::StaticClass(); }
};
IMPLEMENT_CLASS(AQTestOverrideGameInfo, "/Script/RKGameTests", CLASS_None)

namespace
{
// A lower priority number wins: in the override lists a component with priority 1 stands before
// one with priority 5.
FQS_PossibleInteraction MakeOfferedEntry(QE_InteractionType type, uint8 priority = 0)
{
    FQS_PossibleInteraction entry;
    entry.m_type = type;
    entry.m_priority = priority;
    return entry;
}

// The component has no owner and is never registered, which is enough for tests that only read and
// write its entry array.
UQInteractionComponent* MakeOfferingComponent(std::initializer_list<FQS_PossibleInteraction> entries)
{
    UQInteractionComponent* component = NewObject<UQInteractionComponent>();
    for (const FQS_PossibleInteraction& entry : entries) component->m_interactions.Add(entry);
    return component;
}
}

// ---------------------------------------------------------------------------------------------
// the record

TEST(QPossibleInteractionTest, DefaultsAndTheFlagWordInTheListedOrder)
{
    const FQS_PossibleInteraction entry;
    EXPECT_EQ(entry.m_type, QICT_NoInteraction);
    EXPECT_EQ(entry.m_button, QICK_X);
    EXPECT_EQ(entry.m_interactionContext, QICC_Owner);
    EXPECT_EQ(entry.m_priority, 0);
    EXPECT_EQ(entry.m_customInteractionHoldTime, 0.0f);
    EXPECT_EQ(entry.m_maxDistanceAI, 0.0f);
    // enabled, players, pass through on interrupt, release on trigger
    EXPECT_EQ(entry.GetFlags(), 0b110011u);

    // Each case ties one flag, through a pointer to member, to its bit in the word. A new flag
    // needs a row here, and a changed bit order shows up as a failing row.
    struct FCase
    {
        bool FQS_PossibleInteraction::*flag;
        uint32 bit;
    };
    const FCase cases[] = {
        {&FQS_PossibleInteraction::m_enabled, 0},
        {&FQS_PossibleInteraction::m_allowPlayers, 1},
        {&FQS_PossibleInteraction::m_allowAIs, 2},
        {&FQS_PossibleInteraction::m_allowAIOnlyIfAttackCompIntersectsWithPath, 3},
        {&FQS_PossibleInteraction::m_passThroughOnInterrupt, 4},
        {&FQS_PossibleInteraction::m_releaseInteractionOnTrigger, 5},
        {&FQS_PossibleInteraction::m_possibleOverride, 6},
    };
    for (const FCase& c : cases)
    {
        FQS_PossibleInteraction one;
        // A fresh record has four flags set, so they are cleared first. Without this, setting
        // m_possibleOverride would give 0b1110011 and not the single bit 0b1000000.
        one.SetFlags(0);
        one.*c.flag = true;
        EXPECT_EQ(one.GetFlags(), 1u << c.bit) << c.bit;
        FQS_PossibleInteraction back;
        // This record still has its defaults when the word arrives, so the equality below also
        // shows that SetFlags replaces the whole word: bits absent from it are switched off, not
        // merely left alone.
        back.SetFlags(1u << c.bit);
        EXPECT_TRUE(back.*c.flag) << c.bit;
        EXPECT_EQ(back.GetFlags(), 1u << c.bit) << c.bit;
    }
}

TEST(QPossibleInteractionTest, ContentTextFillsTheEntriesAndAnUnknownTypeIsRefused)
{
    UQInteractionComponent* component = NewObject<UQInteractionComponent>();
    const FProperty* property = UQInteractionComponent::StaticClass()->FindPropertyByName(FName("m_interactions"));
    ASSERT_NE(property, nullptr);
    // ImportText writes to a raw address, so the pointer must be taken from the very component
    // whose array is read afterwards.
    void* value = property->ContainerPtrToValuePtr(static_cast<UObject*>(component));
    ASSERT_TRUE(property->ImportText("((m_type=QICT_PickUp,m_button=QICK_Y,m_allowAIs=True,m_priority=3,m_customInteractionMessage=\"take it\"),"
                                     "(m_type=QICT_EnterVehicleCoDriver,m_interactionContext=QICC_Ledge,m_enabled=False))",
                                     value));
    // A fatal check, because the lines below index the array and would run past its end if the
    // text had given fewer entries.
    ASSERT_EQ(component->m_interactions.Num(), 2);
    const FQS_PossibleInteraction& pickUp = component->m_interactions[0];
    EXPECT_EQ(pickUp.m_type, QICT_PickUp);
    EXPECT_EQ(pickUp.m_button, QICK_Y);
    EXPECT_TRUE(pickUp.m_allowAIs);
    EXPECT_TRUE(pickUp.m_allowPlayers) << "a field the text leaves out keeps its default";
    EXPECT_EQ(pickUp.m_priority, 3);
    EXPECT_EQ(pickUp.m_customInteractionMessage, "take it");
    EXPECT_EQ(component->m_interactions[1].m_type, QICT_EnterVehicleCoDriver);
    EXPECT_EQ(component->m_interactions[1].m_interactionContext, QICC_Ledge);
    EXPECT_FALSE(component->m_interactions[1].m_enabled);
    // The first entry alone makes this true; the second one is disabled and does not allow AI
    // agents.
    EXPECT_TRUE(component->HasAnyAIInteraction());

    UQInteractionComponent* other = NewObject<UQInteractionComponent>();
    FLogCapture log;
    // The return value is left open. The loop below accepts an empty array too; what it rules out
    // is an entry left behind with an invalid type.
    property->ImportText("((m_type=QICT_Teleport))", property->ContainerPtrToValuePtr(static_cast<UObject*>(other)));
    for (const FQS_PossibleInteraction& entry : other->m_interactions) EXPECT_TRUE(IsValidInteractionType(entry.m_type));
}

// ---------------------------------------------------------------------------------------------
// setters

TEST(QInteractionComponentTest, IndexSettersIgnoreIndicesOutsideTheArray)
{
    UQInteractionComponent* component = MakeOfferingComponent({MakeOfferedEntry(QICT_PickUp), MakeOfferedEntry(QICT_Salvage)});
    // Two entries make 0 and 1 the valid indices, so these are the one just below the range, the
    // first one past its end and one far outside.
    for (int32 index : {-1, 2, 100})
    {
        component->SetInteractionHoldTime(index, 3.0f);
        component->SetInteractionMessage(index, "nope");
        EXPECT_EQ(component->GetPossibleInteraction(index), nullptr) << index;
    }
    // The calls above must not have been clamped to a neighbouring entry: both entries still have
    // their default hold time and an empty message.
    for (const FQS_PossibleInteraction& entry : component->m_interactions)
    {
        EXPECT_EQ(entry.m_customInteractionHoldTime, 0.0f);
        EXPECT_TRUE(entry.m_customInteractionMessage.IsEmpty());
    }
    component->SetInteractionHoldTime(1, 2.5f);
    component->SetInteractionMessage(1, "salvage it");
    EXPECT_EQ(component->GetPossibleInteraction(1)->m_customInteractionHoldTime, 2.5f);
    EXPECT_EQ(component->GetPossibleInteraction(1)->m_customInteractionMessage, "salvage it");
    EXPECT_EQ(component->GetPossibleInteraction(0)->m_customInteractionHoldTime, 0.0f);
    component->SetObjectName("crate");
    EXPECT_EQ(component->GetObjectName(), "crate");
    // A component that was never given a name answers with this fallback, not with an empty
    // string.
    EXPECT_EQ(NewObject<UQInteractionComponent>()->GetObjectName(), "Unnamed");
}

TEST(QInteractionComponentTest, TypeSettersChangeTheFirstEntryOfTheTypeOnly)
{
    // The type occurs at indices 1 and 2, behind an entry of another type, so "first of the type"
    // differs both from "first in the array" and from "all of the type".
    UQInteractionComponent* component = MakeOfferingComponent({MakeOfferedEntry(QICT_PickUp), MakeOfferedEntry(QICT_OpenDoor), MakeOfferedEntry(QICT_OpenDoor)});
    EXPECT_EQ(component->FindInteractionIndexByType(QICT_OpenDoor), 1);
    EXPECT_EQ(component->FindInteractionIndexByType(QICT_Swap), -1);

    component->SetInteractionEnabled(QICT_OpenDoor, false);
    component->SetInteractionMessageByType(QICT_OpenDoor, "push");
    EXPECT_FALSE(component->m_interactions[1].m_enabled);
    EXPECT_EQ(component->m_interactions[1].m_customInteractionMessage, "push");
    EXPECT_TRUE(component->m_interactions[2].m_enabled);
    EXPECT_TRUE(component->m_interactions[2].m_customInteractionMessage.IsEmpty());
    EXPECT_TRUE(component->m_interactions[0].m_enabled);

    // a type no entry has changes nothing
    component->SetInteractionEnabled(QICT_Swap, false);
    component->SetInteractionMessageByType(QICT_Swap, "swap");
    for (const FQS_PossibleInteraction& entry : component->m_interactions)
    {
        EXPECT_NE(entry.m_customInteractionMessage, "swap");
        // The open-door entries are left out of this check because the first of them was disabled
        // on purpose above.
        if (entry.m_type != QICT_OpenDoor)
        {
            EXPECT_TRUE(entry.m_enabled);
        }
    }
    EXPECT_FALSE(component->HasAnyAIInteraction());
}

// ---------------------------------------------------------------------------------------------
// the interface

TEST(QInterfaceInteractTest, ObjectsThatDoNotImplementItAreSkipped)
{
    // A component serves as a live object without the interface. Together with null it covers both
    // ways in which an Execute_ call can find no implementation.
    UQInteractionComponent* notInteractable = NewObject<UQInteractionComponent>();
    EXPECT_FALSE(UQInterface_Interact::Implements(notInteractable));
    EXPECT_FALSE(UQInterface_Interact::Implements(nullptr));
    // Without an implementation there is no rule that could ask for a skip, so the answer is
    // false.
    EXPECT_FALSE(UQInterface_Interact::Execute_ShouldSkipInteraction(notInteractable, QICT_OpenDoor, nullptr));
    EXPECT_EQ(UQInterface_Interact::Execute_GetInteractionNameProperty(nullptr), NAME_None);
    // This call and the three after it return nothing to compare; the check is that they come back
    // without touching the object.
    UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(notInteractable, QICT_OpenDoor, nullptr, nullptr, nullptr);
    UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(nullptr, QICT_OpenDoor, nullptr, nullptr, nullptr);
    UQInterface_Interact::Execute_SetIsInteractionEnabled(nullptr, false);
    UQInterface_Interact::Execute_UpdateForPlayer(notInteractable, nullptr);

    AQTestOfferingActor* interactable = NewObject<AQTestOfferingActor>();
    interactable->m_skippedType = QICT_PickUp;
    EXPECT_TRUE(UQInterface_Interact::Implements(interactable));
    EXPECT_TRUE(UQInterface_Interact::Execute_ShouldSkipInteraction(interactable, QICT_PickUp, nullptr));
    EXPECT_FALSE(UQInterface_Interact::Execute_ShouldSkipInteraction(interactable, QICT_OpenDoor, nullptr));
    UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(interactable, QICT_OpenDoor, interactable, nullptr, nullptr);
    // what the class does not implement runs the native body: nothing
    UQInterface_Interact::Execute_ReceiveInteractionStartedByPlayer(interactable, QICT_OpenDoor, nullptr);
    EXPECT_EQ(UQInterface_Interact::Execute_GetInteractionNameProperty(interactable), NAME_None);
    // Exactly one record is expected: the triggered call made on this actor. The started event
    // went to the native body and adds nothing.
    ASSERT_EQ(interactable->m_triggered.Num(), 1);
    EXPECT_EQ(interactable->m_triggered[0], QICT_OpenDoor);
}

// ---------------------------------------------------------------------------------------------
// in a server world: the override registry and the AI world

class QInteractionComponentWorldTest : public FGameFrameworkNetTest
{
protected:
    // The game mode is set here but the server is not started, so a test can still replace the
    // class before it starts one.
    void SetUp() override
    {
        FGameFrameworkNetTest::SetUp();
        m_gameModeClass = AQTestGameInfoWithAI::StaticClass();
    }
    void Start()
    {
        // No clients join, which makes this a dedicated server without any local player. The test
        // that passes no pawn depends on that.
        StartServer(0);
        m_aiWorld = AQAIWorld::GetInstance(ServerWorld());
        ASSERT_NE(m_aiWorld, nullptr);
    }
    template <typename T>
    T* Spawn(const FVector& location = FVector::ZeroVector)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        return ServerWorld()->SpawnActor<T>(T::StaticClass(), location, FRotator::ZeroRotator, params);
    }
    // A registered component of a fresh interactable, with these entries.
    UQInteractionComponent* Interactable(std::initializer_list<FQS_PossibleInteraction> entries)
    {
        // The component registers during the spawn with the class's own entry, which is closed to
        // AI agents. The entries are swapped afterwards, and the override registry works with
        // these.
        AQTestOfferingActor* actor = Spawn<AQTestOfferingActor>();
        actor->m_interaction->m_interactions.Empty();
        for (const FQS_PossibleInteraction& entry : entries) actor->m_interaction->m_interactions.Add(entry);
        return actor->m_interaction;
    }
    // Copies the pawn's list in its stored order. A member whose object is gone would appear as
    // null rather than vanish, so comparing lists also catches leftovers. A missing list and an
    // empty one both come back empty; HasList tells them apart.
    static TArray<UQInteractionComponent*> ListOf(AQPawn* pawn)
    {
        TArray<UQInteractionComponent*> list;
        if (const UQInteractionComponent::FOverrideList* found = UQInteractionComponent::GetPossibleOverrides().Find(TWeakObjectPtr<AQPawn>(pawn)))
        {
            for (const TWeakObjectPtr<UQInteractionComponent>& member : *found) list.Add(member.Get());
        }
        return list;
    }
    static bool HasList(AQPawn* pawn) { return UQInteractionComponent::GetPossibleOverrides().Find(TWeakObjectPtr<AQPawn>(pawn)) != nullptr; }
    // Not a pure read: the query also drops entries whose primitive is gone. Only the count leaves
    // this function, so no pointer into the AI world's entries outlives a later change to them.
    int32 CountQuery(const FBox& box)
    {
        TArray<FQS_AIInteractionCollisionData*> found;
        m_aiWorld->GetCollidingInteractionObjects(box, found);
        return found.Num();
    }
    // Set by Start(), so it stays null in a test that starts the server itself.
    AQAIWorld* m_aiWorld = nullptr;
};

TEST_F(QInteractionComponentWorldTest, OverrideListsKeepTheBestComponentFirstAndFollowItsEntries)
{
    Start();
    AQPawn* pawn = Spawn<AQPawn>();
    FQS_PossibleInteraction playersOnly = MakeOfferedEntry(QICT_PickUp, 0);
    // Closed to players, the entry does not count towards the override priority, although it has
    // the best number, 0.
    playersOnly.m_allowPlayers = false;
    UQInteractionComponent* worse = Interactable({MakeOfferedEntry(QICT_PickUp, 5)});
    UQInteractionComponent* none = Interactable({playersOnly});  // no entry that counts: 255
    UQInteractionComponent* best = Interactable({MakeOfferedEntry(QICT_PickUp, 1)});
    EXPECT_EQ(UQInteractionComponent::GetOverrideInteractionComponent(pawn), nullptr);

    // The components are added from worst to best, with priorities 255, 5 and 1. The expected list
    // is the exact reverse, so it can only come from sorting, not from the order of the calls.
    none->SetPossibleOverride(pawn, QICT_PickUp, true);
    worse->SetPossibleOverride(pawn, QICT_PickUp, true);
    best->SetPossibleOverride(pawn, QICT_PickUp, true);
    best->SetPossibleOverride(pawn, QICT_PickUp, true);  // once in the list
    EXPECT_EQ(ListOf(pawn), (TArray<UQInteractionComponent*>{best, worse, none}));
    EXPECT_EQ(none->GetOverridePriority(), UQInteractionComponent::NoOverridePriority);
    EXPECT_EQ(UQInteractionComponent::GetOverrideInteractionComponent(pawn), best);

    // a disabled entry no longer counts: the list re-sorts at once
    best->SetInteractionEnabled(QICT_PickUp, false);
    // With its only entry disabled, best falls from 1 to 255 and worse leads with 5. Now best and
    // none are equal at 255, and best stays ahead because it stood ahead before.
    EXPECT_EQ(UQInteractionComponent::GetOverrideInteractionComponent(pawn), worse);
    EXPECT_EQ(ListOf(pawn), (TArray<UQInteractionComponent*>{worse, best, none})) << "equals keep their order";
    best->SetInteractionEnabled(QICT_PickUp, true);
    EXPECT_EQ(UQInteractionComponent::GetOverrideInteractionComponent(pawn), best);

    // a type the component has not: nothing for it, and the list stays as it was
    worse->SetPossibleOverride(pawn, QICT_Swap, true);
    EXPECT_EQ(ListOf(pawn).Num(), 3);

    // another pawn has a list of its own
    AQPawn* otherPawn = Spawn<AQPawn>();
    // One component may stand in the lists of several pawns at once.
    worse->SetPossibleOverride(otherPawn, QICT_PickUp, true);
    EXPECT_EQ(UQInteractionComponent::GetOverrideInteractionComponent(otherPawn), worse);

    // Clearing takes a component out of the given pawn's list only; the other pawn's list still
    // answers with worse further down.
    for (UQInteractionComponent* component : {best, worse, none}) component->SetPossibleOverride(pawn, QICT_PickUp, false);
    EXPECT_FALSE(HasList(pawn)) << "an emptied list leaves the registry";
    EXPECT_FALSE(best->m_interactions[0].m_possibleOverride);
    EXPECT_EQ(UQInteractionComponent::GetOverrideInteractionComponent(otherPawn), worse);

    // clearing for a pawn without a list does nothing
    best->SetPossibleOverride(pawn, QICT_PickUp, false);
    EXPECT_FALSE(HasList(pawn));
}

TEST_F(QInteractionComponentWorldTest, TwoEntriesOfOneTypeAnOverrideSetsTheFirstAndClearsBoth)
{
    Start();
    AQPawn* pawn = Spawn<AQPawn>();
    // The second open-door entry has the better priority, 2 against 4, so the test can tell which
    // of the two the component is judged by.
    UQInteractionComponent* component = Interactable({MakeOfferedEntry(QICT_OpenDoor, 4), MakeOfferedEntry(QICT_OpenDoor, 2), MakeOfferedEntry(QICT_PickUp, 7)});
    component->SetPossibleOverride(pawn, QICT_OpenDoor, true);
    EXPECT_TRUE(component->m_interactions[0].m_possibleOverride);
    EXPECT_FALSE(component->m_interactions[1].m_possibleOverride);
    // Only flagged entries count: the result is 4 from the first entry, although the unflagged
    // second one would give 2.
    EXPECT_EQ(component->GetOverridePriority(), 4);
    component->m_interactions[1].m_possibleOverride = true;  // as if content had set both

    component->SetPossibleOverride(pawn, QICT_PickUp, true);
    // Clearing goes through all entries of the type, unlike setting. The pick-up entry is still
    // flagged, so the component keeps its place in the list and its priority becomes 7.
    component->SetPossibleOverride(pawn, QICT_OpenDoor, false);
    EXPECT_FALSE(component->m_interactions[0].m_possibleOverride);
    EXPECT_FALSE(component->m_interactions[1].m_possibleOverride);
    EXPECT_EQ(ListOf(pawn), (TArray<UQInteractionComponent*>{component})) << "its pick-up entry still stands";
    EXPECT_EQ(component->GetOverridePriority(), 7);

    // This clears the last flagged entry, so the component leaves the list, and the list, now
    // empty, leaves the registry.
    component->SetPossibleOverride(pawn, QICT_PickUp, false);
    EXPECT_FALSE(HasList(pawn));
}

TEST_F(QInteractionComponentWorldTest, WithoutAPawnOnADedicatedServerNothingHappens)
{
    Start();
    UQInteractionComponent* component = Interactable({MakeOfferedEntry(QICT_PickUp)});
    // There is no local player on this server to stand in for the missing pawn, so the call must
    // end before it flags the entry or creates a list under a null key.
    component->SetPossibleOverride(nullptr, QICT_PickUp, true);
    EXPECT_FALSE(component->m_interactions[0].m_possibleOverride);
    EXPECT_EQ(UQInteractionComponent::GetPossibleOverrides().Num(), 0);
    EXPECT_EQ(UQInteractionComponent::GetOverrideInteractionComponent(nullptr), nullptr);
}

TEST_F(QInteractionComponentWorldTest, ComponentsAndPawnsThatGoAwayLeaveNothingInTheRegistry)
{
    Start();
    AQPawn* pawn = Spawn<AQPawn>();
    UQInteractionComponent* going = Interactable({MakeOfferedEntry(QICT_PickUp, 1)});
    UQInteractionComponent* staying = Interactable({MakeOfferedEntry(QICT_PickUp, 2)});
    going->SetPossibleOverride(pawn, QICT_PickUp, true);
    staying->SetPossibleOverride(pawn, QICT_PickUp, true);

    // Destroying the owner takes its component out at once; the checks follow without a tick or a
    // garbage collection in between.
    going->GetOwner()->Destroy();
    EXPECT_EQ(ListOf(pawn), (TArray<UQInteractionComponent*>{staying}));
    EXPECT_EQ(UQInteractionComponent::GetOverrideInteractionComponent(pawn), staying);

    // Unregistering empties the list but keeps it, whereas clearing the last override removes it.
    // Code that reads the registry must therefore cope with a list that has no members.
    staying->UnregisterComponent();
    EXPECT_TRUE(HasList(pawn)) << "a list emptied by unregistration stays";
    EXPECT_EQ(ListOf(pawn).Num(), 0);
    EXPECT_EQ(UQInteractionComponent::GetOverrideInteractionComponent(pawn), nullptr);

    // the pawn goes: its list goes with it, and nothing of it reaches a pawn spawned after
    staying->RegisterComponent();
    // The override is set again so that the pawn has a filled list at the moment it goes away.
    staying->SetPossibleOverride(pawn, QICT_PickUp, true);
    pawn->Destroy();
    Tick();
    // The tick and the collection let the destroyed pawn really disappear, so the registry is
    // checked when its weak key can no longer resolve.
    CollectGarbage();
    EXPECT_EQ(UQInteractionComponent::GetPossibleOverrides().Num(), 0);
    AQPawn* next = Spawn<AQPawn>();
    EXPECT_EQ(UQInteractionComponent::GetOverrideInteractionComponent(next), nullptr);
    // Sorting for no pawn must not create a list as a side effect of looking one up.
    UQInteractionComponent::SortPossibleOverrides(nullptr);
    EXPECT_EQ(UQInteractionComponent::GetPossibleOverrides().Num(), 0);
}

TEST_F(QInteractionComponentWorldTest, AComponentOpenToAIAgentsRegistersEachBlockingPrimitiveOfItsOwner)
{
    Start();
    // The actor stands away from the origin, so boxes stored relative to the actor instead of in
    // world space would fail the checks below.
    AQTestAIOfferingActor* actor = Spawn<AQTestAIOfferingActor>(FVector(1000.0f, 0.0f, 0.0f));
    EXPECT_TRUE(actor->m_interaction->IsRegisteredWithAIWorld());
    const TArray<FQS_AIInteractionCollisionData>& entries = m_aiWorld->GetInteractionCollisionEntries();
    ASSERT_EQ(entries.Num(), 2) << "the root and the box on it; the box that does not block is left out";
    EXPECT_EQ(entries[0].m_collisionComponent.Get(), actor->m_box);
    EXPECT_EQ(entries[1].m_collisionComponent.Get(), actor->m_side);
    for (const FQS_AIInteractionCollisionData& entry : entries)
    {
        EXPECT_EQ(entry.m_interactionComponent.Get(), actor->m_interaction);
        EXPECT_EQ(entry.m_interactionCollisionType, QEAICT_BothValidComp);
    }
    // Ids grow in the order in which the entries were added.
    EXPECT_LT(entries[0].m_id, entries[1].m_id);
    // The actor at x 1000 plus the offset of 100 puts the centre at 1100; the half-size of 50
    // gives 1050 to 1150.
    EXPECT_TRUE(entries[1].m_collisionBox.Min.Equals(FVector(1050.0f, -50.0f, -50.0f), 0.1f)) << *entries[1].m_collisionBox.Min.ToString();
    EXPECT_TRUE(entries[1].m_collisionBox.Max.Equals(FVector(1150.0f, 50.0f, 50.0f), 0.1f)) << *entries[1].m_collisionBox.Max.ToString();

    struct FCase
    {
        FBox box;
        int32 found;
    };
    // The root covers x 950 to 1050 and the side box 1050 to 1150. The first query spans both, the
    // second lies inside the side box alone, the third meets only its corner, the fourth starts
    // one unit past it, and the last is far from both.
    const FCase cases[] = {
        {FBox(FVector(900.0f, -10.0f, -10.0f), FVector(1200.0f, 10.0f, 10.0f)), 2},
        {FBox(FVector(1120.0f, -10.0f, -10.0f), FVector(1130.0f, 10.0f, 10.0f)), 1},
        {FBox(FVector(1150.0f, 50.0f, 50.0f), FVector(1160.0f, 60.0f, 60.0f)), 1},  // touching counts
        {FBox(FVector(1151.0f, 0.0f, 0.0f), FVector(1160.0f, 10.0f, 10.0f)), 0},
        {FBox(FVector(-100.0f, -100.0f, -100.0f), FVector(100.0f, 100.0f, 100.0f)), 0},
    };
    for (const FCase& c : cases) EXPECT_EQ(CountQuery(c.box), c.found) << *c.box.Min.ToString();

    // the same list again, appended to what the caller holds
    TArray<FQS_AIInteractionCollisionData*> found;
    m_aiWorld->GetCollidingInteractionObjects(cases[0].box, found);
    m_aiWorld->GetCollidingInteractionObjects(cases[1].box, found);
    // Two from the first query plus one from the second. The side box is in there twice, because
    // the query neither clears the caller's array nor looks for duplicates in it.
    EXPECT_EQ(found.Num(), 3);
}

TEST_F(QInteractionComponentWorldTest, AComponentWhoseEntriesDoNotAllowAIsNeverTouchesTheAIWorld)
{
    Start();
    AQTestOfferingActor* actor = Spawn<AQTestOfferingActor>();
    EXPECT_FALSE(actor->m_interaction->HasAnyAIInteraction());
    EXPECT_FALSE(actor->m_interaction->IsRegisteredWithAIWorld());
    EXPECT_EQ(m_aiWorld->GetInteractionCollisionEntries().Num(), 0);
    AQTestAIOfferingActor* other = Spawn<AQTestAIOfferingActor>();
    // The count is taken before the actor goes, so the comparison depends only on what its removal
    // does.
    const int32 otherEntries = m_aiWorld->GetInteractionCollisionEntries().Num();
    actor->Destroy();
    EXPECT_EQ(m_aiWorld->GetInteractionCollisionEntries().Num(), otherEntries) << "its going takes nothing of another's";
    EXPECT_TRUE(other->m_interaction->IsRegisteredWithAIWorld());
}

TEST_F(QInteractionComponentWorldTest, EntriesGoWithTheComponentAndDeadOnesAreDroppedByTheQuery)
{
    Start();
    AQTestAIOfferingActor* first = Spawn<AQTestAIOfferingActor>();
    AQTestAIOfferingActor* second = Spawn<AQTestAIOfferingActor>(FVector(0.0f, 500.0f, 0.0f));
    // Two blocking boxes for each of the two actors.
    ASSERT_EQ(m_aiWorld->GetInteractionCollisionEntries().Num(), 4);
    const FBox everywhere(FVector(-1000.0f), FVector(1000.0f));

    // entries of a component whose AI entries were switched off after it joined still leave with it
    first->m_interaction->m_interactions[0].m_allowAIs = false;
    first->Destroy();
    EXPECT_EQ(m_aiWorld->GetInteractionCollisionEntries().Num(), 2);
    for (const FQS_AIInteractionCollisionData& entry : m_aiWorld->GetInteractionCollisionEntries())
        EXPECT_EQ(entry.m_interactionComponent.Get(), second->m_interaction);

    // a primitive that goes on its own leaves a dead entry, which the next query drops
    static_cast<UActorComponent*>(second->m_side)->DestroyComponent();
    // Only the second actor's root is left to find. The repeated query shows that the result is
    // stable once the dead entry is gone.
    EXPECT_EQ(CountQuery(everywhere), 1);
    EXPECT_EQ(CountQuery(everywhere), 1);
    EXPECT_EQ(m_aiWorld->GetInteractionCollisionEntries().Num(), 1);

    // a re-registered component joins again, once
    second->m_interaction->UnregisterComponent();
    EXPECT_FALSE(second->m_interaction->IsRegisteredWithAIWorld());
    EXPECT_EQ(m_aiWorld->GetInteractionCollisionEntries().Num(), 0);
    // The side box no longer exists, so joining again yields a single entry, for the root.
    second->m_interaction->RegisterComponent();
    EXPECT_EQ(m_aiWorld->GetInteractionCollisionEntries().Num(), 1);

    FLogCapture log;
    // With neither a component nor a primitive no collision type fits: the call reports -1, logs
    // once and adds nothing.
    EXPECT_EQ(m_aiWorld->AddInteractionCollisionEntry(everywhere, nullptr, nullptr), -1);
    EXPECT_EQ(log.Count("Failed finding a valid collision type in AQAIWorld::AddInteractionCollisionEntry()"), 1);
    m_aiWorld->AddInteractionComponent(static_cast<UQInteractionComponent*>(nullptr));
    m_aiWorld->RemoveInteractionComponent(static_cast<UQInteractionComponent*>(nullptr));
    m_aiWorld->RemoveInteractionCollisionComponent(nullptr);
    EXPECT_EQ(m_aiWorld->GetInteractionCollisionEntries().Num(), 1);
}

TEST_F(QInteractionComponentWorldTest, WithoutAPawnOnAPlayersMachineTheLocalPlayersPawnIsMeant)
{
    // Replaces the class chosen in SetUp, so it has to come before StartServer. This game mode
    // gives the joining player a pawn of the game.
    m_gameModeClass = AQTestOverrideGameInfo::StaticClass();
    StartServer(1);
    // The client needs some frames to join and receive its pawn; the pawn is checked before
    // anything relies on it.
    TickFrames(10);
    AQPawn* localPawn = Cast<AQPawn>(ClientController(0)->GetPawn());
    ASSERT_NE(localPawn, nullptr);
    FActorSpawnParameters params;
    params.bNoFail = true;
    // Spawned in the client's world, because that is where a local player exists for the missing
    // pawn to stand for.
    AQTestOfferingActor* actor =
        ClientWorld(0)->SpawnActor<AQTestOfferingActor>(AQTestOfferingActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    actor->m_interaction->SetPossibleOverride(nullptr, QICT_OpenDoor, true);
    EXPECT_TRUE(actor->m_interaction->m_interactions[0].m_possibleOverride);
    // The lookup names the pawn explicitly, which shows whose list the call without a pawn has
    // filled.
    EXPECT_EQ(UQInteractionComponent::GetOverrideInteractionComponent(localPawn), actor->m_interaction);
    actor->m_interaction->SetPossibleOverride(nullptr, QICT_OpenDoor, false);
    // Clearing without a pawn finds the same list again and removes it. The registry is shared by
    // the whole process, so the count covers the server's world as well as the client's.
    EXPECT_EQ(UQInteractionComponent::GetPossibleOverrides().Num(), 0);
}
