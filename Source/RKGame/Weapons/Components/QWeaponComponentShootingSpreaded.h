// UQWeaponComponentShootingSpreaded: shotguns. Instead of one trace a shot traces a fan of
// directions around the aim: evenly spaced on a ring with a random common start angle, each tilted
// away from the aim by its own random angle up to the weapon's largest exit angle (a larger exponent
// pulls the pellets toward the centre). The directions come from the shooting component's seeded
// stream, so every machine that replays a sequence finds the same fan. A spread shot never reports a
// miss, and it may fire while its weapon reloads (shells go in one by one).
#pragma once

#include "Weapons/Components/QWeaponComponentShootingInstant.h"

class UQWeaponComponentShootingSpreaded : public UQWeaponComponentShootingInstant
{
    DECLARE_CLASS(UQWeaponComponentShootingSpreaded, UQWeaponComponentShootingInstant)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    void PerformWeaponTrace() override;
    bool CanFireDuringReload() const override { return true; }
    void RegisterAttributes(UQGameplayAttributeComponent* attributeComponent) override;

    // m_numberOfTraces adjusted by ShootingWeaponSpreadedNumberOfTraces, to the nearest integer.
    int32 GetNumberOfTraces() const;
    // The fan's directions for the aim rotation (none for fewer than one trace).
    void CalcTraceDirections(const FRotator& rotation, TArray<FVector>& r_directions) const;
    // The pellets of one shot: m_numberOfTracesAI for an AI pawn's weapon, else GetNumberOfTraces.
    int32 GetTracesPerShot() const override;
    // Spread hits travel with the base damage type.
    bool IsDamageTypeOfShot(const UClass* damageType) const override;

    int32 m_numberOfTracesAI = -1;  // not editable; -1: an AI's shot traces nothing
    int32 m_numberOfTraces = 0;
    int32 m_maxExitAngle = 0;         // degrees
    float m_exitAngleExponent = 0.0f;
};
