/*
 * Picks the particle system, decal or sound of an impact from the level's contact data. Each of
 * the three getters asks FindPhysContactFX for one effect kind and returns that field of the cell
 * found. FindPhysContactFX settles the contact type, then walks up the material chain, calling
 * FindBestEntry on each material until one has a fitting cell. PostInitializeComponents puts the
 * manager in the registry that GetPhysContactManager searches, and EndPlay and Destroyed take it
 * out.
 */
#include "PhysContact/QPhysContactManager.h"

#include "Engine/World.h"
#include "Engine/WorldActorRegistry.h"
#include "GameFramework/QEngineDamageType.h"
#include "Materials/MaterialInterface.h"
#include "Particles/ParticleSystem.h"
#include "PhysContact/QEnginePhysicalMaterial.h"

IMPLEMENT_CLASS(AQPhysContactManager, "/Script/QEngine", CLASS_None)

DEFINE_LOG_CATEGORY(LogQPhysContact);

namespace
{
FString NameOf(const UObject* object)
{
    return object ? object->GetName() : FString("None");
}
}

AQPhysContactManager::AQPhysContactManager(const FObjectInitializer& init) : Super(init) {}

void AQPhysContactManager::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_physContactData", &AQPhysContactManager::m_physContactData, CPF_Edit);
    c.Property("m_enabledContactFX", &AQPhysContactManager::m_enabledContactFX, CPF_Edit);
}

AQPhysContactManager* AQPhysContactManager::GetPhysContactManager(const UWorld* world)
{
    return TWorldActorRegistry<AQPhysContactManager>::Find(world);
}

void AQPhysContactManager::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    TWorldActorRegistry<AQPhysContactManager>::Add(this);
}

void AQPhysContactManager::EndPlay(EEndPlayReason::Type reason)
{
    TWorldActorRegistry<AQPhysContactManager>::Remove(this);
    Super::EndPlay(reason);
}

void AQPhysContactManager::Destroyed()
{
    // Covers an actor that is destroyed without EndPlay having run. When both run, Remove is
    // called twice for the same manager, so it has to accept one that is already gone.
    TWorldActorRegistry<AQPhysContactManager>::Remove(this);
    Super::Destroyed();
}

UParticleSystem* AQPhysContactManager::GetPhysContactFX_Particles(const UObject* source, FName contactTypeName, const UPhysicalMaterial* physMaterial,
                                                                  float contextValue) const
{
    const FQPhysContactFX* entry = FindPhysContactFX(source, contactTypeName, physMaterial, QE_PCF_Particles, contextValue);
    return entry ? entry->m_particles : nullptr;
}

UMaterialInterface* AQPhysContactManager::GetPhysContactFX_Decals(const UObject* source, FName contactTypeName, const UPhysicalMaterial* physMaterial,
                                                                  float contextValue) const
{
    const FQPhysContactFX* entry = FindPhysContactFX(source, contactTypeName, physMaterial, QE_PCF_Decals, contextValue);
    return entry ? entry->m_decal : nullptr;
}

UObject* AQPhysContactManager::GetPhysContactFX_Sounds(const UObject* source, FName contactTypeName, const UPhysicalMaterial* physMaterial,
                                                       float contextValue) const
{
    const FQPhysContactFX* entry = FindPhysContactFX(source, contactTypeName, physMaterial, QE_PCF_Sounds, contextValue);
    return entry ? entry->m_sound : nullptr;
}

const FQPhysContactFX* AQPhysContactManager::FindPhysContactFX(const UObject* source, FName contactTypeName, const UPhysicalMaterial* physMaterial,
                                                               QE_PhysContactFilter kind, float contextValue) const
{
    // a hit that names no contact type shows its damage type's
    if (contactTypeName.IsNone())
    {
        // A name given by the caller wins over the damage type's. The damage type may hold none as
        // well, which the next check turns into a null result.
        if (const UQEngineDamageType* damageType = Cast<UQEngineDamageType>(source)) contactTypeName = damageType->m_physContactTypeName;
    }
    if ((m_enabledContactFX & kind) == 0 || contactTypeName.IsNone() || !physMaterial) return nullptr;
    if (!m_physContactData)
    {
        // every impact would say it again
        if (!m_reportedMissingData)
        {
            UE_LOG(LogQPhysContact, Warning, "AQPhysContactManager::FindPhysContactFX : %s has no physical-contact data", *GetName());
            // Nothing clears the flag, so a manager warns once in its lifetime. It is mutable
            // because lookups are const.
            m_reportedMissingData = true;
        }
        return nullptr;
    }
    const FQPhysContactTypeData* contactType = m_physContactData->FindContactType(contactTypeName);
    if (!contactType)
    {
        UE_LOG(LogQPhysContact, Verbose, "AQPhysContactManager::FindPhysContactFX : unknown contact type %s (source %s)", *contactTypeName.ToString(),
               *NameOf(source));
        return nullptr;
    }
    const UPhysicalMaterial* material = physMaterial;
    // At most 32 materials are tried. A chain that simply ends leaves material null, while one cut
    // off by the limit leaves it pointing at the 33rd step. The check after the loop uses this to
    // tell a looping or overlong chain from a plain miss.
    for (int32 depth = 0; material && depth < MaxMaterialChainLength; ++depth)
    {
        // The nearest material with a fitting cell wins, even if a parent has one with a higher
        // minimum. Each kind is searched separately, so a material with only particles can still
        // take its sound from a parent.
        if (const FQPhysContactFX* entry = FindBestEntry(*contactType, material, kind, contextValue)) return entry;
        const UQEnginePhysicalMaterial* gameMaterial = Cast<UQEnginePhysicalMaterial>(material);
        material = gameMaterial ? gameMaterial->m_parentMaterial : nullptr;
    }
    if (material)
    {
        UE_LOG(LogQPhysContact, Warning, "AQPhysContactManager::FindPhysContactFX : material chain of %s is longer than %d (a loop?)", *NameOf(physMaterial),
               MaxMaterialChainLength);
        return nullptr;
    }
    UE_LOG(LogQPhysContact, Verbose, "AQPhysContactManager::FindPhysContactFX : no %u effect for contact type %s on %s (source %s)", static_cast<uint32>(kind),
           *contactTypeName.ToString(), *NameOf(physMaterial), *NameOf(source));
    return nullptr;
}

const FQPhysContactFX* AQPhysContactManager::FindBestEntry(const FQPhysContactTypeData& contactType, const UPhysicalMaterial* material,
                                                           QE_PhysContactFilter kind, float contextValue)
{
    // the strongest entry the impact reaches
    const FQPhysContactFX* best = nullptr;
    for (const FQPhysContactFX& entry : contactType.m_effects)
    {
        if (entry.m_physicalMaterial != material || !entry.HasEffect(kind) || contextValue < entry.m_minContextValue) continue;
        // With minimums of 0, 300 and 800, an impact of 500 is below the 800 cell and takes the
        // 300 one. The strict comparison keeps the first of several cells with equal minimums.
        if (!best || entry.m_minContextValue > best->m_minContextValue) best = &entry;
    }
    return best;
}
