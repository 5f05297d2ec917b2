// The fire system's network records: the batched news of ignitions and regrowth per level
// (FQS_FireCellInstigationRepData, sent by UQFireManager's multicast) and the full state of a level for
// a player who joins while fires burn (FQS_FireCellInitialRepData, sent by the player controller's
// late-joiner calls). Cell indices are indices into the level grid's key-sorted cell list.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "Engine/Level.h"

struct FQS_FireCellInstigationRepData
{
    DECLARE_STRUCT(FQS_FireCellInstigationRepData)
public:
    static void DeclareReflection(FClassBuilder& c);
    ULevel* m_level = nullptr;
    TArray<int32> m_burningCellIndices;              // ignited since the last send
    TArray<int32> m_regenerationCellIndices;         // restored since the last send
    TArray<uint32> m_cutInstanceIndices;             // foliage instances cut since the last send
    TArray<uint32> m_regenerationCutInstanceIndices; // cut instances regrown since the last send
};

struct FQS_FireCellInstigationRepDataContainer
{
    DECLARE_STRUCT(FQS_FireCellInstigationRepDataContainer)
public:
    static void DeclareReflection(FClassBuilder& c);
    TArray<FQS_FireCellInstigationRepData> m_dataForLevels;
};

struct FQS_FireCellInitialRepData
{
    DECLARE_STRUCT(FQS_FireCellInitialRepData)
public:
    static void DeclareReflection(FClassBuilder& c);
    ULevel* m_level = nullptr;
    TArray<int32> m_burnedCellIndices;
    TArray<int32> m_burningCellIndices;
    TArray<float> m_burningCellDeltaTimes;  // per burning cell: seconds it has burnt already
};

struct FQS_FireCellInitialRepDataContainer
{
    DECLARE_STRUCT(FQS_FireCellInitialRepDataContainer)
public:
    static void DeclareReflection(FClassBuilder& c);
    TArray<FQS_FireCellInitialRepData> m_dataForLevels;
};
