#include "SaveGame/QCharacterProfileSaveGame.h"

IMPLEMENT_CLASS(UQCharacterProfileSaveGame, "/Script/RKGame", CLASS_None)

void UQCharacterProfileSaveGame::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_saveData", &UQCharacterProfileSaveGame::m_saveData, CPF_SaveGame);
}
