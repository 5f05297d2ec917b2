// The player controller's developer commands: fly-and-teleport (BugItGo), debug teleports, vehicle
// spawns, the game state's demo settings, audio volumes and voice-line tests. Each server call is a
// developer tool and runs only for a player this server allows cheats; a client's values are checked
// (finite poses, classes of the kind the call spawns, the caller's own pawn) before anything moves or
// spawns. Also a client suicider's acid, which is no developer tool: the server places the suicider's
// own acid below its own pawn.
#include "QPlayerController.h"

#include "AI/PawnComponent/QAISuiciderComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "AkAudio/QAkAudioDevice.h"
#include "Audio/QCommentatorComponent.h"
#include "Content/AsyncPackageLoader.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Core/Strings/LexicalConversion.h"
#include "CoreUObject/ObjectIterator.h"
#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/CheatManager.h"
#include "Loot/QPlayerLootManagerComponent.h"
#include "Net/NetTypes.h"
#include "Physics/PhysicsSettings.h"
#include "Pawn/QPawnPlayer.h"
#include "QPlayerControllerCallChecks.h"
#include "QXBLComputeModule.h"
#include "RPG/QPlayerCharacterClassComponent.h"
#include "RKGameModule.h"
#include "SaveGame/QPlayerCharacterSaveData.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"
#include "Vehicle/QVehicle.h"

namespace
{
// Two words may share one path, as "rv" and "tundra" do, so the lookup runs from word to path only
// and a path does not name a single word.
struct FDebugVehicleWord
{
    const char* word;
    const char* classPath;
};
// The paths keep the kind prefix and quotes of a copied asset reference, so SpawnVehicle strips
// them before its lookup. The _C ending names the class a blueprint generates; without it the path
// would name the blueprint asset, which is no UClass.
constexpr const char* TundraPath = "Blueprint'/Game/Generic/Vehicle/Player_Vehicles/TEMP_Tundra/VH_Tundra_Drivable.VH_Tundra_Drivable_C'";
constexpr const char* PriestPath = "Blueprint'/Game/Generic/Vehicle/Player_Vehicles/Priest/VH_Priest_BP.VH_Priest_BP_C'";
constexpr const char* HunterPath = "Blueprint'/Game/Generic/Vehicle/Player_Vehicles/Hunter/VH_Hunter_BP.VH_Hunter_BP_C'";
// GetDebugVehicleClassPath scans this from the top and takes the first match, so a repeated word
// would leave its later entry unreachable. Adding a word here is enough to make SpawnVehicle
// accept it.
constexpr FDebugVehicleWord DebugVehicleWords[] = {
    {"rv", TundraPath},
    {"tundra", TundraPath},
    {"atv", "Blueprint'/Game/Generic/Vehicle/Toy_Vehicles/ATV/DrivableNew/VH_ATV_BP.VH_ATV_BP_C'"},
    {"speeder", "Blueprint'/Game/Generic/Vehicle/Player_Vehicles/Speeder/VH_Speeder_BP.VH_Speeder_BP_C'"},
    {"berserker", "Blueprint'/Game/Generic/Vehicle/Player_Vehicles/Berserker/VH_Berserker_BP.VH_Berserker_BP_C'"},
    {"support", PriestPath},
    {"priest", PriestPath},
    {"vuroriz", HunterPath},
    {"hunter", HunterPath},
};

// Pairs the word typed at the console with the name of the audio engine parameter that word
// drives.
struct FAudioVolumeCategory
{
    const char* category;
    const char* parameter;
};
// AudioVolume's "Unknown category" message lists these words by hand, so a change to the table
// needs the same change there.
constexpr FAudioVolumeCategory AudioVolumeCategories[] = {
    {"master", "MasterVolume"}, {"effects", "EffectsVolume"},          {"music", "MusicVolume"},         {"radio", "RadioShowVolume"},
    {"speech", "SpeechVolume"}, {"ui", "UserInterfaceVolume"}, {"voicechat", "VoiceChatVolume"}, {"zombies", "ZombiesVolume"},
};

// "Blueprint'<path>'" to "<path>": the form the object registry knows a class by.
FString StripClassReferenceKind(const FString& reference)
{
    // Both the opening quote and a closing one at the very end must be there, else the text comes
    // back unchanged. For "Blueprint'/A/B.B_C'" the length is 19 and the quote stands at index 9,
    // so Mid(10, 8) yields "/A/B.B_C".
    const int32 open = reference.Find("'");
    if (open == INDEX_NONE || !reference.EndsWith("'")) return reference;
    return reference.Mid(open + 1, reference.Len() - open - 2);
}

// On the server this log line is the whole answer to a failed spawn. SpawnVehicle, which runs
// where the player typed, adds a console message of its own.
void LogVehicleCommandFailure(const FString& text)
{
    UE_LOG(LogQVehicle, Log, "%s", *text);
}

// The fly-through state of BugItGo: collision off, the flying cheat on.
void StartFlying(APawn& pawn)
{
    // Collision goes off for any kind of pawn, while the flying mode needs a character with a
    // movement component; another pawn just loses its collision. BugItGo calls this on the typing
    // machine and again on the server, so that both copies of the pawn move by the same rules.
    // Repeating it on one pawn, as happens on a listen server's host, changes nothing further.
    pawn.SetActorEnableCollision(false);
    if (ACharacter* character = Cast<ACharacter>(&pawn))
    {
        if (UCharacterMovementComponent* movement = character->GetCharacterMovement())
        {
            movement->bCheatFlying = true;
            movement->SetMovementMode(MOVE_Flying);
        }
    }
}

// Returns void, so a guard can refuse and leave in one statement: return RefuseDevCall(...).
void RefuseDevCall(const AQPlayerController* caller, const char* call, const FString& reason)
{
    QPlayerControllerCalls::Refuse(caller, call, reason);
}

// One shared text, so that refusals for missing cheats read the same in the log whichever command
// was asked for.
const char* WithoutCheats = "asked for a developer command without cheats";
}  // namespace

