// The action queue of the player controller: an action runs at once, waits as the one pending
// action retried every frame, or is dropped, by what the pawn and the active item actors answer.
#include "Components/QActionQueueComponent.h"
#include "Components/QInterface_QueuedAction.h"
#include "Inventory/QInventory.h"
#include "Pawn/QPawnPlayer.h"
#include "Weapons/Components/QWeaponComponent.h"
#include "Weapons/QWeapon.h"
#include "RKGame/TestSupport/ProgressionNetTest.h"

// A weapon whose throwing component answers the queue: while it throws it asks a reload to wait;
// it refuses actions whose first parameter is RefusedParam; it runs throws, and the weapon writes
// down what it ran. The weapon itself is the game's: it asks its registered components.
class UQQueueTestThrowComponent;

class AQQueueTestWeapon : public AQWeapon
{
    DECLARE_CLASS(AQQueueTestWeapon, AQWeapon)

public:
    using Super::Super;
    static constexpr int32 RefusedParam = 99;

    void StartReload(bool queued) override
    {
        AQWeapon::StartReload(queued);
        m_ran.Add(FString::Printf("reload:%d", queued ? 1 : 0));
    }

    bool m_throwing = false;
    bool m_refuseAll = false;
    UQActionQueueComponent* m_queueWhileRunning = nullptr;  // a throw queues a reload here
    UQQueueTestThrowComponent* m_thrower = nullptr;
    TArray<FString> m_ran;
};
IMPLEMENT_CLASS(AQQueueTestWeapon, "/Script/RKGameTests", CLASS_None)

class UQQueueTestThrowComponent : public UQWeaponComponent
{
    DECLARE_CLASS(UQQueueTestThrowComponent, UQWeaponComponent)

public:
    using Super::Super;
    AQQueueTestWeapon* Weapon() const { return Cast<AQQueueTestWeapon>(GetOwningWeapon()); }
    int32 EvaluateQueuedAction(const FQQueuedAction& action) override
    {
        const AQQueueTestWeapon* weapon = Weapon();
        if (weapon->m_refuseAll || action.m_param1 == AQQueueTestWeapon::RefusedParam) return QQAR_Discard;
        return weapon->m_throwing && action.m_type == QQA_Reload ? QQAR_Wait : QQAR_Execute;
    }
    bool CanExecuteQueuedAction(EQQueuedActionType type) const override { return type == QQA_Throw; }
    int32 ExecuteQueuedAction(const FQQueuedAction& action) override
    {
        AQQueueTestWeapon* weapon = Weapon();
        weapon->m_ran.Add(FString::Printf("%d:%d", static_cast<int32>(action.m_type), action.m_param1));
        if (weapon->m_queueWhileRunning && action.m_type == QQA_Throw)
        {
            weapon->m_throwing = true;
            FQQueuedAction reload = action;
            reload.m_type = QQA_Reload;
            reload.m_target = weapon;
            weapon->m_queueWhileRunning->QueueAction(reload);
        }
        return 1;
    }
};
IMPLEMENT_CLASS(UQQueueTestThrowComponent, "/Script/RKGameTests", CLASS_None)

// A melee weapon component that writes down its attacks.
class UQQueueTestMeleeComponent : public UActorComponent, public IQInterface_QueuedAction
{
    DECLARE_CLASS(UQQueueTestMeleeComponent, UActorComponent)

public:
    using Super::Super;
    bool CanExecuteQueuedAction(EQQueuedActionType type) const override { return type == QQA_Melee; }
    int32 ExecuteQueuedAction(const FQQueuedAction& action) override
    {
        ++*m_attacks;
        return 1;
    }
    int32* m_attacks = nullptr;
};
IMPLEMENT_CLASS(UQQueueTestMeleeComponent, "/Script/RKGameTests", CLASS_None)

