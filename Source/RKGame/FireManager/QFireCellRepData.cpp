/*
 * Declares the fire system's network records and their fields to the reflection system, so that
 * code working by property can find them. Each container holds an array of records, and each
 * record names its own level, so one container can cover several levels.
 */
#include "FireManager/QFireCellRepData.h"

#include "Engine/Level.h"

IMPLEMENT_STRUCT(FQS_FireCellInstigationRepData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_FireCellInstigationRepDataContainer, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_FireCellInitialRepData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_FireCellInitialRepDataContainer, "/Script/RKGame")

void FQS_FireCellInstigationRepData::DeclareReflection(FClassBuilder& c)
{
    // Cell indices mean something only within one level's grid, so the level must accompany them.
    c.Property("m_level", &FQS_FireCellInstigationRepData::m_level);
    c.Property("m_burningCellIndices", &FQS_FireCellInstigationRepData::m_burningCellIndices);
    c.Property("m_regenerationCellIndices", &FQS_FireCellInstigationRepData::m_regenerationCellIndices);
    // These two lists hold foliage instance indices, not cell indices.
    c.Property("m_cutInstanceIndices", &FQS_FireCellInstigationRepData::m_cutInstanceIndices);
    c.Property("m_regenerationCutInstanceIndices", &FQS_FireCellInstigationRepData::m_regenerationCutInstanceIndices);
}

void FQS_FireCellInstigationRepDataContainer::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_dataForLevels", &FQS_FireCellInstigationRepDataContainer::m_dataForLevels);
}

void FQS_FireCellInitialRepData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_level", &FQS_FireCellInitialRepData::m_level);
    c.Property("m_burnedCellIndices", &FQS_FireCellInitialRepData::m_burnedCellIndices);
    c.Property("m_burningCellIndices", &FQS_FireCellInitialRepData::m_burningCellIndices);
    // Runs parallel to m_burningCellIndices: entry i is the time of the cell at entry i, so both
    // arrays need the same length and order.
    c.Property("m_burningCellDeltaTimes", &FQS_FireCellInitialRepData::m_burningCellDeltaTimes);
}

void FQS_FireCellInitialRepDataContainer::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_dataForLevels", &FQS_FireCellInitialRepDataContainer::m_dataForLevels);
}
