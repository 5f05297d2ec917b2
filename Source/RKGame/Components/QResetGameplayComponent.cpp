/*
 * Turns a report of use into a later reset broadcast. The report climbs the attachment tree by
 * recursion, and a topmost component with the distance strategy turns on its tick and the forced
 * timer. The tick gathers time for a periodic distance check, which starts or cancels the empty
 * timer; both timers end in PerformReset, which walks back down the child lists. m_needsReset
 * gates the climb: while it is set, further reports do nothing, so each path that stops the
 * waiting must clear it along with the timers.
 */
#include "Components/QResetGameplayComponent.h"

#include "Debug/DrawDebugHelpers.h"
#include "Engine/World.h"
#include "Net/NetTestHooks.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "Core/Stats/Stats.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQResetGameplayComponent, "/Script/RKGame", CLASS_None)
IMPLEMENT_ENUM(EQResetStrategy, "/Script/RKGame", QRST_PlayerDistanceAndTimeout, QRST_Scripted, QRST_MAX)
DEFINE_LOG_CATEGORY(LogQResetGameplay);

DECLARE_CYCLE_STAT("ResetGameplay Tick", QSTAT_ResetGameplayTick, STATGROUP_QGameplay);

bool UQResetGameplayComponent::s_debugResetGameplay = false;

namespace
{
// The constructor of the static object below registers the hook during static initialisation, so a
// debug switch turned on by one test does not carry into later ones.
struct FRegisterResetGameplayReset
{
    FRegisterResetGameplayReset()
    {
        UE::Net::AddResetForTestsHook([] { UQResetGameplayComponent::s_debugResetGameplay = false; });
    }
} s_registerResetGameplayReset;

// A null actor or one without a root component yields the world origin, not an error.
FVector RootLocationOf(const AActor* actor)
{
    const USceneComponent* root = actor ? actor->GetRootComponent() : nullptr;
    return root ? root->GetComponentLocation() : FVector::ZeroVector;
}

UQResetGameplayComponent* FirstResetComponentOf(const AActor* actor)
{
    return actor ? actor->FindComponentByClass<UQResetGameplayComponent>() : nullptr;
}
}  // namespace

UQResetGameplayComponent::UQResetGameplayComponent(const FObjectInitializer& init) : Super(init)
{
    // Ticking must be allowed here, or Activate could not switch it on later.
    PrimaryComponentTick.bCanEverTick = true;
    // ticks only once activated
    PrimaryComponentTick.bStartWithTickEnabled = false;
    bAutoActivate = false;
}

void UQResetGameplayComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_emptyRadiusForReset", &UQResetGameplayComponent::m_emptyRadiusForReset, CPF_Edit | CPF_BlueprintReadWrite);
    c.Property("m_emptyDurationForReset", &UQResetGameplayComponent::m_emptyDurationForReset, CPF_Edit | CPF_BlueprintReadWrite);
    c.Property("m_forceResetTimeout", &UQResetGameplayComponent::m_forceResetTimeout, CPF_Edit | CPF_BlueprintReadWrite);
    c.Property("m_processDelay", &UQResetGameplayComponent::m_processDelay, CPF_Edit | CPF_BlueprintReadWrite);
    c.Property("m_resetStrategy", &UQResetGameplayComponent::m_resetStrategy, CPF_Edit | CPF_BlueprintReadOnly);
    c.Property("m_childComponents", &UQResetGameplayComponent::m_childComponents, CPF_Transient);
    c.Function("OnNeedsResetting", &UQResetGameplayComponent::OnNeedsResetting, FUNC_BlueprintCallable);
    c.Function("PerformReset", &UQResetGameplayComponent::PerformReset, FUNC_BlueprintCallable);
    c.Function("GetParentResetComponent", &UQResetGameplayComponent::GetParentResetComponent, FUNC_BlueprintCallable);
    c.Function("PushResetStrategyOntoRoot", &UQResetGameplayComponent::PushResetStrategyOntoRoot, FUNC_BlueprintCallable);
    c.Function("SetResetStrategy", &UQResetGameplayComponent::SetResetStrategy, FUNC_BlueprintCallable);
}

bool UQResetGameplayComponent::IsNetworkClient() const
{
    return GetNetMode() == NM_Client;
}

void UQResetGameplayComponent::DrawDebugText(const FString& text, float duration) const
{
    DrawDebugString(GetWorld(), RootLocationOf(GetOwner()), text, nullptr, FColor::White, duration);
}

/*
 * Tree
 */
UQResetGameplayComponent* UQResetGameplayComponent::GetParentResetComponent() const
{
    const AActor* owner = GetOwner();
    check(owner);
    // Starts above the owner and passes over actors without a reset component: if C hangs on B and
    // B on A, and B has none, C's parent is A's component.
    for (const AActor* actor = owner->GetAttachParentActor(); actor; actor = actor->GetAttachParentActor())
    {
        if (UQResetGameplayComponent* found = FirstResetComponentOf(actor)) return found;
    }
    return nullptr;
}

