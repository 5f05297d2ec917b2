/*
 * Fills, empties and describes one character record, m_saveData, which the methods here all work
 * on. The views build their texts and lists from the record on each call, so they follow a reset
 * or a deletion at once. Emptying the slot also saves it, while a reset changes memory only and
 * leaves the saving to its caller. Challenge progress flows one way, from this record into the
 * player profile held by the profile manager.
 */
#include "SaveGame/QCharacterProfileSaveGame.h"

#include "CoreGame/QRKGameSingleton.h"
#include "GameFramework/LocalPlayer.h"
#include "Profile/QRKProfileManager.h"
#include "SaveGame/QPlayerProfileSaveGame.h"
#include "VoiceLines/QVoiceLinePlayerClass.h"

IMPLEMENT_CLASS(UQCharacterProfileSaveGame, "/Script/RKGame", CLASS_None)

void UQCharacterProfileSaveGame::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_saveData", &UQCharacterProfileSaveGame::m_saveData, CPF_SaveGame);
    c.Function("Reset", &UQCharacterProfileSaveGame::Reset);
    c.Function("DeleteProfile", &UQCharacterProfileSaveGame::DeleteProfile);
    c.Function("GetProfileClassName", &UQCharacterProfileSaveGame::GetProfileClassName);
    c.Function("GetSaveDataArray", &UQCharacterProfileSaveGame::GetSaveDataArray);
    c.Function("GetAllMapNames", &UQCharacterProfileSaveGame::GetAllMapNames);
    c.Function("GetProfileDetails", &UQCharacterProfileSaveGame::GetProfileDetails);
}

void UQCharacterProfileSaveGame::Reset(FName newClass, const FString& newName)
{
    // The whole record is replaced first, so class and name must be set after this line or they
    // would be lost with the old progress.
    m_saveData = FQPlayerCharacterSaveData();
    m_saveData.m_selectedClassName = newClass;
    FString name = newName;
    // With neither a name nor a class the name stays empty, and GetProfileDetails then reports "No
    // Profile".
    if (name.IsEmpty() && !newClass.IsNone())
    {
        const ULocalPlayer* player = FindFirstLocalPlayer(this);
        name = player ? player->GetNickname() : FString();
        if (name.IsEmpty()) name = "NewCharacter";
    }
    // The cut applies to a nickname as well as to a given name: one of 20 characters keeps its
    // first 15.
    m_saveData.m_characterName = name.Left(MaxCharacterNameLength);
}

void UQCharacterProfileSaveGame::DeleteProfile()
{
    // The object itself lives on as a free slot, since a default record has no class name. It is
    // emptied before the broadcast, so a listener that reads this profile finds the empty record.
    m_saveData = FQPlayerCharacterSaveData();
    SaveToDisk(this);
    const UQRKGameSingleton* singleton = UQRKGameSingleton::Get();
    UQRKProfileManager* manager = singleton ? singleton->GetProfileManager() : nullptr;
    if (manager && manager->GetCurrentCharacterProfile(false) == this) manager->OnProfileChanged.Broadcast();
}

TArray<FString> UQCharacterProfileSaveGame::GetSaveDataArray() const
{
    // Callers can tell these values apart only by position, so the order must stay as it is; the
    // numbers are plain decimal text.
    return {m_saveData.m_selectedClassName.ToString(), m_saveData.m_characterName, FString::Printf("%d", m_saveData.m_level),
            FString::Printf("%d", m_saveData.m_xp), m_saveData.m_lastLevelName};
}

TArray<FString> UQCharacterProfileSaveGame::GetAllMapNames() const
{
    TArray<FString> names;
    for (const FQPlayerCharacterLevelSaveData& level : m_saveData.m_levelData) names.Add(level.m_levelName);
    return names;
}

FText UQCharacterProfileSaveGame::GetClassDisplayText() const
{
    // The case numbers must match the order of PlayerClassIndexFromName; an index outside 0 to 3
    // gives the unknown class text.
    switch (UQVoiceLinePlayerClass::PlayerClassIndexFromName(m_saveData.m_selectedClassName))
    {
    case 0: return NSLOCTEXT("QProfile", "BerserkerName", "Berserker");
    case 1: return NSLOCTEXT("QProfile", "SpeederName", "Speeder");
    case 2: return NSLOCTEXT("QProfile", "VuroRizName", "Hunter");
    case 3: return NSLOCTEXT("QProfile", "SupportName", "Bishop");
    default: return NSLOCTEXT("QProfile", "UnknownCharacterClassName", "UnknownClass");
    }
}

FText UQCharacterProfileSaveGame::GetProfileDetails() const
{
    if (m_saveData.m_characterName.IsEmpty()) return NSLOCTEXT("QProfile", "NoProfile", "No Profile");
    FFormatNamedArguments arguments;
    arguments.Add("PlayerName", FText::FromString(m_saveData.m_characterName));
    arguments.Add("CharLevel", FText::AsNumber(m_saveData.m_level));
    arguments.Add("ClassName", GetClassDisplayText());
    // A character Ann of level 12 whose class has index 1 reads "Ann: Level 12 Speeder". The named
    // arguments let a translation reorder the parts.
    return FText::Format(NSLOCTEXT("QProfile", "Profile details", "{PlayerName}: Level {CharLevel} {ClassName}"), arguments);
}

void UQCharacterProfileSaveGame::SaveChallengesToPlayerProfile(UObject* caller)
{
    const UQRKGameSingleton* singleton = UQRKGameSingleton::Get();
    const UQRKProfileManager* manager = singleton ? singleton->GetProfileManager() : nullptr;
    // Until the profile data is loaded nothing is merged or saved. Calling again later is enough
    // to catch up, because the merge compares progress values and does not add them up.
    UQPlayerProfileSaveGame* playerProfile = manager && manager->IsProfileDataLoaded() ? manager->GetPlayerProfile() : nullptr;
    if (!playerProfile) return;
    playerProfile->MergeChallenges(m_saveData.m_challenges);
    playerProfile->SaveToDisk(caller);
}
