// FScriptClassAsset: script classes from content. The game's Blueprint classes are, for us, a file
//
//   {"type": "Class",
//    "parent": "/Script/Engine.Actor",              (a native class, or another script class's path)
//    "defaults": {"m_health": 150, "m_tag": "Door"},  (the class default object's properties)
//    "components": {"Mesh": {"m_size": 3},           (its default subobjects, by name)
//                   "Pivot": {"class": "/Script/Engine.SceneComponent"}},  (one the class adds)
//    "implements": ["ReceiveBeginPlay"]}             (script events the class implements)
//
// Content/Foo/BP_Door.json makes the class "BP_Door_C" in the package "/Game/Foo/BP_Door"; its objects
// are built by the nearest native class's constructor and start from the class default object, so the
// defaults and component overrides show on every instance. A script parent is loaded first (a cycle is
// reported, not followed). Values are in the engine's text form (FJsonPropertyImporter).
// A component entry with a "class" that names no subobject of the parent's objects adds a default
// subobject of that class to this class and its children (an actor hangs a scene component under its
// root); with a name the parent's objects have it only overrides, and the "class" is not used.
#pragma once

#include "Content/AssetLoader.h"

class FScriptClassAsset
{
public:
    // The "Class" factory.
    static UObject* Create(const FAssetLoadContext& context);
    // The class a content file names: "/Script/Engine.Actor", "AActor", "Actor", "/Game/Foo/BP_Base"
    // or "/Game/Foo/BP_Base.BP_Base_C" (loaded when needed). Null when there is none (not logged).
    static UClass* ResolveClass(const FString& classText);
    // The script class that stands for a registered native class (FNativeScriptClassRegistry).
    static UClass* MakeNativeScriptClass(const FString& longPackageName, UClass* nativeClass);
};
