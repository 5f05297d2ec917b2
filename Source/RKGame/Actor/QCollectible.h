// FQCollectible: a collectible as players keep it: its name, which names a row of the level's
// collectibles table. The journal reads the row's texts and assets through it (assets load on
// demand), and unlocking draws the rewards from the row's ranges.
#pragma once

#include "Core/Delegates/Delegate.h"
#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/SoftObjectPtr.h"

class UObject;
class UQAudioEvent;
class UStaticMesh;
struct FQCollectiblesDataTableRow;

struct FQCollectible
{
    DECLARE_STRUCT(FQCollectible)
public:
    static void DeclareReflection(FClassBuilder& c);

    // The row of the context's world, or null (None, no table, no such row).
    const FQCollectiblesDataTableRow* FindRow(const UObject* worldContextObject) const;

    // The row's asset reference, or null without a row. When the asset is not loaded yet and has a
    // path, a load is requested and the delegate runs once it is done; then ask again.
    const TAssetPtr<UObject>* GetTextureAsync(const UObject* worldContextObject, const FSimpleDelegate& onLoaded) const;
    const TAssetPtr<UStaticMesh>* GetMeshAsync(const UObject* worldContextObject, const FSimpleDelegate& onLoaded) const;
    const TAssetPtr<UQAudioEvent>* GetAudioAsync(const UObject* worldContextObject, const FSimpleDelegate& onLoaded) const;
    // [out] outText: the row's details; untouched (false) without a row.
    bool GetDisplayText(const UObject* worldContextObject, FString& outText) const;
    bool HasAudio(const UObject* worldContextObject) const;
    // A fresh draw from the row's range on every call (0 without a row).
    int32 GetAsp(const UObject* worldContextObject) const;
    int32 GetXp(const UObject* worldContextObject) const;

    // min + r (max - min) with r in [0, 1] from the 15-bit generator, truncated; max below min runs down.
    static int32 DrawReward(int32 min, int32 max);

    FName m_uniqueId;
};
