// A seasoned character's profile, the one the profile read is measured on and the fuzz seeds start
// from: its skills, and a record for each sector it has been to, where it stood last (anywhere on a
// map: positions are not round numbers). The same levels give the same bytes every time.
#pragma once

#include "Core/Math/RandomStream.h"
#include "Net/QGenericBlob.h"
#include "SaveGame/QCharacterProfileSaveGame.h"

// About the 13 KB a seasoned character's profile takes uncompressed.
constexpr int32 SeasonedProfileBytes = 13 * 1024;

// The save data of a seasoned character with levels sector records (what it held before goes).
inline void FillSeasonedProfile(FQPlayerCharacterSaveData& data, int32 levels)
{
    static const char* const Maps[] = {"Harbor_District", "Old_Town", "Industrial_Zone", "Forest_Outskirts", "Hospital", "Military_Base"};
    const FRandomStream random(4711);
    data.m_xp = 1843211;
    data.m_serumPoints = 412;
    data.m_serumSkillPoints = 37;
    data.m_availableSkillPoints = 3;
    data.m_skillPointsTotal = 61;
    data.m_selectedClassName = FName("QClass_Ranger");
    data.m_level = 48;
    data.m_health = 812.5f;
    data.m_characterName = "Rook of the Eastern Reach";
    data.m_lastLevelName = "/Game/Maps/Harbor_District";
    data.m_classSkillsAdded.Reset();
    for (int32 i = 0; i < 40; ++i) data.m_classSkillsAdded.Add(FName(*FString::Printf("QSkill_Ranger_Tier%d_Perk", i / 4), i % 4 + 1));
    data.m_levelData.Reset();
    for (int32 i = 0; i < levels; ++i)
    {
        FQPlayerCharacterLevelSaveData& level = data.m_levelData.Emplace_GetRef();
        level.m_levelName = FString::Printf("/Game/Maps/%s_Sector%d", Maps[i % 6], i / 6);
        level.m_lastLocation = FVector(random.FRandRange(-50000.0f, 50000.0f), random.FRandRange(-50000.0f, 50000.0f), random.FRandRange(-500.0f, 3000.0f));
    }
}

// Fills the profile with the fewest sector records whose uncompressed blob takes at least bytes;
// returns how many that is.
inline int32 FillSeasonedProfileOfSize(UQCharacterProfileSaveGame& profile, int32 bytes)
{
    FQGenericBlob blob;
    for (int32 levels = 1;; ++levels)
    {
        FillSeasonedProfile(profile.m_saveData, levels);
        profile.SerializeToBlob(blob, false);
        if (blob.m_blob.Num() >= bytes) return levels;
    }
}
