/*
 * Turns a modded weapon's hit into a burning or shocked state on the pawn it struck, and shows
 * that state on the pawn's body. A hit enters through the mod's OnAttackHit, which finds the
 * matching trait on the pawn and activates it with a row name and the weapon. When the effect
 * starts, the trait gets its visual through Show, and when the effect finishes, Hide stops it.
 * Show and Hide share no state but the trait's m_spawnedFXActor, so they have to come in pairs for
 * each run.
 */
#include "Traits/BP_SampleWeaponEffects.h"

#include "Actor/QActorPoolManager.h"
#include "Content/NativeScriptClassRegistry.h"
#include "CoreTypes/QDamageType.h"
#include "DataTable/QDataTable.h"
#include "Engine/World.h"
#include "Pawn/QPawn.h"
#include "Physics/HitResult.h"
#include "RKGameModule.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(ABP_SampleEffectFX, "/Script/RKGameContent", CLASS_None)
IMPLEMENT_CLASS(UBP_SampleBurning, "/Script/RKGameContent", CLASS_None)
IMPLEMENT_CLASS(UBP_SampleShocked, "/Script/RKGameContent", CLASS_None)
IMPLEMENT_CLASS(UBP_SampleEffectMod, "/Script/RKGameContent", CLASS_None)
IMPLEMENT_CLASS(UBP_SampleFireMod, "/Script/RKGameContent", CLASS_None)
IMPLEMENT_CLASS(UBP_SampleShockMod, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleEffectFX, "/Game/Blueprints/Traits/BP_SampleEffectFX")
REGISTER_NATIVE_SCRIPT_CLASS(UBP_SampleBurning, "/Game/Blueprints/Traits/BP_SampleBurning")
REGISTER_NATIVE_SCRIPT_CLASS(UBP_SampleShocked, "/Game/Blueprints/Traits/BP_SampleShocked")
REGISTER_NATIVE_SCRIPT_CLASS(UBP_SampleFireMod, "/Game/Blueprints/Weapons/BP_SampleFireMod")
REGISTER_NATIVE_SCRIPT_CLASS(UBP_SampleShockMod, "/Game/Blueprints/Weapons/BP_SampleShockMod")

namespace
{
const char* const SampleFireTablePath = "/Game/Generic/DataTables/WeaponEffects/RK_WeaponEffectFire_QDT.RK_WeaponEffectFire_QDT";
const char* const SampleShockTablePath = "/Game/Generic/DataTables/WeaponEffects/RK_WeaponEffectShock_QDT.RK_WeaponEffectShock_QDT";

// The sample table when the trait has none set (logged by the effect when it is missing).
void LoadSampleEffectTable(UQTrait_WeaponEffect& trait, const char* path)
{
    // A table set earlier wins and costs no load; a failed load leaves the pointer null, and the
    // caller still goes on into its parent's initialisation.
    if (!trait.m_usedQDataTable) trait.m_usedQDataTable = LoadObject<UQDataTable>(nullptr, path);
}
}  // namespace

ABP_SampleEffectFX::ABP_SampleEffectFX(const FObjectInitializer& init) : Super(init)
{
    m_particleParameterName = FName("BodyActor");
    m_materialParameterName = FName("EffectAmount");
    m_materialParameterTargetValue = 1.0f;
}

// ---- the effect actor -----------------------------------------------------------------------------

void FBP_SampleEffectFX::Show(UQTrait_WeaponEffect& trait)
{
    AQPawn* pawn = trait.GetTraitPawn();
    UWorld* world = trait.GetWorld();
    // nothing is drawn on a dedicated server; a second hit keeps the effect that shows
    if (!pawn || !world || world->GetNetMode() == NM_DedicatedServer || trait.m_spawnedFXActor || !trait.m_fxActor.Get()) return;
    // The actor comes out of the pool already at the pawn's transform; the cast gives null when
    // there is no actor or it is of another class.
    AQWeaponEffectFullBodyFXActor* effect =
        Cast<AQWeaponEffectFullBodyFXActor>(UQActorPoolManager::GetPooledActor(&trait, trait.m_fxActor.Get(), pawn->GetActorTransform()));
    // Leaving m_spawnedFXActor null here means that a later start of the effect tries again.
    if (!effect) return;
    effect->InitFXActor(pawn);
    // Remembering the actor does two jobs: it makes a second Show return early, and it tells Hide
    // what to stop.
    trait.m_spawnedFXActor = effect;
}

void FBP_SampleEffectFX::Hide(UQTrait_WeaponEffect& trait)
{
    // Casting null gives null, so Hide may be called when Show drew nothing, as on a dedicated
    // server.
    if (AQWeaponEffectFullBodyFXActor* effect = Cast<AQWeaponEffectFullBodyFXActor>(trait.m_spawnedFXActor)) effect->StopFXActor();
    // Without this reset Show's guard would refuse the effect of the next run, and the trait would
    // hold on to an actor it has given up.
    trait.m_spawnedFXActor = nullptr;
}

