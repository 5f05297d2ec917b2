// AQPhysContactManager: the level's actor that answers "what does an impact of this contact type on
// this surface look like": the particle system, decal and sound its contact data give. The world
// keeps one (placed in the level); the collision handler, footsteps, weapons and vehicle wheels ask it.
//
// A lookup tries the surface's material, then its m_parentMaterial, and so on up the chain, until an
// entry of the contact type has an effect of the asked kind for the impact value; none when the level
// has no contact data, the contact type is unknown or no material of the chain has an entry.
#pragma once

#include "Engine/Actor.h"
#include "PhysContact/QPhysContactData.h"

DECLARE_LOG_CATEGORY_EXTERN(LogQPhysContact, Log, All);

class UWorld;

class AQPhysContactManager : public AActor
{
    DECLARE_CLASS(AQPhysContactManager, AActor)

public:
    explicit AQPhysContactManager(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The world's manager (the first placed), or null. Asked on every hard impact: found without a
    // walk over the world's actors.
    static AQPhysContactManager* GetPhysContactManager(const UWorld* world);
    // The manager is its world's from its initialisation until it ends play or is destroyed.
    void PostInitializeComponents() override;
    void EndPlay(EEndPlayReason::Type reason) override;
    void Destroyed() override;

    // @name lookups
    // source: what caused the contact [opt]; a UQEngineDamageType gives the contact type when the
    // name is none. contextValue: the impact's strength (the relative speed for physics impacts, 0
    // for a plain surface query).
    UParticleSystem* GetPhysContactFX_Particles(const UObject* source, FName contactTypeName, const UPhysicalMaterial* physMaterial,
                                                float contextValue = 0.0f) const;
    UMaterialInterface* GetPhysContactFX_Decals(const UObject* source, FName contactTypeName, const UPhysicalMaterial* physMaterial,
                                                float contextValue = 0.0f) const;
    UObject* GetPhysContactFX_Sounds(const UObject* source, FName contactTypeName, const UPhysicalMaterial* physMaterial,
                                     float contextValue = 0.0f) const;
    // The cell a lookup of that kind (one QE_PhysContactFilter bit) uses, or null.
    const FQPhysContactFX* FindPhysContactFX(const UObject* source, FName contactTypeName, const UPhysicalMaterial* physMaterial,
                                             QE_PhysContactFilter kind, float contextValue) const;

    // @name settings
    UQPhysContactData* m_physContactData = nullptr;  // the level's contact data
    uint32 m_enabledContactFX = QE_PCF_All;          // the kinds this manager serves (QE_PhysContactFilter bits)

private:
    // Content may make a chain loop or run long: a lookup stops after this many materials.
    static constexpr int32 MaxMaterialChainLength = 32;

    static const FQPhysContactFX* FindBestEntry(const FQPhysContactTypeData& contactType, const UPhysicalMaterial* material,
                                                QE_PhysContactFilter kind, float contextValue);
    mutable bool m_reportedMissingData = false;
};
