// The weapon power table in a server world's settings, and that world as the current one of a game
// engine of the scope's own (where weapons look their power up): rarity points 10..50, name colours
// from 20, 30, 40, 50, and extra rows a test adds. Everything is undone when the scope goes.
#pragma once

#include "CoreGame/QWorldSettings.h"
#include "DataTable/QDataTable.h"
#include "Engine/World.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"

#include <memory>

class FWeaponPowerTableScope
{
public:
    FWeaponPowerTableScope(UWorld* serverWorld, bool bWithSingleton, const char* extraRows = "")
        : m_engine(std::make_unique<FScopedGameEngine>(bWithSingleton))
    {
        m_context = &m_engine->Engine()->CreateNewWorldContext(EWorldType::Game);
        m_context->SetCurrentWorld(serverWorld);
        m_table = NewObject<UQDataTable>();
        m_table->AddToRoot();
        const FString text = FString("RowStruct=QWeaponPowerThresholdsDataTableRow\n"
                                     "[DefaultPowerPoints]\nm_tier1Points=10\nm_tier2Points=20\nm_tier3Points=30\nm_tier4Points=40\nm_tier5Points=50\n"
                                     "[DefaultNameColorThresholds]\nm_tier1Points=0\nm_tier2Points=20\nm_tier3Points=30\nm_tier4Points=40\nm_tier5Points=50\n") +
                             extraRows;
        m_isReady = m_table->ReadFromText(text, "power.tablesrc");
        if (AQWorldSettings* settings = serverWorld ? Cast<AQWorldSettings>(serverWorld->GetWorldSettings()) : nullptr)
            settings->m_weaponPowerPointsDataTablePtr = m_table;
        else
            m_isReady = false;
    }
    ~FWeaponPowerTableScope()
    {
        m_table->RemoveFromRoot();
        // the test owns the server world: the context only lends it to the engine
        m_context->SetCurrentWorld(nullptr);
        m_engine->Engine()->DestroyWorldContext(nullptr);
    }
    FWeaponPowerTableScope(const FWeaponPowerTableScope&) = delete;
    FWeaponPowerTableScope& operator=(const FWeaponPowerTableScope&) = delete;

    bool IsReady() const { return m_isReady; }
    UQRKGameSingleton* Singleton() const { return m_engine->Singleton(); }

private:
    std::unique_ptr<FScopedGameEngine> m_engine;
    FWorldContext* m_context = nullptr;
    UQDataTable* m_table = nullptr;
    bool m_isReady = false;
};
