/*
 * Registers the level's data with reflection and keeps its actor list. Each actor remembers its
 * index in m_levelSlot, so removal can usually go straight to the entry. Removal leaves a null
 * there, which keeps the other actors' indices valid until CompactActors closes the gaps and
 * renumbers everyone. Code that walks Actors between the two must expect nulls.
 */
#include "Engine/Level.h"

#include "Engine/Actor.h"

IMPLEMENT_STRUCT(FQPPRAInitData, "/Script/Engine")
IMPLEMENT_STRUCT(FQPlacedPooledRelevantActor, "/Script/Engine")
IMPLEMENT_STRUCT(FQPlacedPooledRelevantActorType, "/Script/Engine")
IMPLEMENT_STRUCT(FQManagedLootPosition, "/Script/Engine")
IMPLEMENT_CLASS(ULevel, "/Script/Engine", CLASS_None)

void FQPPRAInitData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_objectInitData", &FQPPRAInitData::m_objectInitData);
    c.Property("m_assetInitData", &FQPPRAInitData::m_assetInitData);
    c.Property("m_byteInitData", &FQPPRAInitData::m_byteInitData);
}

void FQPlacedPooledRelevantActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_spawnLocation", &FQPlacedPooledRelevantActor::m_spawnLocation);
    c.Property("m_spawnRotation", &FQPlacedPooledRelevantActor::m_spawnRotation);
    c.Property("m_spawnScale", &FQPlacedPooledRelevantActor::m_spawnScale);
    c.Property("m_initData", &FQPlacedPooledRelevantActor::m_initData);
    // Transient, unlike the placement data above: it refers to a run-time actor.
    c.Property("m_spawnedActor", &FQPlacedPooledRelevantActor::m_spawnedActor, CPF_Transient);
}

void FQPlacedPooledRelevantActorType::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_actorClass", &FQPlacedPooledRelevantActorType::m_actorClass);
    // Both radii are squared, to be compared with squared distances: 100 units is stored as 10000.
    c.Property("m_spawnRadiusSq", &FQPlacedPooledRelevantActorType::m_spawnRadiusSq);
    c.Property("m_despawnRadiusSq", &FQPlacedPooledRelevantActorType::m_despawnRadiusSq);
    c.Property("m_actorList", &FQPlacedPooledRelevantActorType::m_actorList);
}

void FQManagedLootPosition::DeclareReflection(FClassBuilder& c)
{
    using T = FQManagedLootPosition;
    c.Property("m_lootTransform", &T::m_lootTransform);
    c.Property("m_owningActor", &T::m_owningActor);
    c.Property("m_localIndex", &T::m_localIndex);
    c.Property("m_randomiseYaw", &T::m_randomiseYaw);
    c.Property("m_physicaliseActor", &T::m_physicaliseActor);
    c.Property("m_initialVelocity", &T::m_initialVelocity);
    c.Property("m_initialAngularVelocity", &T::m_initialAngularVelocity);
    c.Property("m_lootAttachBone", &T::m_lootAttachBone);
}

ULevel::ULevel(const FObjectInitializer& init) : Super(init) {}

void ULevel::DeclareReflection(FClassBuilder& c)
{
    c.Property("Actors", &ULevel::Actors);
    c.Property("m_placedPooledRelevantActors", &ULevel::m_placedPooledRelevantActors);
    c.Property("m_PPRADataVersion", &ULevel::m_PPRADataVersion);
    c.Property("m_staticLootPositions", &ULevel::m_staticLootPositions);
}

FQPlacedPooledRelevantActorType* ULevel::FindPlacedPooledRelevantActorType(UClass* actorClass)
{
    check(actorClass);
    for (FQPlacedPooledRelevantActorType& type : m_placedPooledRelevantActors)
    {
        // Exact match: a subclass of a listed class is not found. The returned pointer goes into
        // the array, so adding or removing types can invalidate it.
        if (type.m_actorClass.Get() == actorClass) return &type;
    }
    return nullptr;
}

FName ULevel::GetPackageName() const
{
    UPackage* package = GetOutermost();
    return package ? package->GetFName() : NAME_None;
}

void ULevel::AddActor(AActor* actor)
{
    // The actor must not be null or already listed, since it can remember just one slot.
    actor->m_levelSlot = Actors.Add(actor);
}

void ULevel::RemoveActor(AActor* actor)
{
    // the hint may be stale when the list was changed by hand
    int32 slot = actor->m_levelSlot;
    // The bounds test comes first so that INDEX_NONE or an old index is never used to read the
    // array.
    if (!Actors.IsValidIndex(slot) || Actors[slot] != actor) slot = Actors.Find(actor);
    // From [A, B, C], removing B gives [A, null, C], and C keeps slot 2. An actor that isn't
    // listed changes no entry.
    if (slot != INDEX_NONE) Actors[slot] = nullptr;
    actor->m_levelSlot = INDEX_NONE;
}

void ULevel::CompactActors()
{
    Actors.RemoveAll([](AActor* actor) { return actor == nullptr; });
    // Safe to dereference now that the nulls are gone. [A, null, C] has become [A, C], so C's slot
    // goes from 2 to 1; indices held elsewhere are out of date after this.
    for (int32 i = 0; i < Actors.Num(); ++i) Actors[i]->m_levelSlot = i;
}
