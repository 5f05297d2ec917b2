// FOnScreenDebugMessages: the engine's on-screen debug messages, kept rather than shown. A message with
// key -1 is always added as a new line; any other key holds one message, replaced (and its timer
// restarted) by the next message of that key. A message expires once it has been shown for its time
// (Tick moves the display time on). Like debug drawing, messages are kept only while recording is on
// ("r.DebugDrawRecording"); UEngine::AddOnScreenDebugMessage forwards here.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Math/UnrealMath.h"

struct FScreenMessageString
{
    int32 Key = -1;
    FString ScreenMessage;
    FColor DisplayColor;
    float TimeToDisplay = 0.0f;
    float CurrentTimeDisplayed = 0.0f;
    FVector2D TextScale = FVector2D(1.0f, 1.0f);
};

class FOnScreenDebugMessages
{
public:
    static FOnScreenDebugMessages& Get();

    void AddOnScreenDebugMessage(int32 key, float timeToDisplay, FColor displayColor, const FString& debugMessage, bool bNewerOnTop = true,
                                 const FVector2D& textScale = FVector2D(1.0f, 1.0f));
    void AddOnScreenDebugMessage(uint64 key, float timeToDisplay, FColor displayColor, const FString& debugMessage, bool bNewerOnTop = true,
                                 const FVector2D& textScale = FVector2D(1.0f, 1.0f));
    bool OnScreenDebugMessageExists(uint64 key) const;
    void RemoveOnScreenDebugMessage(uint64 key);
    void ClearOnScreenDebugMessages();
    // Moves every message's display time on and drops those shown for their whole time.
    void Tick(float deltaSeconds);

    // keyed messages in the order their keys first appeared, then the key -1 lines
    const TArray<FScreenMessageString>& GetKeyedMessages() const { return m_keyed; }
    const TArray<FScreenMessageString>& GetPriorityMessages() const { return m_priority; }
    const FScreenMessageString* FindMessage(uint64 key) const;
    int32 Num() const { return m_keyed.Num() + m_priority.Num(); }

private:
    TArray<FScreenMessageString> m_keyed;
    TArray<FScreenMessageString> m_priority;
    TArray<uint64> m_keys;
};

// Whether on-screen messages are shown at all (on unless switched off).
extern bool GAreScreenMessagesEnabled;

// The same as the engine's method, for code that has no engine object at hand.
void AddOnScreenDebugMessage(int32 key, float timeToDisplay, FColor displayColor, const FString& debugMessage);
void ClearOnScreenDebugMessages();
