/*
 * Asks the shared target search for a single pawn and then accepts or rejects just that one by
 * comparing flat directions; no second candidate is tried.
 */
#include "Weapons/QAlignedMeleeAttack_Backstab.h"

#include "Pawn/QPawn.h"
#include "Kismet/QKismetFunctionLibrary.h"

IMPLEMENT_CLASS(UQAlignedMeleeAttack_Backstab, "/Script/RKGame", CLASS_Config)

void UQAlignedMeleeAttack_Backstab::DeclareReflection(FClassBuilder& c)
{
    using T = UQAlignedMeleeAttack_Backstab;
    c.Property("m_backstabDistance", &T::m_backstabDistance, CPF_Edit);
    c.Property("m_backstabAngle", &T::m_backstabAngle, CPF_Edit);
}

AQPawn* UQAlignedMeleeAttack_Backstab::FindVictimPawn_Implementation(AQPawn* forAttacker)
{
    AQPawn* target = UQKismetFunctionLibrary::GetBestTarget(forAttacker, m_backstabDistance, 180.0f, false, true, true, false, NAME_None, nullptr, 1.05f,
                                                            10.0f, 5.0f, 0.65f);
    if (!target) return nullptr;
    const FVector facing = target->GetActorRotation().Vector().GetSafeNormal2D();
    const FVector view = forAttacker->GetViewDirection().GetSafeNormal2D();
    // With the default limit of 36.87, a view yaw of 90 against a facing of 120 passes (30
    // degrees) and one of 130 fails (40 degrees).
    const float angle = std::acos(FMath::Clamp(view | facing, -1.0f, 1.0f));
    return angle <= FMath::DegreesToRadians(m_backstabAngle) ? target : nullptr;
}
