/*
 * Registers the preload row and exposes both fields to reflection, where the editor shows them but
 * cannot change them.
 */
#include "CoreGame/QPreloadedAssetDataTableRow.h"

IMPLEMENT_STRUCT(FQPreloadedAssetDataTableRow, "/Script/RKGame")

void FQPreloadedAssetDataTableRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_assetToLoad", &FQPreloadedAssetDataTableRow::m_assetToLoad, CPF_Edit | CPF_EditConst);
    c.Property("m_notOnDedServer", &FQPreloadedAssetDataTableRow::m_notOnDedServer, CPF_Edit | CPF_EditConst);
}
