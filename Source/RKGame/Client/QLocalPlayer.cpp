/*
 * Picks the player's nickname from the first source that has one and ties the player to the game's
 * online session class. Nothing is cached, so a name follows a change of profile at the next call.
 */
#include "QLocalPlayer.h"

#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "CoreGame/QRKGameSingleton.h"
#include "Online/QOnlineSessionClient.h"
#include "Profile/QRKProfileManager.h"
#include "SaveGame/QCharacterProfileSaveGame.h"

IMPLEMENT_CLASS(UQLocalPlayer, "/Script/RKGame", CLASS_Transient | CLASS_Config)

FString UQLocalPlayer::GetNickname() const
{
    FString commandLineName;
    // Comes first, so the switch overrides even a loaded character's name.
    if (FParse::Value(FCommandLine::Get(), "-Name=", commandLineName)) return commandLineName;

    const UQRKGameSingleton* singleton = UQRKGameSingleton::Get();
    UQRKProfileManager* profiles = singleton ? singleton->GetProfileManager() : nullptr;
    if (profiles && profiles->IsProfileDataLoaded())
    {
        const UQCharacterProfileSaveGame* profile = profiles->GetCurrentCharacterProfile(false);
        // An empty character name counts as none and falls through to the parent's nickname.
        if (profile && !profile->m_saveData.m_characterName.IsEmpty()) return profile->m_saveData.m_characterName;
    }
    return Super::GetNickname();
}

UClass* UQLocalPlayer::GetOnlineSessionClass() const
{
    return UQOnlineSessionClient::StaticClass();
}

UQOnlineSessionClient* UQLocalPlayer::GetOnlineSessionClient() const
{
    return Cast<UQOnlineSessionClient>(GetOnlineSession());
}
