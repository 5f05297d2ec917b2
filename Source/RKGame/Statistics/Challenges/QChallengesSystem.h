// UQChallengesSystem: the challenges of the running map, built from its challenges table. It lives on
// the game state, which initialises it on the server (server flag true) and on clients (false).
#pragma once

#include "Engine/ActorComponent.h"
#include "Statistics/Challenges/QChallengeData.h"

class UQChallengesSystem : public UActorComponent
{
    DECLARE_CLASS(UQChallengesSystem, UActorComponent)

public:
    using Super::Super;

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
