/*
 * Builds what feedback tests need on top of the networked pawn fixture: a started server with
 * clients, access to a player's pawn on either side, voice lines and sets, and a bare actor that
 * can speak. Lines and sets pass through Keep, and TearDown unroots whatever was kept.
 */
#include "RKGame/Audio/FeedbackTestSupport.h"

#include "Engine/SceneComponent.h"
#include "Engine/World.h"

void FFeedbackNetTest::TearDown()
{
    // Kept objects are released before the base class tears down its own state.
    for (UObject* object : m_kept) object->RemoveFromRoot();
    m_kept.Reset();
    FPawnDamageNetTest::TearDown();
}

void FFeedbackNetTest::Start(int32 numClients)
{
    StartServer(numClients);
    TickFrames(5);
}

AQPawnPlayer* FFeedbackNetTest::ClientPawn(int32 client) const
{
    // The controller must exist; the cast gives null when its pawn is missing or of another class.
    return Cast<AQPawnPlayer>(ClientController(client)->GetPawn());
}

AQPawnPlayer* FFeedbackNetTest::ServerPlayerPawn(int32 client) const
{
    return Cast<AQPawnPlayer>(ServerControllerOf(client)->GetPawn());
}

UQVoiceLineUnique* FFeedbackNetTest::MakeLine(const char* name, float duration, int32 uid)
{
    UQVoiceLineUnique* line = Keep(NewObject<UQVoiceLineUnique>(GetTransientPackage(), UQVoiceLineUnique::StaticClass(), FName(name)));
    line->m_duration = duration;
    line->m_uid = uid;
    return line;
}

UQGenericVoiceLineSet* FFeedbackNetTest::MakeSet(std::initializer_list<std::pair<const char*, UQVoiceLine*>> events)
{
    UQGenericVoiceLineSet* set = Keep(NewObject<UQGenericVoiceLineSet>(GetTransientPackage()));
    for (const auto& [eventName, line] : events) set->AddEvent(FName(eventName)).AddVoiceLine(line);
    return set;
}

UQPlayVoiceLinesComponent* FFeedbackNetTest::SpawnRadioman(UWorld* world, const FVector& location)
{
    AActor* radio = world->SpawnActor<AActor>(AActor::StaticClass(), location, FRotator::ZeroRotator);
    USceneComponent* root = NewObject<USceneComponent>(radio, USceneComponent::StaticClass(), FName("Root"));
    radio->SetRootComponent(root);
    root->RegisterComponent();
    // A plain AActor has no root component to hold the spawn location, so it is applied again once
    // the root is in place.
    radio->SetActorLocation(location);
    UQPlayVoiceLinesComponent* voice = NewObject<UQPlayVoiceLinesComponent>(radio, UQPlayVoiceLinesComponent::StaticClass(), FName("RadioVoice"));
    voice->RegisterComponent();
    return voice;
}