void AQPlayerController::DeclareDevCommandReflection(FClassBuilder& c)
{
    // FUNC_Exec lets the console find these functions by the name given here. Several commands
    // below also send their own name as text through ServerExecCommand, so renaming one means
    // changing its registration, its forwarded line and its refusal text together.
    c.Function("ServerBugItGo", &AQPlayerController::ServerBugItGo, FUNC_Exec);
    c.Function("ServerBugItGoRestorePlayer", &AQPlayerController::ServerBugItGoRestorePlayer, FUNC_Exec);
    c.Function("SpawnVehicle", &AQPlayerController::SpawnVehicle, FUNC_Exec);
    c.Function("SetDemoType", &AQPlayerController::SetDemoType, FUNC_Exec);
    c.Function("SetCommandlineFlag", &AQPlayerController::SetCommandlineFlag, FUNC_Exec);
    c.Function("AudioVolume", &AQPlayerController::AudioVolume, FUNC_Exec);
    c.Function("TestTriggerVoiceLineEventOnPlayer", &AQPlayerController::TestTriggerVoiceLineEventOnPlayer, FUNC_Exec);
    c.Function("ForceFlushAsyncLoading", &AQPlayerController::ForceFlushAsyncLoading, FUNC_Exec);
    c.Function("GiveResource", &AQPlayerController::GiveResource, FUNC_Exec);
    c.Function("ResetAllClassSkills", &AQPlayerController::ResetAllClassSkills, FUNC_Exec);
    c.Function("UnlockAllClassSkills", &AQPlayerController::UnlockAllClassSkills, FUNC_Exec);
    c.Function("UnlockClassSkill", &AQPlayerController::UnlockClassSkill, FUNC_Exec);
    c.Function("WipeCommentatorMemory", &AQPlayerController::WipeCommentatorMemory, FUNC_Exec);
    c.Function("DebugNetNetworkActorListDump", &AQPlayerController::DebugNetNetworkActorListDump, FUNC_Exec);
    c.Function("DebugNetStaticNetworkActorListDump", &AQPlayerController::DebugNetStaticNetworkActorListDump, FUNC_Exec);
    c.Function("DebugNetConsiderListDump", &AQPlayerController::DebugNetConsiderListDump, FUNC_Exec);
    c.Function("DebugNetDumpAllNetworkActorLists", &AQPlayerController::DebugNetDumpAllNetworkActorLists, FUNC_Exec);
    c.Function("DebugNetEnableActorReplicationLOD", &AQPlayerController::DebugNetEnableActorReplicationLOD, FUNC_Exec);
    c.Function("DebugNetSetShortConnectionTimeout", &AQPlayerController::DebugNetSetShortConnectionTimeout, FUNC_Exec);
    c.Function("DebugObjectListDump", &AQPlayerController::DebugObjectListDump, FUNC_Exec);
    c.Function("DebugComputeQuarantineTest", &AQPlayerController::DebugComputeQuarantineTest, FUNC_Exec);
    c.Function("DebugComputeShutdownTest", &AQPlayerController::DebugComputeShutdownTest, FUNC_Exec);
    c.Function("SetErrorCorrection", &AQPlayerController::SetErrorCorrection, FUNC_Exec);
    c.Function("SetSubstepping", &AQPlayerController::SetSubstepping, FUNC_Exec);
    c.Function("DisplayDebugLoot", &AQPlayerController::DisplayDebugLoot, FUNC_Exec);
    // CPF_Config lets the dump limit be set from the ini files without a rebuild; AcceptDebugDump
    // reads it for remote players.
    c.Property("m_maxDebugDumpsPerSecond", &AQPlayerController::m_maxDebugDumpsPerSecond, CPF_Config);
    c.Property("m_playerLootManagerComp", &AQPlayerController::m_playerLootManagerComp, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
}

// ---------------------------------------------------------------------------------------------
// teleports

void AQPlayerController::HandleDebugTeleportingPlayerToLocationAndRotation(const FVector& location, const FRotator& rotation)
{
    // Checks neither cheats nor the pose: both callers are server calls that ask for cheats first,
    // and the one that takes a pose from a client also tests it for finite values. A new caller
    // must do the same.
    AQPawnPlayer* pawn = GetQPawnPlayer();
    if (!pawn)
    {
        UE_LOG(LogQPawn, Warning, "AQPlayerController::HandleDebugTeleportingPlayerToLocationAndRotation: No target actor specified for debug teleport!");
        return;
    }
    // A seated player has to get out first, as his place is tied to the vehicle. Leaving can
    // change which pawn the controller holds, so the pointer is read again and the teleport is
    // given up if there is none.
    if (AQVehicle* seatedIn = pawn->GetVehicle())
    {
        seatedIn->LeaveVehicle(pawn);
        pawn = GetQPawnPlayer();
        if (!pawn) return;
    }
    // The move does not sweep, so walls on the way do not stop it and the pawn lands exactly at
    // the given location, even inside geometry. TeleportPhysics tells the physics bodies this is a
    // jump, so that they do not gain speed from the distance covered.
    pawn->SetActorLocation(location, false, nullptr, ETeleportType::TeleportPhysics);
    pawn->FaceRotation(rotation, 0.0f);
    // The control rotation is set along with the pawn's facing; otherwise the view would keep its
    // old direction, and a pawn that follows its controller would turn back to it.
    SetControlRotation(rotation);
}

// Runs on the machine where the command was typed. The local pawn starts flying before the server
// call goes out, so that the client's own movement does not work against the flight the server is
// about to allow. Without a pawn nothing is sent.
void AQPlayerController::ServerBugItGo(float X, float Y, float Z, float Pitch, float Yaw, float Roll)
{
    AQPawnPlayer* pawn = GetQPawnPlayer();
    if (!pawn)
    {
        UE_LOG(LogQPawn, Warning, "AQPlayerController::ServerBugItGo() : could not get pawn");
        return;
    }
    StartFlying(*pawn);
    HandleServerBugItGoOnServer(FVector(X, Y, Z), FRotator(Pitch, Yaw, Roll));
}

// A false result from a _Validate function makes the engine drop the client's connection. The
// checks therefore stand in the _Implementation functions, which refuse the one call and keep the
// player in the game; the other _Validate functions here follow the same rule.
bool AQPlayerController::HandleServerBugItGoOnServer_Validate(FVector location, FRotator rotation)
{
    return true;
}

void AQPlayerController::HandleServerBugItGoOnServer_Implementation(FVector location, FRotator rotation)
{
    const char* call = "HandleServerBugItGoOnServer";
    if (!AreCheatsAllowed()) return RefuseDevCall(this, call, WithoutCheats);
    // ContainsNaN is also true for infinities. Such a value must be stopped before the teleport,
    // because it would enter the pawn's transform and spread to whatever is computed from it.
    if (location.ContainsNaN() || rotation.ContainsNaN()) return RefuseDevCall(this, call, "sent a pose that is not finite");
    AQPawnPlayer* pawn = GetQPawnPlayer();
    // the pawn may have gone while the call came
    if (!pawn) return QPlayerControllerCalls::RefuseUncounted(this, call, "could not get pawn", &LogQPawn);
    StartFlying(*pawn);
    HandleDebugTeleportingPlayerToLocationAndRotation(location, rotation);
}

// Needs no local work before the server call: the way back to walking starts on the server, which
// then tells the owning client.
void AQPlayerController::ServerBugItGoRestorePlayer()
{
    HandleServerBugItGoRestorePlayer();
}

bool AQPlayerController::HandleServerBugItGoRestorePlayer_Validate()
{
    return true;
}

void AQPlayerController::HandleServerBugItGoRestorePlayer_Implementation()
{
    if (!AreCheatsAllowed()) return RefuseDevCall(this, "HandleServerBugItGoRestorePlayer", WithoutCheats);
    // Ends the flight on the server's copy of the pawn. This comes after the cheat check, so a
    // refused caller reaches neither the cheat manager nor the client call below.
    CheatManager->Walk();
    // A local controller shares this machine's pawn, which Walk has handled already; only a remote
    // owner has a second copy to restore.
    if (!IsLocalController()) ClientBugItGoRestorePlayer();
}

void AQPlayerController::ClientBugItGoRestorePlayer_Implementation()
{
    // the client's own copy of the pawn flew too; the cheat manager may not exist on this machine
    UCheatManager::RestoreWalking(GetPawn());
}

bool AQPlayerController::DebugTeleportPlayer_Validate(AActor* DestinationActor)
{
    return true;
}

void AQPlayerController::DebugTeleportPlayer_Implementation(AActor* DestinationActor)
{
    if (!AreCheatsAllowed()) return RefuseDevCall(this, "DebugTeleportPlayer", WithoutCheats);
    // null also for an actor the server destroyed while the call came
    if (!DestinationActor)
        return QPlayerControllerCalls::RefuseUncounted(this, "DebugTeleportPlayer", "No destination actor specified for debug teleport!", &LogQPawn);
    // The pose is read from the server's own copy of the actor, so there are no client numbers to
    // test for finite values. An actor without a root component has no transform and counts as
    // standing at the world origin with zero rotation.
    const USceneComponent* root = DestinationActor->GetRootComponent();
    const FVector location = root ? root->GetComponentLocation() : FVector::ZeroVector;
    const FRotator rotation = root ? root->GetComponentRotation() : FRotator::ZeroRotator;
    HandleDebugTeleportingPlayerToLocationAndRotation(location, rotation);
}

// ---------------------------------------------------------------------------------------------
// acid

bool AQPlayerController::ServerSpawnAcid_Validate(APawn* aiPawnRequest, FVector spawnAcidLoc, FVector hitNormal, UClass* acidActor, UClass* acidDecal)
{
    return true;
}

// Works in two stages: a chain of cheap tests on the request, then a trace for the spot, which the
// client's location is compared with. Only the server's results go into the multicast. Unlike the
// developer calls it asks for no cheats, since ordinary play sends it.
void AQPlayerController::ServerSpawnAcid_Implementation(APawn* aiPawnRequest, FVector spawnAcidLoc, FVector hitNormal, UClass* acidActor,
                                                         UClass* acidDecal)
{
    // a client's suicider asks for its acid: the server places the suicider's own acid below its own
    // pawn, so a client names neither the class nor the place
    const char* call = "ServerSpawnAcid";
    // An empty reason means the request is still good. The first failing test fills it, and the
    // order matters: the later branches use aiPawn, suicider and ownActor without a null check
    // because earlier branches have ruled null out.
    FString reason;
    // every client that sees a suicider die asks, and the server's own death has placed it most often:
    // those refusals, and a pawn gone meanwhile, are an honest client's and not counted
    bool counted = true;
    // May be null for a player without a pawn. The range test treats that as too far away, so such
    // a player cannot place acid, and the refusal is not counted against him.
    const APawn* own = GetPawn();
    AQPawnAI* aiPawn = Cast<AQPawnAI>(aiPawnRequest);
    UQAISuiciderComponent* suicider = aiPawn ? aiPawn->FindComponentByClass<UQAISuiciderComponent>() : nullptr;
    UClass* ownActor = nullptr;
    UClass* ownDecal = nullptr;
    // Fills both classes from the suicider itself. A missing actor class ends the request, while a
    // missing decal is accepted as long as the client names none. A client may also send null for
    // either class, which simply leaves the choice to the server.
    if (suicider) suicider->ResolveAcidClasses(ownActor, ownDecal);
    FVector location;
    FVector normal;
    // This must come before the distance test further down: a comparison with NaN is false, so a
    // NaN location would never count as farther than the tolerance and would pass. The client's
    // normal is tested here and then plays no further part.
    if (spawnAcidLoc.ContainsNaN() || hitNormal.ContainsNaN())
        reason = "sent an acid pose that is not finite";
    else if (!aiPawnRequest || aiPawnRequest->IsPendingKillPending())
        reason = "named no pawn (it may be gone)", counted = false;
    else if (!suicider)
        reason = FString::Printf("named %s, which is no suicider", *aiPawnRequest->GetName());
    else if (!ownActor)
        reason = FString::Printf("named %s, which has no acid", *aiPawn->GetName());
    else if (acidActor && acidActor != ownActor)
        reason = FString::Printf("named %s, which is not the acid of %s", *acidActor->GetName(), *aiPawn->GetName());
    else if (acidDecal && acidDecal != ownDecal)
        reason = FString::Printf("named %s, which is not the acid decal of %s", *acidDecal->GetName(), *aiPawn->GetName());
    else if (!aiPawn->IsDead())
        reason = FString::Printf("named %s, which is not dying", *aiPawn->GetName());
    else if (suicider->m_hasPlacedAcid)
        reason = FString::Printf("named %s, whose acid is already placed in this life", *aiPawn->GetName()), counted = false;
    else if (!own || !(FVector::Dist(own->GetActorLocation(), aiPawn->GetActorLocation()) <= m_acidRequestRange))
        reason = FString::Printf("named %s, farther than %.0f from its pawn", *aiPawn->GetName(), m_acidRequestRange), counted = false;
    // Here the pawn is known to be a dead suicider in range, with an acid class and no acid placed
    // yet, so the pointers used below are not null.
    if (reason.IsEmpty())
    {
        // the trace only once the cheap checks have passed
        suicider->FindAcidPlacement(location, normal);
        // The client's location serves only as a plausibility check. With a tolerance of 100, for
        // example, a spot 80 away is accepted but the acid still lands at the server's location,
        // and a spot 120 away is refused.
        if (FVector::Dist(spawnAcidLoc, location) > m_acidPlacementTolerance)
            reason = FString::Printf("placed the acid of %s %.0f from where the server has it, farther than %.0f", *aiPawn->GetName(),
                                     FVector::Dist(spawnAcidLoc, location), m_acidPlacementTolerance);
    }
    if (!reason.IsEmpty())
    {
        // Counted refusals are those an honest client should not cause. The uncounted ones come
        // from timing: a pawn already gone, acid already placed, or a player too far off.
        if (counted) QPlayerControllerCalls::Refuse(this, call, reason);
        else QPlayerControllerCalls::RefuseUncounted(this, call, reason);
        return;
    }
    // Set before the multicast, so that a further request for the same death meets the "already
    // placed" test and one suicider leaves one pool, however many clients ask.
    suicider->m_hasPlacedAcid = true;
    suicider->MulticastHandleSpawnAcidActor(location, normal, ownActor, ownDecal);
}

// ---------------------------------------------------------------------------------------------
// vehicles

FString AQPlayerController::GetDebugVehicleClassPath(const FString& type)
{
    // The whole word must match, in any case: "RV" gives the Tundra path and "rv2" gives an empty
    // string, which SpawnVehicle reports as an invalid argument.
    for (const FDebugVehicleWord& entry : DebugVehicleWords)
    {
        if (type.Equals(entry.word, ESearchCase::IgnoreCase)) return entry.classPath;
    }
    return FString();
}

void AQPlayerController::SpawnVehicle(const FString& type)
{
    // Tells the player as well as the log. It returns void, so each failed check below can report
    // and leave in one statement.
    auto fail = [this](const FString& text) {
        LogVehicleCommandFailure(text);
        ClientMessage(text);
    };
    if (type.IsEmpty()) return fail("Command failed: Missing vehicle argument. Valid are: rv, atv, tundra");
    APawn* pawn = GetPawn();
    if (!pawn) return fail("Command failed: Missing local pawn");
    // For "Support" the table gives the Priest path with its prefix and quotes; stripped of them,
    // it is the name under which FindObject looks for a class already in memory.
    const FString path = GetDebugVehicleClassPath(type);
    if (path.IsEmpty()) return fail("Command failed: Invalid vehicle argument. Valid are: rv, atv, tundra");
    // only what is in memory already: a console word starts no load
    UClass* cls = FindObject<UClass>(nullptr, *StripClassReferenceKind(path));
    // An unloaded class and one that is no vehicle end in the same message. The server repeats the
    // class test, as this one runs on the player's machine.
    if (!cls || !cls->IsChildOf(AQVehicle::StaticClass()))
        return fail(FString::Printf("Command failed: Invalid vehicle blueprint or vehicle asset not loaded yet. Vehicle type %s", *type));
    // Sends the class itself and not the typed word, so the server needs no word table.
    ServerSpawnVehicle(cls, pawn);
}

bool AQPlayerController::ServerSpawnVehicle_Validate(UClass* vehicleBp, APawn* target)
{
    return true;
}

void AQPlayerController::ServerSpawnVehicle_Implementation(UClass* vehicleBp, APawn* target)
{
    const char* call = "ServerSpawnVehicle";
    if (!AreCheatsAllowed()) return RefuseDevCall(this, call, WithoutCheats);
    // A missing pawn is logged and not refused: the pawn may have been destroyed while the call
    // was on its way, which leaves null here.
    if (!target)
    {
        LogVehicleCommandFailure("Command failed: Missing local pawn");
        return;
    }
    // The target sets where the vehicle appears, so it must be the caller's own pawn; otherwise a
    // player could drop vehicles in front of someone else.
    if (target != GetPawn()) return RefuseDevCall(this, call, FString::Printf("named %s, which is not its own pawn", *target->GetName()));
    if (!vehicleBp || !vehicleBp->IsChildOf(AQVehicle::StaticClass()))
    {
        LogVehicleCommandFailure("Command failed: Missing vehicle blueprint");
        return;
    }
    const AQPawn* qPawn = Cast<AQPawn>(target);
    // A pawn of this game gives the direction it looks in, and another kind of pawn gives the way
    // its body faces.
    FVector direction = qPawn ? qPawn->GetViewDirection() : target->GetActorForwardVector();
    // Normalising makes the distance below exact: a direction of (3, 4, 0) becomes (0.6, 0.8, 0).
    // A direction that is not finite, or is too short to normalise, becomes zero, and the search
    // then starts at the pawn's own position.
    direction = direction.ContainsNaN() ? FVector::ZeroVector : direction.GetSafeNormal();
    FVector location = target->GetActorLocation() + direction * SpawnVehicleDistance;
    const FRotator rotation = FRotator::ZeroRotator;
    UWorld* world = GetWorld();
    // FindTeleportSpot may shift location to a free place nearby, which is why location is not
    // const and why the spawn has to come after this call. If it finds no room, nothing is
    // spawned.
    if (!world || !world->FindTeleportSpot(target, location, rotation))
    {
        LogVehicleCommandFailure("No valid spawn location. Look for an open space and try again.");
        return;
    }
    world->SpawnActor<AActor>(vehicleBp, location, rotation);
}

// ---------------------------------------------------------------------------------------------
// game state, audio, loading

namespace
{
// both demo commands say the same when the world has no game state of this game
AQGameReplicationInfo* FindGameStateForDemoCommand(const AQPlayerController& controller)
{
    // Returns null without a world, and also when the world's game state is of another class, so
    // callers have a single case to test.
    UWorld* world = controller.GetWorld();
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    if (!gameState) UE_LOG(LogQPlayerController, Warning, "AQPlayerController::SetDemoType: no gri!");
    return gameState;
}
}  // namespace

void AQPlayerController::SetDemoType(const FString& demoType)
{
    if (AQGameReplicationInfo* gameState = FindGameStateForDemoCommand(*this)) gameState->SetDemoType(demoType);
}

void AQPlayerController::SetCommandlineFlag(FName flag, bool enabled)
{
    // The lookup has already logged its warning when it returns null, so leaving silently here
    // loses nothing.
    AQGameReplicationInfo* gameState = FindGameStateForDemoCommand(*this);
    if (!gameState) return;
    if (enabled)
        gameState->AddCommandLineFlag(flag);
    else
        gameState->RemoveCommandLineFlag(flag);
}

FName AQPlayerController::GetAudioVolumeParameter(const FString& category)
{
    // NAME_None stands for an unknown word; AudioVolume answers it with the list of categories and
    // changes no volume.
    for (const FAudioVolumeCategory& entry : AudioVolumeCategories)
    {
        if (category.Equals(entry.category, ESearchCase::IgnoreCase)) return FName(entry.parameter);
    }
    return NAME_None;
}

void AQPlayerController::AudioVolume(const FString& category, float volume)
{
    const FName parameter = GetAudioVolumeParameter(category);
    if (parameter.IsNone())
    {
        UE_LOG(LogQPlayerController, Log,
               "Unknown category. Categories are 'master', 'effects', 'music', 'radio', 'speech', 'ui', 'voicechat' and 'zombies'.");
        return;
    }
    // The volume is passed on as typed, without clamping. Without an audio device, as on a
    // dedicated server, the command does nothing.
    if (QAkAudioDevice* device = QAkAudioDevice::Get()) device->SetGlobalParameter(parameter.ToString(), volume);
}

void AQPlayerController::TestTriggerVoiceLineEventOnPlayer(FName eventName)
{
    // The voice component is looked up on the current pawn, so the test is silent while the player
    // has no pawn or has one without that component.
    APawn* pawn = GetPawn();
    UQPlayVoiceLinesComponent* voice = pawn ? pawn->FindComponentByClass<UQPlayVoiceLinesComponent>() : nullptr;
    if (voice) voice->PlayVoiceLineForEvent(eventName, nullptr, false, false, QVLAT_None);
}

void AQPlayerController::ForceFlushAsyncLoading()
{
    // Blocks the game thread until the pending async loads are finished, so a long hitch is to be
    // expected when much is queued.
    FlushAsyncLoading();
}

void AQPlayerController::GiveResource(FName resourceName, int32 resourceQuantity)
{
    DoGiveResource(resourceName, resourceQuantity);
}

// ---------------------------------------------------------------------------------------------
// class skills, commentator

namespace
{
// Accepts a null pawn and then returns null, so the skill commands do nothing for a player who has
// no pawn at the moment.
UQPlayerCharacterClassComponent* FindPawnClassComponent(const APawn* pawn)
{
    return pawn ? pawn->FindComponentByClass<UQPlayerCharacterClassComponent>() : nullptr;
}
}  // namespace

void AQPlayerController::ResetAllClassSkills()
{
    if (UQPlayerCharacterClassComponent* classes = FindPawnClassComponent(GetPawn())) classes->ResetAllClassSkills();
}

void AQPlayerController::UnlockAllClassSkills()
{
    if (UQPlayerCharacterClassComponent* classes = FindPawnClassComponent(GetPawn())) classes->UnlockAllClassSkills();
}

void AQPlayerController::UnlockClassSkill(FName classSkillName)
{
    if (UQPlayerCharacterClassComponent* classes = FindPawnClassComponent(GetPawn())) classes->UnlockClassSkill(classSkillName, false);
}

// What the commentator remembers lies in two places: the played lines in the character's profile
// and the component's own memory. Each is cleared on its own condition, so the component is reset
// even while the profile is not ready.
void AQPlayerController::WipeCommentatorMemory()
{
    // before the profile is loaded there is nothing to forget (and no profile to read)
    if (m_characterPersistenceComp && IsProfileInitialized()) GetCharacterProfileData(false).m_playedCommentatorLineUIDs.Empty();
    if (m_commentatorComponent) m_commentatorComponent->ResetMemory();
}

// ---------------------------------------------------------------------------------------------
// network and object lists, compute host

namespace
{
// A remote player's line reaches these only through ServerExecCommand, which asks for cheats; the
// commands ask again, so that no other route makes them a client's tool.
bool RefuseRemoteDevLineWithoutCheats(AQPlayerController& controller, const char* command)
{
    // True means refused, so callers leave on true. The machine's own player passes without
    // cheats; only a remote player's controller has to have them.
    if (controller.IsLocalController() || controller.AreCheatsAllowed()) return false;
    RefuseDevCall(&controller, command, WithoutCheats);
    return true;
}

// bStatic picks which of the world's two lists is dumped, and bBaseClassAggregation goes on to the
// writer and into the file name.
void DumpNetworkActorList(UWorld& world, bool bStatic, bool bBaseClassAggregation)
{
    TArray<AActor*> actors;
    if (bStatic)
        world.GetStaticNetworkActorList(actors);
    else
        world.GetNetworkActorList(actors);
    // The two flags give four different names, so the variants do not overwrite each other: static
    // with aggregation gives net_static_list_base.csv, and the other list without it gives
    // net_network_list_actor.csv.
    const FString fileName =
        FString::Printf(bStatic ? "net_static_list_%s.csv" : "net_network_list_%s.csv", bBaseClassAggregation ? "base" : "actor");
    UE_LOG(LogNet, Log, bStatic ? "Dumping static network actor list (Num=%d) to $LOG_DIR/%s" : "Dumping network actor list (Num=%d) to $LOG_DIR/%s",
           actors.Num(), *fileName);
    world.DumpNetworkList(actors, bBaseClassAggregation, fileName);
}
}  // namespace

// Gate for commands that walk long lists and write files. The local player passes freely. A remote
// one needs cheats first and then a turn from his budget, in that order, so a line refused for
// missing cheats uses up none of it.
bool AQPlayerController::AcceptDebugDump(const char* command)
{
    if (IsLocalController()) return true;
    if (RefuseRemoteDevLineWithoutCheats(*this, command)) return false;
    if (!TakeCallBudget(m_debugDumpBudget, m_maxDebugDumpsPerSecond))
    {
        RefuseDevCall(this, command, FString::Printf("(player %s) asked for debug dumps too often", *GetPlayerNameForLog()));
        return false;
    }
    return true;
}

void AQPlayerController::DebugNetNetworkActorListDump(bool bBaseClassAggregation)
{
    // On a client the command sends itself to the server as a text line, since the list wanted is
    // the server's. The line comes back into this same function there, now with authority, and
    // goes on to the dump.
    if (!HasAuthority()) return ServerExecCommand(FString::Printf("DebugNetNetworkActorListDump %s", *LexToString(bBaseClassAggregation)));
    UWorld* world = GetWorld();
    // The world is tested first, so a call that could not dump anything takes nothing from the
    // budget.
    if (world && AcceptDebugDump("DebugNetNetworkActorListDump")) DumpNetworkActorList(*world, false, bBaseClassAggregation);
}

void AQPlayerController::DebugNetStaticNetworkActorListDump(bool bBaseClassAggregation)
{
    if (!HasAuthority()) return ServerExecCommand(FString::Printf("DebugNetStaticNetworkActorListDump %s", *LexToString(bBaseClassAggregation)));
    UWorld* world = GetWorld();
    if (world && AcceptDebugDump("DebugNetStaticNetworkActorListDump")) DumpNetworkActorList(*world, true, bBaseClassAggregation);
}

void AQPlayerController::DebugNetConsiderListDump(bool bBaseClassAggregation)
{
    if (!HasAuthority()) return ServerExecCommand(FString::Printf("DebugNetConsiderListDump %s", *LexToString(bBaseClassAggregation)));
    UWorld* world = GetWorld();
    // Unlike the two list dumps, this one collects no actors here; the request is handed to the
    // world.
    if (world && AcceptDebugDump("DebugNetConsiderListDump")) world->RequestConsiderListDump(bBaseClassAggregation);
}

// Each of the five calls forwards itself and asks AcceptDebugDump on its own. One use by a remote
// player thus sends five lines and draws five times on his budget, so a low
// m_maxDebugDumpsPerSecond can cut the set short.
void AQPlayerController::DebugNetDumpAllNetworkActorLists()
{
    DebugNetNetworkActorListDump(true);
    DebugNetNetworkActorListDump(false);
    DebugNetStaticNetworkActorListDump(true);
    DebugNetStaticNetworkActorListDump(false);
    DebugNetConsiderListDump(true);
}

void AQPlayerController::DebugNetEnableActorReplicationLOD(bool bEnabled)
{
    if (!HasAuthority()) return ServerExecCommand(FString::Printf("DebugNetEnableActorReplicationLOD %s", *LexToString(bEnabled)));
    if (RefuseRemoteDevLineWithoutCheats(*this, "DebugNetEnableActorReplicationLOD")) return;
    // The switch belongs to the world and not to the caller, so it changes replication for the
    // other players too.
    if (UWorld* world = GetWorld()) world->bActorReplicationLOD = bEnabled;
}

void AQPlayerController::DebugNetSetShortConnectionTimeout(bool bEnabled)
{
    if (!HasAuthority()) return ServerExecCommand(FString::Printf("DebugNetSetShortConnectionTimeout %s", *LexToString(bEnabled)));
    if (RefuseRemoteDevLineWithoutCheats(*this, "DebugNetSetShortConnectionTimeout")) return;
    // This flag sits on the controller, so the change concerns this player's connection alone.
    bShortConnectTimeOut = bEnabled;
}

// Does not forward itself, so typed on a client it lists that client's objects. A line that
// reaches the server from a remote player passes the gate and lists the server's.
void AQPlayerController::DebugObjectListDump()
{
    UWorld* world = GetWorld();
    if (!world || !AcceptDebugDump("DebugObjectListDump")) return;
    TArray<UObject*> objects;
    // The objects are gathered once and both files are written from the same array, so their
    // contents describe the same moment and can be compared.
    for (FObjectIterator it; it; ++it) objects.Add(*it);
    world->DumpObjectList(objects, false, "obj_list_class.csv");
    world->DumpObjectList(objects, true, "obj_list_class_native.csv");
}

void AQPlayerController::DebugComputeQuarantineTest()
{
    if (!HasAuthority()) return ServerExecCommand("DebugComputeQuarantineTest");
    if (RefuseRemoteDevLineWithoutCheats(*this, "DebugComputeQuarantineTest")) return;
    // The module is optional at run time, so it is fetched only once it is known to be loaded;
    // otherwise the command does nothing.
    if (FQXBLComputeModule::IsLoaded()) FQXBLComputeModule::Get().Quarantine();
}

void AQPlayerController::DebugComputeShutdownTest()
{
    if (!HasAuthority()) return ServerExecCommand("DebugComputeShutdownTest");
    if (RefuseRemoteDevLineWithoutCheats(*this, "DebugComputeShutdownTest")) return;
    if (FQXBLComputeModule::IsLoaded()) FQXBLComputeModule::Get().Shutdown();
}

// ---------------------------------------------------------------------------------------------
// physics, loot

void AQPlayerController::SetErrorCorrection(const FString& type, float value)
{
    // Applies on the machine that runs it and is not sent to the server. The loop covers the
    // world's pawns, so other players' vehicles are changed along with the caller's.
    if (RefuseRemoteDevLineWithoutCheats(*this, "SetErrorCorrection")) return;
    UWorld* world = GetWorld();
    if (!world) return;
    for (APawn* pawn : world->GetPawns())
    {
        if (AQVehicle* vehicle = Cast<AQVehicle>(pawn)) vehicle->SetErrorCorrectionValue(type, value);
    }
}

void AQPlayerController::SetSubstepping(bool useSubstepping)
{
    if (RefuseRemoteDevLineWithoutCheats(*this, "SetSubstepping")) return;
    // The physics settings are one object shared by the whole process, so the change is not
    // limited to this controller or its world.
    if (UPhysicsSettings* settings = UPhysicsSettings::Get()) settings->bSubstepping = useSubstepping;
}

void AQPlayerController::DisplayDebugLoot(bool verbose)
{
    // Needs no cheat check of its own kind here: it only passes a display mode to this
    // controller's loot component, and does nothing when there is none.
    if (m_playerLootManagerComp)
        m_playerLootManagerComp->DisplayDebugLoot(verbose ? UQPlayerLootManagerComponent::DebugLootDisplayDetailed
                                                          : UQPlayerLootManagerComponent::DebugLootDisplayNormal);
}
