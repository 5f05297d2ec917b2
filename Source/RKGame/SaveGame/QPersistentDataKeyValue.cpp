/*
 * Registers key and value for saving; UQSaveGame fills such pairs from its numeric store and folds
 * them back after reading.
 */
#include "SaveGame/QPersistentDataKeyValue.h"

IMPLEMENT_STRUCT(FQPersistentDataKeyValue, "/Script/RKGame")

void FQPersistentDataKeyValue::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_key", &FQPersistentDataKeyValue::m_key, CPF_SaveGame);
    c.Property("m_value", &FQPersistentDataKeyValue::m_value, CPF_SaveGame);
}