UQResetGameplayComponent* UQResetGameplayComponent::GetRootResetComponent(AActor* forActor)
{
    UQResetGameplayComponent* root = nullptr;
    for (const AActor* actor = forActor; actor; actor = actor->GetAttachParentActor())
    {
        // Overwritten at every find, so the last one kept is the highest; a gap in the chain does
        // not end the search.
        if (UQResetGameplayComponent* found = FirstResetComponentOf(actor)) root = found;
    }
    return root;
}

/*
 * Use and reset
 */
void UQResetGameplayComponent::OnNeedsResetting()
{
    if (IsNetworkClient()) return;
    if (s_debugResetGameplay) DrawDebugText(FString::Printf("%s: OnNeedsResetting", (GetOwner() ? *GetOwner()->GetName() : "None")), 2.0f);
    // A repeated report ends here, so it neither restarts the forced timer nor climbs past an
    // ancestor that is already waiting.
    if (m_needsReset) return;

    UQResetGameplayComponent* parent = GetParentResetComponent();
    m_parentComponent = parent;
    if (parent)
    {
        check(parent != this);
        // AddUnique because a child reset on its own clears its flag but stays in this list, and
        // its next report would add it twice.
        parent->m_childComponents.AddUnique(this);
        parent->OnNeedsResetting();
    }
    else if (m_resetStrategy == QRST_PlayerDistanceAndTimeout)
    {
        // Squared once so that the distance check needs no square root: the default 2048 gives
        // 4194304.
        m_emptyRadiusSquared = m_emptyRadiusForReset * m_emptyRadiusForReset;
        Activate();
        if (m_forceResetTimeout > 0.0f)
        {
            // One shot, counted from the first report; it fires even while players are still near.
            if (UWorld* world = GetWorld()) world->GetTimerManager().SetTimer(m_forceResetTimerHandle, this, &UQResetGameplayComponent::PerformReset, m_forceResetTimeout, false);
        }
    }
    // Also set for a scripted root, which starts no tick or timer and just waits for PerformReset
    // to be called.
    m_needsReset = true;
}

void UQResetGameplayComponent::PerformReset()
{
    UWorld* world = GetWorld();
    if (!world)
    {
        const AActor* owner = GetOwner();
        UE_LOG(LogQResetGameplay, Warning, "UQResetGameplayComponent::PerformReset() cannot be performed on actor '%s' because World is NULL.",
               GetOuter() && owner ? *owner->GetPathName(owner->GetOutermost()) : "n/a");
        return;
    }
    if (IsNetworkClient()) return;

    // Taken out first: a child's reset handler may report use again and must land in a fresh list.
    TArray<UQResetGameplayComponent*> children = std::move(m_childComponents);
    m_childComponents.Empty();
    for (UQResetGameplayComponent* child : children)
    {
        if (!child || child->HasBegunDestroy()) continue;
        // The recursion resets the grandchildren before the child, and all of them before this
        // component broadcasts.
        if (child->m_resetStrategy == m_resetStrategy) child->PerformReset();
        // A child of another strategy is registered nowhere from now on; left used it could never
        // report use again.
        else child->Release();
    }

    Deactivate();
    FTimerManager& timers = world->GetTimerManager();
    if (m_emptyTimerActive)
    {
        timers.ClearTimer(m_emptyTimerHandle);
        m_emptyTimerActive = false;
    }
    // Needed when the empty timer or a script caused this reset: the forced timer would otherwise
    // fire later and cut short the next use.
    timers.ClearTimer(m_forceResetTimerHandle);
    // Cleared before the broadcast, so a handler that reports use again arms the component afresh
    // instead of being ignored.
    m_needsReset = false;
    OnResetRequested.Broadcast();
}

// Leaves the parent's child list alone, because BeginDestroy calls this while looping over that
// list; callers empty the list or call LeaveParent themselves.
void UQResetGameplayComponent::Release()
{
    m_needsReset = false;
    m_parentComponent.Reset();
}

void UQResetGameplayComponent::LeaveParent()
{
    if (UQResetGameplayComponent* parent = m_parentComponent.Get()) parent->m_childComponents.Remove(this);
    m_parentComponent.Reset();
}

void UQResetGameplayComponent::SetResetStrategy(EQResetStrategy newStrategy)
{
    if (IsNetworkClient() || newStrategy == m_resetStrategy) return;
    m_resetStrategy = newStrategy;
    if (m_needsReset)
    {
        // Without this OnNeedsResetting would return at once and nothing would be armed under the
        // new strategy.
        m_needsReset = false;
        OnNeedsResetting();
    }
    if (newStrategy == QRST_Scripted)
    {
        // Re-arming as scripted does not stop a tick started under the distance strategy, so it is
        // stopped here.
        Deactivate();
        if (UWorld* world = GetWorld())
        {
            // A scripted component resets only when its script says so: a running empty-duration
            // timer must not do it behind the script's back.
            world->GetTimerManager().ClearTimer(m_forceResetTimerHandle);
            world->GetTimerManager().ClearTimer(m_emptyTimerHandle);
        }
        m_emptyTimerActive = false;
    }
}

