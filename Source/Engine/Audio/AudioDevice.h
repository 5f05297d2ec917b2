// FAudioDevice and FAudioDeviceManager: the engine's seam to an audio module. The engine does not
// make sound itself; at start-up its audio device creation loads the module named by
// "AudioDeviceModuleName" ([Audio] of the engine settings) and asks it for a device. A dedicated
// server makes none, so game code that asks for the device gets null there and skips its sound work.
//
// Modules make themselves known by name when they are linked (a static FAudioDeviceModuleRegistrar);
// "loading" a module is finding it in that list.
#pragma once

#include "Core/CoreMinimal.h"

#include <memory>

class UWorld;

class FAudioDevice
{
public:
    virtual ~FAudioDevice() = default;

    // Called once, right after the module created the device; the engine ignores the result.
    virtual bool Init() = 0;
    // Once per engine frame, after the worlds ticked.
    virtual void Update(float deltaSeconds) {}
    // Before the device is destroyed.
    virtual void Teardown() {}

    // A master volume on top of every other (0 silences the device), set by game code for a while,
    // such as while the client is still connecting.
    void SetTransientMasterVolume(float volume) { m_transientMasterVolume = volume; }
    float GetTransientMasterVolume() const { return m_transientMasterVolume; }

private:
    float m_transientMasterVolume = 1.0f;
};

class IAudioDeviceModule
{
public:
    virtual ~IAudioDeviceModule() = default;
    // A new device, not yet initialised, or null when the module can not make one.
    virtual FAudioDevice* CreateAudioDevice() = 0;
};

class FAudioDeviceManager
{
public:
    // ---- modules ---------------------------------------------------------------------------
    static void RegisterModule(FName moduleName, IAudioDeviceModule* module);
    // The linked module of that name, null when there is none.
    static IAudioDeviceModule* LoadModule(FName moduleName);

    // ---- the engine's device ---------------------------------------------------------------
    // Whether this process makes an audio device: never for a dedicated server.
    static bool ShouldCreateAudioDevice();
    // Loads the module, asks it for a device, initialises it and keeps it as the main device.
    // Null (with a log line) when the module is unknown or makes none; null without a line on a
    // dedicated server.
    static FAudioDevice* CreateMainAudioDevice(FName moduleName);
    // The device the engine made (or a test installed), null when none.
    static FAudioDevice* GetMainAudioDevice();
    // Installs device as the main device (tearing down the one before); null removes it.
    static void SetMainAudioDevice(std::unique_ptr<FAudioDevice> device);
    static void ShutdownMainAudioDevice() { SetMainAudioDevice(nullptr); }

    // The device a world plays through: the main device, none in a dedicated-server world (so a
    // server world and client worlds in one process each behave as their own process would).
    static FAudioDevice* GetAudioDeviceForWorld(const UWorld* world);
};

struct FAudioDeviceModuleRegistrar
{
    FAudioDeviceModuleRegistrar(const char* moduleName, IAudioDeviceModule* module) { FAudioDeviceManager::RegisterModule(FName(moduleName), module); }
};
