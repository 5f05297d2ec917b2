// The sample world's weapon effects (their blueprints) and the mods that cause them:
// - UBP_SampleBurning (QTrait_Burning) and UBP_SampleShocked (QTrait_Shocked) read the rows of
//   /Game/Generic/DataTables/WeaponEffects/; where something is drawn they show the full-body effect
//   actor of m_fxActor (ABP_SampleEffectFX, from the actor pool) on their pawn while they run.
// - The shock's reaction to a found pawn shocks it with the same row, one generation on.
// - UBP_SampleFireMod and UBP_SampleShockMod: a weapon mod whose hit on a pawn (on the server) starts
//   that pawn's burning or shocked trait with the mod's row, the weapon as the causer.
#pragma once

#include "Actor/QWeaponEffectFullBodyFXActor.h"
#include "Trait/QTrait_WeaponEffect.h"
#include "Trait/QTrait_WeaponEffectShock.h"
#include "Weapons/Mods/QWeaponModification.h"

class ABP_SampleEffectFX : public AQWeaponEffectFullBodyFXActor
{
    DECLARE_CLASS(ABP_SampleEffectFX, AQWeaponEffectFullBodyFXActor)

public:
    explicit ABP_SampleEffectFX(const FObjectInitializer& init);
};

// What both sample effects do with their effect actor.
struct FBP_SampleEffectFX
{
    // Takes an effect actor of the trait's m_fxActor and puts it on the trait's pawn (not on a
    // dedicated server, and once per run).
    static void Show(UQTrait_WeaponEffect& trait);
    // Stops the shown effect actor, which goes back to the pool by itself.
    static void Hide(UQTrait_WeaponEffect& trait);
};

class UBP_SampleBurning : public UQTrait_WeaponEffectFire
{
    DECLARE_CLASS(UBP_SampleBurning, UQTrait_WeaponEffectFire)

public:
    explicit UBP_SampleBurning(const FObjectInitializer& init);
    void InitializeComponent() override;
    void OnWeaponEffectStarted() override;
    void OnWeaponEffectFinished() override { FBP_SampleEffectFX::Hide(*this); }
};

class UBP_SampleShocked : public UQTrait_WeaponEffectShock
{
    DECLARE_CLASS(UBP_SampleShocked, UQTrait_WeaponEffectShock)

public:
    explicit UBP_SampleShocked(const FObjectInitializer& init);
    void InitializeComponent() override;
    void OnWeaponEffectStarted() override;
    void OnWeaponEffectFinished() override { FBP_SampleEffectFX::Hide(*this); }
    void OnSpreadTargetFound(AQPawn* foundPawn) override;
};

// A mod that starts an effect trait of the pawns its weapon hits.
class UBP_SampleEffectMod : public UQWeaponModification
{
    DECLARE_CLASS(UBP_SampleEffectMod, UQWeaponModification)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    void OnAttackHit(const FHitResult& hit) override;

    FName m_effectRowName;  // the row the hit starts
    bool m_shocks = false;  // the shocked trait, else the burning trait

protected:
    // The trait the hit pawn suffers: its burning or shocked trait by the pawn's names.
    UQTrait_WeaponEffect* FindEffectTrait(const AQPawn& pawn) const;
};

class UBP_SampleFireMod : public UBP_SampleEffectMod
{
    DECLARE_CLASS(UBP_SampleFireMod, UBP_SampleEffectMod)

public:
    explicit UBP_SampleFireMod(const FObjectInitializer& init);
};

class UBP_SampleShockMod : public UBP_SampleEffectMod
{
    DECLARE_CLASS(UBP_SampleShockMod, UBP_SampleEffectMod)

public:
    explicit UBP_SampleShockMod(const FObjectInitializer& init);
};
