// FQAchievementsDataTableRow: one achievement of a map's achievements table; the row name is its id.
#pragma once

#include "CoreUObject/SoftObjectPtr.h"
#include "Engine/DataTableRowBase.h"

struct FQAchievementsDataTableRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQAchievementsDataTableRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    FText m_title;
    FText m_details;
    TAssetPtr<UObject> m_texture;  // the icon; clients load it when they show it
    FName m_emberpactEventId;      // the cross-title event it belongs to; nothing here reads it
    FName m_rewardsPackageId;      // granted on unlock; None: no reward
};

// The system's record of one achievement, built from its row.
struct FQAchievementInfo
{
    FName m_id;
    FText m_title;
    FText m_details;
    FName m_rewardsPackageId;
    TAssetPtr<UObject> m_texture;
    // the local player's platform state (a client's mirror); the server keeps each player's own
    bool m_unlocked = false;

    FString ToString() const;
};
