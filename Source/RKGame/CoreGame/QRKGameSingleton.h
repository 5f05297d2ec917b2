// UQRKGameSingleton: the game's process-wide singleton, made by the engine at start-up from
// "GameSingletonClassName" and kept for the whole run. It holds the local profile manager, the
// engine-wide content preloader with its preload table, the character table and the run's demo type
// (-QDemoType=), and it answers the engine's join request with the current profile blob.
#pragma once

#include "CoreGame/QDemoType.h"
#include "CoreUObject/SoftObjectPtr.h"
#include "Engine/QEngineGameSingleton.h"

class UQDataTable;
class UQContentPreloader;
class UQRKProfileManager;

class UQRKGameSingleton : public UQEngineGameSingleton
{
    DECLARE_CLASS(UQRKGameSingleton, UQEngineGameSingleton)

public:
    explicit UQRKGameSingleton(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void PostInitProperties() override;
    void BeginDestroy() override;

    // ---- access ----------------------------------------------------------------------------
    // The engine's game singleton; asserts that it is one of ours.
    static UQRKGameSingleton& GetChecked();
    // The engine's game singleton when it is one of ours, else null.
    static UQRKGameSingleton* Get();

    // ---- engine seams ----------------------------------------------------------------------
    // The current character profile as a blob (waiting for the profiles to load when asked); false
    // without one.
    bool GetCurrentProfileBlob(FQGenericBlob& outBlob, bool bWaitForProfile) override;
    // Where a returning player last stood on the map: the profile's entry, else a fixed spot of the
    // game's two large maps, else zero.
    FVector GetPlayerLocationForLevel(FName levelName) override;

    // ---- demo type -------------------------------------------------------------------------
    // Sets the demo type from its exact (case-sensitive) keyword; other texts are logged and ignored.
    void ParseDemoType(const FString& text);
    FQDemoType GetDemoType() const { return m_demoType; }

    UQRKProfileManager* GetProfileManager() const { return m_profileManager; }
    UQContentPreloader* GetContentPreloader() const { return m_contentPreloader; }
    UQDataTable* GetCharacterDataTable() const { return m_characterDataTable; }
    // In place of the configured table (tests, tools).
    void SetCharacterDataTable(UQDataTable* table) { m_characterDataTable = table; }

    // ---- configuration ---------------------------------------------------------------------
    FString m_nameColorHTMLWhite;
    FString m_nameColorHTMLGreen;
    FString m_nameColorHTMLBlue;
    FString m_nameColorHTMLPurple;
    FString m_nameColorHTMLOrange;
    FStringAssetReference m_characterDataTablePtr;
    FStringAssetReference m_preloadAssetsDataTable;

private:
    FQDemoType m_demoType = FQDemoType::MilestoneDemo;
    UQRKProfileManager* m_profileManager = nullptr;     // none on templates
    UQContentPreloader* m_contentPreloader = nullptr;   // the engine-wide preloader
    UQDataTable* m_characterDataTable = nullptr;
};
