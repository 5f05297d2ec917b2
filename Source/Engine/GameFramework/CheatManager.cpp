/*
 * Runs the developer commands of one player. Console text enters through ProcessConsoleExec, which
 * looks for a registered function of that name and calls it with the parsed arguments. The
 * commands keep no state here: each finds its player controller through this object's outer, then
 * changes the pawn, the world settings or the actors of the world directly. Without such a
 * controller they change nothing. RestoreWalking is static, so walking can be restored without a
 * manager.
 */
#include "GameFramework/CheatManager.h"

#include "Engine/World.h"
#include "Engine/WorldSettings.h"
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/SpectatorPawn.h"

IMPLEMENT_CLASS(UCheatManager, "/Script/Engine", CLASS_None)

DEFINE_LOG_CATEGORY_STATIC(LogCheatManager, Log, All);

UCheatManager::UCheatManager(const FObjectInitializer& init) : Super(init) {}

void UCheatManager::DeclareReflection(FClassBuilder& c)
{
    c.Function("God", &UCheatManager::God, FUNC_Exec);
    c.Function("Slomo", &UCheatManager::Slomo, FUNC_Exec);
    c.Function("DestroyAll", &UCheatManager::DestroyAll, FUNC_Exec);
    c.Function("DestroyAllPawnsExceptTarget", &UCheatManager::DestroyAllPawnsExceptTarget, FUNC_Exec);
    c.Function("Walk", &UCheatManager::Walk, FUNC_Exec);
    c.ScriptEvent("ReceiveInitCheatManager");
}

void UCheatManager::InitCheatManager()
{
    ReceiveInitCheatManager();
}

bool UCheatManager::ProcessConsoleExec(const char* cmd, FOutputDevice& ar, UObject* executor)
{
    return CallFunctionByNameWithArguments(cmd, ar, executor);
}

// Null when the outer is not a player controller, so callers test the result before using it.
APlayerController* UCheatManager::GetOuterAPlayerController() const
{
    return Cast<APlayerController>(GetOuter());
}

// A toggle, not a setter: running it twice restores the first state. The message is chosen after
// the flip, so it reports the new state.
void UCheatManager::God()
{
    APlayerController* pc = GetOuterAPlayerController();
    if (!pc) return;
    APawn* pawn = pc->GetPawn();
    if (!pawn)
    {
        pc->ClientMessage("No APawn* possessed");
        return;
    }
    pawn->bCanBeDamaged = !pawn->bCanBeDamaged;
    pc->ClientMessage(pawn->bCanBeDamaged ? "God Mode off" : "God mode on");
}

// A value out of range is clamped, not refused: with limits of 0.0001 and 20, 50 becomes 20 and 0
// becomes 0.0001.
void UCheatManager::Slomo(float newTimeDilation)
{
    APlayerController* pc = GetOuterAPlayerController();
    UWorld* world = pc ? pc->GetWorld() : nullptr;
    AWorldSettings* settings = world ? world->GetWorldSettings(false, false) : nullptr;
    // the same limits the world applies to the dilation it ticks with
    if (settings) settings->TimeDilation = FMath::Clamp(newTimeDilation, settings->MinGlobalTimeDilation, settings->MaxGlobalTimeDilation);
}

void UCheatManager::DestroyAll(const FString& className)
{
    APlayerController* pc = GetOuterAPlayerController();
    UWorld* world = pc ? pc->GetWorld() : nullptr;
    UClass* cls = FindClassByName(className);
    if (!world || !cls || !cls->IsChildOf(AActor::StaticClass()))
    {
        UE_LOG(LogCheatManager, Warning, "DestroyAll: no actor class %s", *className);
        return;
    }
    TArray<AActor*> actors;
    world->GetAllActors(actors);
    for (AActor* actor : actors)
    {
        // The list was gathered before anything was destroyed, and destroying a pawn's controller
        // can take down actors that come later in it, so each is tested again here.
        if (!actor || !actor->IsA(cls) || actor->IsPendingKillPending() || actor->IsA<APlayerController>()) continue;
        // a pawn's controller goes with it, unless it is a player's
        if (APawn* pawn = Cast<APawn>(actor))
        {
            AController* controller = pawn->GetController();
            if (controller && !controller->IsA<APlayerController>()) controller->Destroy();
        }
        actor->Destroy();
    }
}

// Spares this player's own pawn and spectator pawn. With neither, both getters give null and every
// live pawn goes. A non-null world implies a non-null pc, so the loop needs no test for it.
void UCheatManager::DestroyAllPawnsExceptTarget()
{
    APlayerController* pc = GetOuterAPlayerController();
    UWorld* world = pc ? pc->GetWorld() : nullptr;
    if (!world) return;
    TArray<APawn*> pawns;
    world->GetActorsOfClass(pawns);
    for (APawn* pawn : pawns)
    {
        if (pawn && pawn != pc->GetPawn() && pawn != pc->GetSpectatorPawn() && !pawn->IsPendingKillPending()) pawn->Destroy();
    }
}

void UCheatManager::Walk()
{
    APlayerController* pc = GetOuterAPlayerController();
    RestoreWalking(pc ? pc->GetPawn() : nullptr);
}

// A pawn that is not a character gets only its collision back, as it has no character movement to
// reset. Null is accepted, which lets Walk pass on a missing pawn.
void UCheatManager::RestoreWalking(APawn* pawn)
{
    if (!pawn) return;
    pawn->SetActorEnableCollision(true);
    if (ACharacter* character = Cast<ACharacter>(pawn))
    {
        if (UCharacterMovementComponent* movement = character->GetCharacterMovement())
        {
            movement->bCheatFlying = false;
            movement->SetMovementMode(MOVE_Walking);
        }
    }
}
