/*
 * Stores session settings and search parameters as typed values under name keys, and looks up
 * registered players. The Set overloads wrap a value together with its advertisement type or
 * comparison operator, and the Get overloads share one template per map. A search object begins
 * with default parameters, which FOnlineSessionNull::MatchesQuery later compares with a session's
 * settings.
 */
#include "Online/OnlineSessionSettings.h"

FString FOnlineSessionSetting::ToString() const
{
    return FString::Printf("%s :%s", *Data.ToString(), EOnlineDataAdvertisementType::ToString(AdvertisementType));
}

namespace
{
// Fails when the key is missing or the stored value can't be read as T. A missing key leaves out
// untouched, so callers can preload a default, as ResolveConnectString does with a beacon port of
// 0.
template <typename T>
bool GetSetting(const TMap<FName, FOnlineSessionSetting>& settings, FName key, T& out)
{
    const FOnlineSessionSetting* setting = settings.Find(key);
    return setting && setting->Data.GetValue(out);
}

template <typename T>
bool GetParam(const TMap<FName, FOnlineSessionSearchParam>& params, FName key, T& out)
{
    const FOnlineSessionSearchParam* param = params.Find(key);
    return param && param->Data.GetValue(out);
}
}

// Setting an existing key replaces the whole entry, so the advertisement type changes together
// with the value.
void FOnlineSessionSettings::Set(FName key, int32 value, EOnlineDataAdvertisementType::Type type) { Settings.Add(key, FOnlineSessionSetting(value, type)); }
void FOnlineSessionSettings::Set(FName key, float value, EOnlineDataAdvertisementType::Type type) { Settings.Add(key, FOnlineSessionSetting(value, type)); }
void FOnlineSessionSettings::Set(FName key, const FString& value, EOnlineDataAdvertisementType::Type type) { Settings.Add(key, FOnlineSessionSetting(value, type)); }
void FOnlineSessionSettings::Set(FName key, bool value, EOnlineDataAdvertisementType::Type type) { Settings.Add(key, FOnlineSessionSetting(value, type)); }
void FOnlineSessionSettings::Set(FName key, const FOnlineSessionSetting& setting) { Settings.Add(key, setting); }

bool FOnlineSessionSettings::Get(FName key, int32& out) const { return GetSetting(Settings, key, out); }
bool FOnlineSessionSettings::Get(FName key, float& out) const { return GetSetting(Settings, key, out); }
bool FOnlineSessionSettings::Get(FName key, FString& out) const { return GetSetting(Settings, key, out); }
bool FOnlineSessionSettings::Get(FName key, bool& out) const { return GetSetting(Settings, key, out); }

bool FOnlineSessionSettings::Remove(FName key)
{
    // The map reports how many entries it removed, so an absent key gives false.
    return Settings.Remove(key) > 0;
}

EOnlineDataAdvertisementType::Type FOnlineSessionSettings::GetAdvertisementType(FName key) const
{
    const FOnlineSessionSetting* setting = Settings.Find(key);
    // An unknown key reads as DontAdvertise, in line with searches, which treat unadvertised and
    // missing settings alike.
    return setting ? setting->AdvertisementType : EOnlineDataAdvertisementType::DontAdvertise;
}

int32 FNamedOnlineSession::FindRegisteredPlayer(const FUniqueNetId& playerId) const
{
    for (int32 i = 0; i < RegisteredPlayers.Num(); ++i)
    {
        // Compares the ids themselves, not the pointers, so a freshly built id for the same player
        // is found. The returned index holds only until the player list changes.
        if (*RegisteredPlayers[i] == playerId) return i;
    }
    return INDEX_NONE;
}

// There is one entry per key, operator included. A second Set on the same key replaces the first,
// so a range with a lower and an upper bound can't be expressed on a single key.
void FOnlineSearchSettings::Set(FName key, int32 value, EOnlineComparisonOp::Type op) { SearchParams.Add(key, FOnlineSessionSearchParam{FVariantData(value), op}); }
void FOnlineSearchSettings::Set(FName key, float value, EOnlineComparisonOp::Type op) { SearchParams.Add(key, FOnlineSessionSearchParam{FVariantData(value), op}); }
void FOnlineSearchSettings::Set(FName key, const FString& value, EOnlineComparisonOp::Type op) { SearchParams.Add(key, FOnlineSessionSearchParam{FVariantData(value), op}); }
void FOnlineSearchSettings::Set(FName key, bool value, EOnlineComparisonOp::Type op) { SearchParams.Add(key, FOnlineSessionSearchParam{FVariantData(value), op}); }

bool FOnlineSearchSettings::Get(FName key, int32& out) const { return GetParam(SearchParams, key, out); }
bool FOnlineSearchSettings::Get(FName key, float& out) const { return GetParam(SearchParams, key, out); }
bool FOnlineSearchSettings::Get(FName key, FString& out) const { return GetParam(SearchParams, key, out); }
bool FOnlineSearchSettings::Get(FName key, bool& out) const { return GetParam(SearchParams, key, out); }

FOnlineSessionSearch::FOnlineSessionSearch()
{
    // every search starts with these; a game's search overwrites what it cares about
    QuerySettings.Set(SETTING_MAPNAME, FString(), EOnlineComparisonOp::Equals);
    // These flags filter only when true, so the false defaults exclude no session.
    QuerySettings.Set(SEARCH_DEDICATED_ONLY, false, EOnlineComparisonOp::Equals);
    QuerySettings.Set(SEARCH_EMPTY_SERVERS_ONLY, false, EOnlineComparisonOp::Equals);
    QuerySettings.Set(SEARCH_SECURE_SERVERS_ONLY, false, EOnlineComparisonOp::Equals);
}
