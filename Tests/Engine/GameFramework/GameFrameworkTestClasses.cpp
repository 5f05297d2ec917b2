/*
 * Records the engine's calls on the game mode and player controller by name in one shared list, so
 * a test can compare the order of a whole join with what it expects. Apart from
 * ReceiveJoinProfileBlob, which just keeps what it was given, the recording overrides hand over to
 * the parent class, so the real framework logic still runs. The fixture empties the list, builds
 * the world, takes players through the join and destroys the world afterwards. StartWorld must
 * come before Join and AddStart, which use the world it creates.
 */
#include "GameFrameworkTestClasses.h"

#include "GameFramework/GameSession.h"

IMPLEMENT_CLASS(ATestGameMode, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(ATestPlayerController, "/Script/EngineTests", CLASS_None)

namespace FrameworkTest
{
TArray<FString>& Events()
{
    // A function-local static is built on first use and lives until the program ends, so its
    // entries outlast a test unless SetUp clears them.
    static TArray<FString> events;
    return events;
}
}

using FrameworkTest::Events;

ATestGameMode::ATestGameMode(const FObjectInitializer& init) : Super(init)
{
    // Makes joining players get the recording controller, so ReceivedPlayer and Possess land in
    // the same list as the game mode's calls.
    PlayerControllerClass = ATestPlayerController::StaticClass();
}

void ATestGameMode::PreLogin(const FString& options, const FString& address, const TSharedPtr<const FUniqueNetId>& uniqueId, FString& errorMessage)
{
    // Added before the parent runs, here and in the other overrides, so that an outer call stands
    // in the list ahead of the calls it triggers.
    Events().Add("PreLogin");
    Super::PreLogin(options, address, uniqueId, errorMessage);
    // The parent's own refusal wins; m_refuseReason is used only when the parent had no objection.
    if (errorMessage.IsEmpty() && !m_refuseReason.IsEmpty()) errorMessage = m_refuseReason;
}

void ATestGameMode::ReceiveJoinProfileBlob(const TSharedPtr<const FUniqueNetId>& uniqueId, const FQGenericBlob& blob)
{
    Events().Add("ReceiveJoinProfileBlob");
    m_profileId = uniqueId;
    m_profileBlob = blob;
}

APlayerController* ATestGameMode::Login(UPlayer* newPlayer, ENetRole remoteRole, const FString& portal, const FString& options,
                                        const TSharedPtr<const FUniqueNetId>& uniqueId, FString& errorMessage)
{
    Events().Add("Login");
    return Super::Login(newPlayer, remoteRole, portal, options, uniqueId, errorMessage);
}

APlayerController* ATestGameMode::SpawnPlayerController(ENetRole remoteRole, const FVector& location, const FRotator& rotation)
{
    Events().Add("SpawnPlayerController");
    return Super::SpawnPlayerController(remoteRole, location, rotation);
}

FString ATestGameMode::InitNewPlayer(APlayerController* pc, const TSharedPtr<const FUniqueNetId>& uniqueId, const FString& options, const FString& portal)
{
    Events().Add("InitNewPlayer");
    // Stored before the parent runs, so a test can see which id arrived whatever the parent
    // returns.
    m_initNewPlayerId = uniqueId;
    return Super::InitNewPlayer(pc, uniqueId, options, portal);
}

AActor* ATestGameMode::ChoosePlayerStart(AController* player)
{
    Events().Add("ChoosePlayerStart");
    return Super::ChoosePlayerStart(player);
}

void ATestGameMode::PostLogin(APlayerController* newPlayer)
{
    Events().Add("PostLogin");
    Super::PostLogin(newPlayer);
}

void ATestGameMode::HandleStartingNewPlayer(APlayerController* newPlayer)
{
    Events().Add("HandleStartingNewPlayer");
    Super::HandleStartingNewPlayer(newPlayer);
}

void ATestGameMode::RestartPlayer(AController* newPlayer)
{
    Events().Add("RestartPlayer");
    Super::RestartPlayer(newPlayer);
}

APawn* ATestGameMode::SpawnDefaultPawnFor(AController* newPlayer, AActor* startSpot)
{
    Events().Add("SpawnDefaultPawnFor");
    return Super::SpawnDefaultPawnFor(newPlayer, startSpot);
}

void ATestGameMode::InitStartSpot(AActor* startSpot, AController* newPlayer)
{
    Events().Add("InitStartSpot");
    Super::InitStartSpot(startSpot, newPlayer);
}

void ATestGameMode::Logout(AController* exiting)
{
    Events().Add("Logout");
    Super::Logout(exiting);
}

ATestPlayerController::ATestPlayerController(const FObjectInitializer& init) : Super(init) {}

void ATestPlayerController::DeclareReflection(FClassBuilder& c)
{
    // FUNC_Exec is what lets the function be run by name as a console command.
    c.Function("SetTestValue", &ATestPlayerController::SetTestValue, FUNC_Exec);
}

void ATestPlayerController::ReceivedPlayer()
{
    Events().Add("ReceivedPlayer");
    Super::ReceivedPlayer();
}

void ATestPlayerController::Possess(APawn* pawn)
{
    Events().Add("Possess");
    Super::Possess(pawn);
}

// ---------------------------------------------------------------------------------------------

void FrameworkTestBase::SetUp()
{
    Events().Reset();
}

void FrameworkTestBase::TearDown()
{
    // m_world is still null when a test never called StartWorld. The pointers are cleared before
    // the collection, so the fixture holds none to objects it may free.
    if (m_world) m_world->DestroyWorld();
    m_world = nullptr;
    m_gameMode = nullptr;
    CollectGarbage();
}

void FrameworkTestBase::StartWorld(ENetMode netMode, const FString& extraOptions, UClass* gameModeClass, bool bBeginPlay)
{
    m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/FrameworkMap");
    m_world->SetNetMode(netMode);
    // With any class that is not an ATestGameMode, TestGameMode() returns null, because it casts.
    UClass* cls = gameModeClass ? gameModeClass : ATestGameMode::StaticClass();
    // map loading spawns the game mode unfinished: InitGame runs before its initialisation
    m_gameMode = m_world->SpawnActorDeferred<AGameMode>(cls, FTransform());
    ASSERT_NE(m_gameMode, nullptr);
    // The mode is spawned by hand here, so the world has to be told about it before
    // InitializeActorsForPlay starts the map.
    m_world->AuthorityGameMode = m_gameMode;
    // extraOptions is appended unchanged, so it must bring its own '?'.
    const FString urlText = "/Game/Tests/FrameworkMap" + extraOptions;
    FURL url(nullptr, *urlText, TRAVEL_Absolute);
    m_world->InitializeActorsForPlay(url);
    if (bBeginPlay) m_world->BeginPlay();
}

APlayerController* FrameworkTestBase::Join(const FString& options, const FString& idText, const FString& portal, ENetRole remoteRole,
                                           FString* outError)
{
    TSharedPtr<const FUniqueNetId> id(new FUniqueNetIdString(idText));
    FString error;
    m_gameMode->PreLogin(options, "127.0.0.1", id, error);
    // A join refused here stops before the profile, the player object or a controller comes into
    // play.
    if (!error.IsEmpty())
    {
        if (outError) *outError = error;
        return nullptr;
    }
    FQGenericBlob blob;
    blob.m_blob = {42};
    m_gameMode->ReceiveJoinProfileBlob(id, blob);
    UPlayer* player = NewObject<UPlayer>(m_world);
    FString urlText = "/Game/Tests/FrameworkMap" + options;
    // The portal goes last, since '#' ends the options: "?Name=Bob" with portal "Gate" ends in
    // "?Name=Bob#Gate".
    if (!portal.IsEmpty()) urlText += "#" + portal;
    FURL url(nullptr, *urlText, TRAVEL_Absolute);
    APlayerController* pc = m_world->SpawnPlayActor(player, remoteRole, url, id, error);
    // Written whether or not a controller came back, so a refusal after PreLogin also reaches the
    // caller.
    if (outError) *outError = error;
    return pc;
}

APlayerStart* FrameworkTestBase::AddStart(const FVector& location, FName tag, float yaw)
{
    // FRotator takes pitch, yaw and roll in that order; a start is only ever turned about the
    // vertical axis.
    APlayerStart* start = m_world->SpawnActor<APlayerStart>(nullptr, location, FRotator(0.0f, yaw, 0.0f));
    if (start) start->PlayerStartTag = tag;
    return start;
}
