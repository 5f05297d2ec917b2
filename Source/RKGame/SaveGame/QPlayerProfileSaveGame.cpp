/*
 * Keeps the account-wide settings and challenge progress. The two setters save by themselves when
 * a value changes, whereas MergeChallenges changes memory only and its caller must save.
 */
#include "SaveGame/QPlayerProfileSaveGame.h"

#include "Online/OnlineSubsystem.h"

IMPLEMENT_CLASS(UQPlayerProfileSaveGame, "/Script/RKGame", CLASS_None)

void UQPlayerProfileSaveGame::DeclareReflection(FClassBuilder& c)
{
    // Defaults are left out of a save game, so changing the default of this flag would change what
    // profiles saved without it mean.
    c.Property("m_onlinePlayEnabled", &UQPlayerProfileSaveGame::m_onlinePlayEnabled, CPF_SaveGame);
    c.Property("m_onlineSessionKey", &UQPlayerProfileSaveGame::m_onlineSessionKey, CPF_SaveGame);
    c.Property("m_challenges", &UQPlayerProfileSaveGame::m_challenges, CPF_SaveGame);
    c.Function("GetOnlinePlayEnabled", &UQPlayerProfileSaveGame::GetOnlinePlayEnabled);
    c.Function("SetOnlinePlayEnabled", &UQPlayerProfileSaveGame::SetOnlinePlayEnabled);
}

bool UQPlayerProfileSaveGame::GetOnlinePlayEnabled() const
{
    if (!m_onlinePlayEnabled) return false;
    // local user 0 as the online identity knows it
    const IOnlineSubsystem* online = IOnlineSubsystem::Get();
    const IOnlineIdentityPtr identity = online ? online->GetIdentityInterface() : IOnlineIdentityPtr();
    return identity && identity->GetLoginStatus(0) == ELoginStatus::LoggedIn;
}

void UQPlayerProfileSaveGame::SetOnlinePlayEnabled(bool enabled)
{
    // This compares the stored choice, not what GetOnlinePlayEnabled returns: that can be false
    // for a logged-out player whose choice is already true, and then nothing is saved.
    if (m_onlinePlayEnabled == enabled) return;
    m_onlinePlayEnabled = enabled;
    SaveToDisk(this);
}

void UQPlayerProfileSaveGame::SetSessionKey(const FString& key)
{
    if (m_onlineSessionKey.Equals(key, ESearchCase::IgnoreCase)) return;
    m_onlineSessionKey = key;
    SaveToDisk(this);
}

void UQPlayerProfileSaveGame::MergeChallenges(const TArray<FQChallenge>& challenges)
{
    for (const FQChallenge& challenge : challenges)
    {
        FQChallenge* own = m_challenges.FindByPredicate([&](const FQChallenge& entry) { return entry.m_uniqueId == challenge.m_uniqueId; });
        // Progress never falls: 5 held against 3 given stays 5, against 8 it becomes 8. A new
        // challenge given as -2 is added with 0.
        if (own) own->m_progress = FMath::Max(own->m_progress, challenge.m_progress);
        else m_challenges.Add({challenge.m_uniqueId, FMath::Max(challenge.m_progress, 0)});
    }
}
