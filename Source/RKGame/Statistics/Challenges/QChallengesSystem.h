// UQChallengesSystem: the challenges of the running map, built from its challenges table. It lives on
// the game state, which initialises it on the server (server flag true) and on clients (false).
#pragma once

#include "Engine/ActorComponent.h"
#include "Statistics/Challenges/QChallengeData.h"

class AActor;
class AQPlayerController;
class AQPawn;
class UDamageType;

class UQChallengesSystem : public UActorComponent
{
    DECLARE_CLASS(UQChallengesSystem, UActorComponent)

public:
    using Super::Super;

    // The game state's challenges system, or null (with a warning when the object has no world).
    static UQChallengesSystem* GetInstance(const UObject* worldContextObject);
    // The damage factor the player's challenge levels give against the victim with that damage type
    // and causer [opt]; 1 without a boost (challenge levels come with the challenge rows).
    virtual float GetDamageBoost(AQPlayerController* instigator, AQPawn* victim, const UDamageType* damageType, AActor* damageCauser) const { return 1.0f; }

    // The player's HUD shows that he reached the level of the challenge (its title and level); no HUD,
    // no message. The challenge rows' own titles come with them: so far the id stands for the title.
    void ShowChallengeCompletedMessage(AQPlayerController* controller, FName challengeId, int32 challengeLevel) const;
    static constexpr float ChallengeCompletedMessageSeconds = 5.0f;

    // Builds the challenge entries from the setting's table; the system keeps the server flag.
    void Initialize(const FQChallengeData& setting, bool bServer);
    int32 GetInitializeCount() const { return m_initializeCount; }
    const FQChallengeData& GetSetting() const { return m_setting; }
    bool IsServer() const { return m_isServer; }

private:
    FQChallengeData m_setting;
    bool m_isServer = false;
    int32 m_initializeCount = 0;
};
