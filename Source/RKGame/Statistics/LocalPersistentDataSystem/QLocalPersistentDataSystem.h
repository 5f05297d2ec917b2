// UQLocalPersistentDataSystem: named float counters kept in a profile's numeric store (saved with it
// as m_internalPersistentData): total play time, achievement progress, scripts' counters. On a player's
// machine the stores are the local profile manager's current character and player profile. A
// dedicated server has no local profiles: there the store is the given player's own received
// character profile (for both databases, since the server never receives a player profile), and
// without a player none is available.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

class AQPlayerController;

enum EPersistentDatabase : uint8
{
    PersistentDatabase_CharacterProfile = 0,
    PersistentDatabase_PlayerProfile = 1,
    PersistentDatabase_MAX = 2,
};
DECLARE_ENUM(EPersistentDatabase)

class UQLocalPersistentDataSystem : public UObject
{
    DECLARE_CLASS(UQLocalPersistentDataSystem, UObject)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // player: whose profile holds the store on a dedicated server (ignored elsewhere).
    // The value, 0 when the key has none (the store is not changed) or the store is not available.
    static float GetValue(EPersistentDatabase db, FName name, AQPlayerController* player = nullptr);
    static void SetValue(EPersistentDatabase db, FName name, float value, AQPlayerController* player = nullptr);
    // The new value; 0 when the store is not available.
    static float AddToValue(EPersistentDatabase db, FName name, float value, AQPlayerController* player = nullptr);
    static float IncrementValue(EPersistentDatabase db, FName name, AQPlayerController* player = nullptr);

    // The stored value without adding the key or warning: false (r_value 0) when the store or the key
    // is not there. For readers that run often, such as the play time of every telemetry record.
    // Whether the store is there, without a warning.
    static bool HasStore(EPersistentDatabase db, AQPlayerController* player = nullptr);
    static bool FindValue(EPersistentDatabase db, FName name, float& r_value, AQPlayerController* player = nullptr);

    // The store's entry for the name (added as 0), or null with a Warning when the store is not there.
    static float* GetValueRef(EPersistentDatabase db, FName name, AQPlayerController* player = nullptr);
};
