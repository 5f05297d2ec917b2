// AQHUD: the game's HUD, named by the game mode for its players; idle on the dedicated server. The
// canvas and the movie players come with the HUD; until then it keeps what it was asked to show.
#pragma once

#include "CoreGame/QDamageFeedbackType.h"
#include "CoreGame/QTeamIndex.h"
#include "GameFramework/HUD.h"

class AQPlayerReplicationInfo;

// One floating number the HUD was asked to show.
struct FQHUDDamageText
{
    FVector m_displayPosition = FVector::ZeroVector;
    int32 m_damage = 0;
    EQDamageFeedbackType m_type = QDF_NormalDamage;
};

class AQHUD : public AHUD
{
    DECLARE_CLASS(AQHUD, AHUD)

public:
    using Super::Super;

    // A floating number at the position.
    virtual void AddDamageText(const FVector& displayPosition, int32 damage, EQDamageFeedbackType type);
    // The team lists change when a player's old or new team is the local player's.
    virtual void OnPlayerTeamChanged(AQPlayerReplicationInfo* playerState, QE_TeamIndex previousTeam, QE_TeamIndex newTeam) {}

    const TArray<FQHUDDamageText>& GetDamageTexts() const { return m_damageTexts; }

private:
    TArray<FQHUDDamageText> m_damageTexts;
};