void UQResetGameplayComponent::PushResetStrategyOntoRoot()
{
    UQResetGameplayComponent* root = GetRootResetComponent(GetOwner());
    if (!root || root == this) return;
    root->m_emptyDurationForReset = m_emptyDurationForReset;
    root->m_emptyRadiusForReset = m_emptyRadiusForReset;
    root->m_forceResetTimeout = m_forceResetTimeout;
    // Comes after the copies, since a strategy change on a used root re-arms it at once from those
    // settings.
    root->SetResetStrategy(m_resetStrategy);
}

/*
 * Waiting
 */
void UQResetGameplayComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    m_tickAccumulator += deltaTime;
    // The overshoot is dropped, not carried over: with a delay of 1.0 and frames of 0.4 seconds,
    // checks fall 1.2 seconds apart.
    if (m_tickAccumulator >= m_processDelay)
    {
        TickReset();
        m_tickAccumulator = 0.0f;
    }
}

void UQResetGameplayComponent::TickReset()
{
    SCOPE_CYCLE_COUNTER(QSTAT_ResetGameplayTick);
    AActor* owner = GetOwner();
    UWorld* world = GetWorld();
    if (!owner || !world)
    {
        UE_LOG(LogQResetGameplay, Error, "UQResetGameplayComponent::TickReset: reset component with no owner or world!");
        return;
    }
    if (m_resetStrategy == QRST_Scripted)
    {
        ensureMsgf(false, "Scripted resettables shouldn't tick! actor %s", *owner->GetName());
        return;
    }

    const FVector location = RootLocationOf(owner);
    bool playerInRadius = false;
    float playerDistance = 0.0f;
    for (APlayerController* controller : world->GetPlayerControllers())
    {
        const AQPlayerController* player = Cast<AQPlayerController>(controller);
        const AQPawnPlayer* pawn = player ? player->GetQPawnPlayer() : nullptr;
        // Dead players do not hold the reset back, nor do controllers without a player pawn.
        if (!pawn || pawn->GetHealth() <= 0.0f) continue;
        const float distanceSquared = FVector::DistSquared(RootLocationOf(pawn), location);
        // Inclusive: a player exactly on the radius still counts as near.
        if (distanceSquared <= m_emptyRadiusSquared)
        {
            playerInRadius = true;
            playerDistance = FMath::Sqrt(distanceSquared);
            if (m_emptyTimerActive)
            {
                // The countdown is discarded, not paused: a player who returns after 40 of 60
                // seconds and leaves again starts a full 60.
                world->GetTimerManager().ClearTimer(m_emptyTimerHandle);
                m_emptyTimerActive = false;
            }
            // One near player is enough, so the distance kept for the debug text is that of the
            // first one found, not the nearest.
            break;
        }
    }
    if (!playerInRadius && !m_emptyTimerActive && m_emptyDurationForReset <= 0.0f)
    {
        // A timer of no length is no timer: it would never fire and the flag would hold forever.
        PerformReset();
        return;
    }
    // The flag keeps later checks from restarting a running timer; restarted every second, a 60
    // second countdown would never finish.
    if (!playerInRadius && !m_emptyTimerActive)
    {
        world->GetTimerManager().SetTimer(m_emptyTimerHandle, this, &UQResetGameplayComponent::PerformReset, m_emptyDurationForReset, false);
        m_emptyTimerActive = true;
    }

    if (s_debugResetGameplay)
    {
        const FString text = m_emptyTimerActive
                                 ? FString::Printf("%s: Reset in %.02f, %d children", *owner->GetName(), world->GetTimerManager().GetTimerRemaining(m_emptyTimerHandle),
                                                   m_childComponents.Num())
                                 : FString::Printf("%s: Reset: player in radius (%.02f < %.02f), %d children", *owner->GetName(), playerDistance,
                                                   m_emptyRadiusForReset, m_childComponents.Num());
        // Shown for one check interval, so the text lasts about until the next check draws it
        // anew.
        DrawDebugText(text, m_processDelay);
    }
}

/*
 * Lifecycle
 */
void UQResetGameplayComponent::OnUnregister()
{
    if (UWorld* world = GetWorld())
    {
        Deactivate();
        world->GetTimerManager().ClearTimer(m_emptyTimerHandle);
        world->GetTimerManager().ClearTimer(m_forceResetTimerHandle);
    }
    // With the timers gone the flags must go too, or the next report of use (and the next distance
    // check) would find the component still armed and never start waiting again.
    m_emptyTimerActive = false;
    m_tickAccumulator = 0.0f;
    // Must come before Release, which forgets the parent and would leave this component in the
    // parent's list.
    LeaveParent();
    Release();
    Super::OnUnregister();
}

void UQResetGameplayComponent::BeginDestroy()
{
    Super::BeginDestroy();
    // Does nothing if OnUnregister has already cut the link, as the parent pointer is then empty.
    LeaveParent();
    // Children waiting on this component would otherwise stay used with no one to reset them.
    for (UQResetGameplayComponent* child : m_childComponents)
    {
        // A child that has since registered with another parent is left waiting there.
        if (child && child->m_parentComponent.Get() == this) child->Release();
    }
    m_childComponents.Empty();
}