// ---- burning --------------------------------------------------------------------------------------

UBP_SampleBurning::UBP_SampleBurning(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_Burning");
    // Show asks the pool for this class; with none set the trait would still run, but without a
    // visual.
    m_fxActor = ABP_SampleEffectFX::StaticClass();
    m_weaponEffectDamageType = UQDamageType::StaticClass();
    m_generateRandomAnimationIndex = true;
}

void UBP_SampleBurning::InitializeComponent()
{
    // Set before the parent initialises, so that whatever it does there already finds the table.
    LoadSampleEffectTable(*this, SampleFireTablePath);
    Super::InitializeComponent();
}

// The parent's start comes first. The visual is an extra: it can be missing without holding up the
// effect.
void UBP_SampleBurning::OnWeaponEffectStarted()
{
    Super::OnWeaponEffectStarted();
    FBP_SampleEffectFX::Show(*this);
}

// ---- shocked --------------------------------------------------------------------------------------

UBP_SampleShocked::UBP_SampleShocked(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_Shocked");
    m_fxActor = ABP_SampleEffectFX::StaticClass();
    m_weaponEffectDamageType = UQDamageType::StaticClass();
}

void UBP_SampleShocked::InitializeComponent()
{
    LoadSampleEffectTable(*this, SampleShockTablePath);
    Super::InitializeComponent();
}

void UBP_SampleShocked::OnWeaponEffectStarted()
{
    Super::OnWeaponEffectStarted();
    FBP_SampleEffectFX::Show(*this);
}

// Unlike the other overrides this one does not call the parent; handing the pawn on is the whole
// reaction.
void UBP_SampleShocked::OnSpreadTargetFound(AQPawn* foundPawn)
{
    ShockSpreadTarget(foundPawn);
}

// ---- the mods -------------------------------------------------------------------------------------

void UBP_SampleEffectMod::DeclareReflection(FClassBuilder& c)
{
    // The property and event names are plain strings that the compiler does not check against the
    // members, so a rename has to be made in both places.
    c.Property("m_effectRowName", &UBP_SampleEffectMod::m_effectRowName, CPF_Edit);
    c.Property("m_shocks", &UBP_SampleEffectMod::m_shocks, CPF_Edit);
    c.ImplementsScriptEvent("OnAttackHit");
}

// Null stands both for a pawn without the trait and for a trait of another kind under that name;
// OnAttackHit then ignores the hit.
UQTrait_WeaponEffect* UBP_SampleEffectMod::FindEffectTrait(const AQPawn& pawn) const
{
    return Cast<UQTrait_WeaponEffect>(pawn.GetTraitByName(m_shocks ? pawn.m_traitShockedName : pawn.m_traitBurningName));
}

// With a fire mod m_shocks is false, so the burning trait starts with row "FireMod_Common"; with a
// shock mod it is the shocked trait with "ShockMod_Common". A hit on a wall ends at the pawn cast.
void UBP_SampleEffectMod::OnAttackHit(const FHitResult& hit)
{
    AQPawn* pawn = Cast<AQPawn>(hit.GetActor());
    AQWeapon* weapon = GetCurrentWeapon();
    // the server decides effects; the moddable component hears hits there only
    if (!pawn || !weapon || !pawn->HasAuthority() || pawn->IsDead()) return;
    UQTrait_WeaponEffect* effect = FindEffectTrait(*pawn);
    if (!effect) return;
    // The execution data has general-purpose slots: the row travels in the first name and the
    // weapon in the first actor.
    FQS_TraitExecutionData data;
    data.m_nameParam1 = m_effectRowName;
    data.m_actorParam1 = weapon;
    effect->ActivateTrait(data);
}

UBP_SampleFireMod::UBP_SampleFireMod(const FObjectInitializer& init) : Super(init)
{
    m_compatibleSlotNames = {FName("Barrel"), FName("Blade")};
    // The row is looked up in the table of the hit pawn's trait, not in one of the mod's own, so
    // row name and m_shocks have to fit each other. This mod keeps the default false, the burning
    // trait.
    m_effectRowName = FName("FireMod_Common");
    m_modUIType = QWMT_Fire;
}

UBP_SampleShockMod::UBP_SampleShockMod(const FObjectInitializer& init) : Super(init)
{
    m_compatibleSlotNames = {FName("Barrel"), FName("Blade")};
    m_effectRowName = FName("ShockMod_Common");
    m_shocks = true;
    m_modUIType = QWMT_Shock;
}