class QActionQueueComponentTest : public FProgressionNetTest
{
protected:
    void StartWithWeapon()
    {
        StartServer(1);
        FActorSpawnParameters params;
        params.bNoFail = true;
        m_weapon = ServerWorld()->SpawnActor<AQQueueTestWeapon>(AQQueueTestWeapon::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        m_weapon->m_thrower = NewObject<UQQueueTestThrowComponent>(m_weapon, UQQueueTestThrowComponent::StaticClass(), FName("Thrower"));
        m_weapon->m_thrower->RegisterComponent();
        ASSERT_EQ(m_weapon->GetWeaponComponents().Num(), 1);
        AQPawnPlayer* pawn = ServerPlayer(0)->GetQPawnPlayer();
        ASSERT_NE(pawn, nullptr);
        if (!pawn->GetInventory()) pawn->SpawnInventory();
        ASSERT_TRUE(pawn->GetInventory()->SetActiveItemActor(QIST_MainHand, m_weapon));
        m_queue = ServerPlayer(0)->m_actionQueueComponent;
        ASSERT_NE(m_queue, nullptr);
        EXPECT_EQ(m_queue->m_owningPlayer, ServerPlayer(0));
    }
    FQQueuedAction Action(EQQueuedActionType type, int32 param1 = 0, UObject* target = nullptr) const
    {
        FQQueuedAction action;
        action.m_type = type;
        action.m_param1 = param1;
        UObject* defaultTarget = type == QQA_Throw ? static_cast<UObject*>(m_weapon->m_thrower) : m_weapon;
        action.m_target = target ? target : defaultTarget;
        return action;
    }

    AQQueueTestWeapon* m_weapon = nullptr;
    UQActionQueueComponent* m_queue = nullptr;
};

TEST_F(QActionQueueComponentTest, AReloadQueuedDuringAThrowRunsInTheFirstFreeTick)
{
    StartWithWeapon();
    m_weapon->m_throwing = true;
    m_queue->QueueAction(Action(QQA_Reload, 1));
    EXPECT_TRUE(m_queue->HasPendingAction());
    TickFrames(3);
    EXPECT_TRUE(m_weapon->m_ran.IsEmpty());  // retried every frame, still waiting

    m_weapon->m_throwing = false;
    Tick();
    EXPECT_EQ(m_weapon->m_ran, TArray<FString>{"reload:1"});
    EXPECT_FALSE(m_queue->HasPendingAction());
    TickFrames(3);
    EXPECT_EQ(m_weapon->m_ran.Num(), 1);
}

TEST_F(QActionQueueComponentTest, TheQueueHoldsOneActionAndKeepsItAgainstARefusedOne)
{
    StartWithWeapon();
    m_weapon->m_throwing = true;
    m_queue->QueueAction(Action(QQA_Reload, 1));
    m_queue->QueueAction(Action(QQA_Reload, 2));  // replaces the first
    EXPECT_EQ(m_queue->GetPendingAction().m_param1, 2);
    m_queue->QueueAction(Action(QQA_Throw, AQQueueTestWeapon::RefusedParam));  // dropped; the pending one stays
    EXPECT_EQ(m_queue->GetPendingAction().m_param1, 2);
    EXPECT_TRUE(m_weapon->m_ran.IsEmpty());

    // one that may run at once runs, and the pending one is gone
    m_queue->QueueAction(Action(QQA_Throw, 3));
    EXPECT_EQ(m_weapon->m_ran, TArray<FString>{"3:3"});
    EXPECT_FALSE(m_queue->HasPendingAction());
    m_weapon->m_throwing = false;
    TickFrames(2);
    EXPECT_EQ(m_weapon->m_ran.Num(), 1);
}

TEST_F(QActionQueueComponentTest, APendingActionRefusedInATickIsRemovedUnrun)
{
    StartWithWeapon();
    m_weapon->m_throwing = true;
    m_queue->QueueAction(Action(QQA_Reload, 4));
    ASSERT_TRUE(m_queue->HasPendingAction());
    m_weapon->m_refuseAll = true;
    Tick();
    EXPECT_FALSE(m_queue->HasPendingAction());
    m_weapon->m_throwing = false;
    m_weapon->m_refuseAll = false;
    TickFrames(2);
    EXPECT_TRUE(m_weapon->m_ran.IsEmpty());
}

TEST_F(QActionQueueComponentTest, AnActionWhoseTargetIsGoneOrOfAnotherKindRunsAsNothing)
{
    StartWithWeapon();
    int32 attacks = 0;
    UQQueueTestMeleeComponent* melee = NewObject<UQQueueTestMeleeComponent>(m_weapon);
    melee->m_attacks = &attacks;
    melee->RegisterComponent();
    EXPECT_EQ(m_queue->ExecuteAction(Action(QQA_Melee, 0, melee)), 1);
    EXPECT_EQ(attacks, 1);

    // a melee action aimed at the weapon actor (not a melee component) does nothing
    EXPECT_EQ(m_queue->ExecuteAction(Action(QQA_Melee, 0, m_weapon)), 0);
    // nor at a plain actor
    EXPECT_EQ(m_queue->ExecuteAction(Action(QQA_Reload, 0, ServerPlayer(0))), 0);

    // pending while the weapon throws; the component is destroyed meanwhile
    m_weapon->m_throwing = true;
    FQQueuedAction pending = Action(QQA_Reload, 7, melee);  // the weapon asks it to wait
    m_queue->QueueAction(pending);
    ASSERT_TRUE(m_queue->HasPendingAction());
    melee->DestroyComponent();
    CollectGarbage(RF_NoFlags);
    m_weapon->m_throwing = false;
    Tick();
    EXPECT_FALSE(m_queue->HasPendingAction());
    EXPECT_EQ(attacks, 1);
    EXPECT_TRUE(m_weapon->m_ran.IsEmpty());
}

TEST_F(QActionQueueComponentTest, AnActionQueuedByOneThatRunsAtOnceStaysPending)
{
    StartWithWeapon();
    m_weapon->m_queueWhileRunning = m_queue;
    m_queue->QueueAction(Action(QQA_Throw, 6));  // runs, starts throwing and asks for a reload
    EXPECT_EQ(m_weapon->m_ran, TArray<FString>{"3:6"});
    ASSERT_TRUE(m_queue->HasPendingAction());
    EXPECT_EQ(m_queue->GetPendingAction().m_type, QQA_Reload);
    m_weapon->m_queueWhileRunning = nullptr;
    m_weapon->m_throwing = false;
    m_queue->QueueAction(m_queue->GetPendingAction());  // the pending one itself, passed in again
    EXPECT_EQ(m_weapon->m_ran, (TArray<FString>{"3:6", "reload:1"}));
    EXPECT_FALSE(m_queue->HasPendingAction());
}

TEST_F(QActionQueueComponentTest, WithoutAPawnNothingObjects)
{
    StartWithWeapon();
    ServerPlayer(0)->UnPossess();
    m_weapon->m_throwing = true;
    m_queue->QueueAction(Action(QQA_Reload, 8));
    EXPECT_EQ(m_weapon->m_ran, TArray<FString>{"reload:1"});
    EXPECT_FALSE(m_queue->HasPendingAction());
}
