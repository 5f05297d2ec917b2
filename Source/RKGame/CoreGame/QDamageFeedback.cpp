/*
 * Turns a damage event into whole numbers and sends them to the clients. For a group of players,
 * each viewer's number is scaled by the source's level for that viewer and rounded; without a
 * level component or game state the plain amount is truncated instead. The single-player sender
 * passes its number on unchanged.
 */
#include "CoreGame/QDamageFeedback.h"

#include "AI/Pawns/QPawnAI.h"
#include "Components/QActorLevelComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "PlayerController/QPlayerController.h"

#include <cmath>

namespace
{
// A scaled amount as the int32 the client call carries: rounded half up, held inside the range.
int32 ToShownAmount(double value)
{
    // NaN fails both range tests below and would reach the cast, where the conversion is
    // undefined.
    if (std::isnan(value)) return 0;
    // Halves go up, also below zero: 2.5 becomes 3, -2.5 becomes -2 and 0.4 becomes 0.
    const double rounded = std::floor(value + 0.5);
    // The range is checked before the cast because converting an out-of-range value is undefined.
    // A double holds both limits exactly.
    if (rounded >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    if (rounded <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    return static_cast<int32>(rounded);
}

// Truncated toward zero, held inside the range.
int32 TruncateToInt32(float value)
{
    if (std::isnan(value)) return 0;
    // As a float, INT32_MAX rounds up to 2147483648, the first value that no longer fits, so the
    // test has to include equality.
    if (value >= static_cast<float>(INT32_MAX)) return INT32_MAX;
    if (value <= static_cast<float>(INT32_MIN)) return INT32_MIN;
    return static_cast<int32>(value);
}
}

float QScaleByLevel(float value, int32 level, bool bIsAI, float levelScalingFactor, float levelScalingFactorAI)
{
    // levels are never negative; one that is counts as unscaled rather than as a huge power
    if (level <= 0) return value;
    const float factor = bIsAI ? levelScalingFactorAI : levelScalingFactor;
    // The level is the exponent: 100 with a factor of 1.5 gives 150 at level 1 and 225 at level 2.
    return value * std::pow(factor, static_cast<float>(level));
}

void QSendDamageFeedbackToPlayers(const FVector& displayPosition, float amount, EQDamageFeedbackType damageFeedbackType, AActor* source)
{
    if (amount == 0.0f || std::isnan(amount) || !source) return;
    UWorld* world = source->GetWorld();
    if (!world) return;
    const UQActorLevelComponent* levelComponent = source->FindComponentByClass<UQActorLevelComponent>();
    const AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(world->GetGameState());
    const bool bSourceIsAI = Cast<AQPawnAI>(source) != nullptr;

    for (APlayerController* playerController : world->GetPlayerControllers())
    {
        AQPlayerController* viewer = Cast<AQPlayerController>(playerController);
        if (!viewer || !viewer->IsDamageDisplayEnabled() || viewer->GetPawn() == source) continue;
        int32 shown = 0;
        if (levelComponent && gameState)
        {
            // Worked out inside the loop because the level depends on the viewer; two players can
            // see different numbers for the same hit.
            const float scaled = QScaleByLevel(amount, levelComponent->GetActorLevel(viewer), bSourceIsAI, gameState->m_levelScalingFactor,
                                               gameState->m_levelScalingFactorAI);
            shown = ToShownAmount(scaled);
        }
        else
        {
            shown = TruncateToInt32(amount);
        }
        // An amount that is not 0 can still end up as 0 here, such as 0.4 after rounding. Negative
        // numbers are sent.
        if (shown != 0) viewer->ClientAddDamageText(displayPosition, shown, damageFeedbackType);
    }
}

void QSendDamageFeedbackToPlayer(AQPlayerController* viewer, const FVector& displayPosition, int32 amount, EQDamageFeedbackType damageFeedbackType)
{
    // the client shows nothing while its display is off: nothing to send then
    if (amount == 0 || !viewer || !viewer->IsDamageDisplayEnabled()) return;
    viewer->ClientAddDamageText(displayPosition, amount, damageFeedbackType);
}
