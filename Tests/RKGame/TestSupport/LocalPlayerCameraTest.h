// The fixture of the camera tests: a standalone game world with one game player controller, whose
// player camera the tests drive frame by frame.
#pragma once

#include "Camera/QPlayerCamera.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "PlayerController/QPlayerController.h"

#include <gtest/gtest.h>

class FLocalPlayerCameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/PlayerCameraMap");
        m_world->SetNetMode(NM_Standalone);
        m_controller = m_world->SpawnActor<AQPlayerController>();
        ASSERT_NE(m_controller, nullptr);
        m_camera = Cast<AQPlayerCamera>(m_controller->PlayerCameraManager);
        ASSERT_NE(m_camera, nullptr);
    }
    void TearDown() override
    {
        m_world->DestroyWorld();
        CollectGarbage();
    }

    UWorld* m_world = nullptr;
    AQPlayerController* m_controller = nullptr;
    AQPlayerCamera* m_camera = nullptr;
};
