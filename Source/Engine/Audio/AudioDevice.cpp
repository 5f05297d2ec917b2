/*
 * Keeps the modules by name and owns the process's one main audio device. CreateMainAudioDevice
 * checks that the process wants audio, finds the module, has it build a device, initialises that
 * device and installs it. An installed device gets its Teardown call before another replaces it or
 * null removes it.
 */
#include "Audio/AudioDevice.h"

#include "Core/Misc/App.h"
#include "Engine/World.h"
#include "Net/NetTestHooks.h"

DEFINE_LOG_CATEGORY_STATIC(LogAudio, Log, All);

namespace
{
// The map is built on first use, so registrars in other source files can add to it during static
// initialisation, whatever order they run in.
TMap<FName, IAudioDeviceModule*>& Modules()
{
    static TMap<FName, IAudioDeviceModule*> modules;
    return modules;
}

std::unique_ptr<FAudioDevice>& MainDevice()
{
    static std::unique_ptr<FAudioDevice> device;
    return device;
}

// A device a test installed must not reach the next test.
const bool s_resetHookAdded = [] {
    UE::Net::AddResetForTestsHook(&FAudioDeviceManager::ShutdownMainAudioDevice);
    return true;
}();
}

void FAudioDeviceManager::RegisterModule(FName moduleName, IAudioDeviceModule* module)
{
    // Only the pointer is kept and nothing here deletes it, so the module must outlive its use
    // through this map.
    Modules().Add(moduleName, module);
}

IAudioDeviceModule* FAudioDeviceManager::LoadModule(FName moduleName)
{
    IAudioDeviceModule** found = Modules().Find(moduleName);
    return found ? *found : nullptr;
}

bool FAudioDeviceManager::ShouldCreateAudioDevice()
{
    return !FApp::IsRunningDedicatedServer();
}

FAudioDevice* FAudioDeviceManager::CreateMainAudioDevice(FName moduleName)
{
    if (!ShouldCreateAudioDevice()) return nullptr;
    IAudioDeviceModule* module = LoadModule(moduleName);
    if (!module)
    {
        UE_LOG(LogAudio, Warning, "Could not find audio module '%s'; running without audio.", *moduleName.ToString());
        return nullptr;
    }
    std::unique_ptr<FAudioDevice> device(module->CreateAudioDevice());
    if (!device)
    {
        UE_LOG(LogAudio, Warning, "Audio module '%s' made no audio device; running without audio.", *moduleName.ToString());
        return nullptr;
    }
    // Init comes before installation, so GetMainAudioDevice does not return this device half set
    // up. SetMainAudioDevice itself never calls Init.
    device->Init();
    SetMainAudioDevice(std::move(device));
    return GetMainAudioDevice();
}

FAudioDevice* FAudioDeviceManager::GetMainAudioDevice()
{
    return MainDevice().get();
}

void FAudioDeviceManager::SetMainAudioDevice(std::unique_ptr<FAudioDevice> device)
{
    if (MainDevice()) MainDevice()->Teardown();
    MainDevice() = std::move(device);
}

FAudioDevice* FAudioDeviceManager::GetAudioDeviceForWorld(const UWorld* world)
{
    // A null world is not treated as a server world and gets the main device.
    if (world && world->GetNetMode() == NM_DedicatedServer) return nullptr;
    return GetMainAudioDevice();
}
