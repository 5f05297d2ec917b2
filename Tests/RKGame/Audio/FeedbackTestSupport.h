// What the commentator, voice-event and slow-motion tests share: recorded lines and voice sets made
// in memory, a radioman placed in a world, and the co-op loopback game with one or more clients
// whose own controllers run the feedback (a dedicated server keeps it idle), with AI victims to kill.
#pragma once

#include "Audio/QCommentatorComponent.h"
#include "Audio/QVoiceEventManager.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGame/Pawn/PawnDamageTestSupport.h"
#include "VoiceLines/QGenericVoiceLineSet.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"
#include "VoiceLines/QVoiceLineUnique.h"

#include <initializer_list>
#include <utility>

class FFeedbackNetTest : public FPawnDamageNetTest
{
protected:
    void TearDown() override;

    // The server and numClients joined clients, with their pawns there.
    void Start(int32 numClients = 1);
    AQPlayerController* ClientPlayer(int32 client) const { return Cast<AQPlayerController>(ClientController(client)); }
    AQPawnPlayer* ClientPawn(int32 client) const;
    AQPawnPlayer* ServerPlayerPawn(int32 client) const;
    UQCommentatorComponent* ClientCommentator(int32 client) const { return ClientPlayer(client)->m_commentatorComponent; }

    // A recorded line of the length (s), rooted until the test ends.
    UQVoiceLineUnique* MakeLine(const char* name, float duration, int32 uid = 0);
    // A voice set with one line per event.
    UQGenericVoiceLineSet* MakeSet(std::initializer_list<std::pair<const char*, UQVoiceLine*>> events);
    // A voice-lines component on an actor of its own at location in world, registered there.
    UQPlayVoiceLinesComponent* SpawnRadioman(UWorld* world, const FVector& location);
    template <typename T>
    T* Keep(T* object)
    {
        object->AddToRoot();
        m_kept.Add(object);
        return object;
    }

private:
    TArray<UObject*> m_kept;
};
