// FObjectAsset: a data asset, one object of a native (or script) class with its properties set:
//
//   {"type": "Object", "class": "/Script/RKGame.QSpawnRule", "properties": {"m_weight": 2.5}}
//
// Content/Spawning/SR_Default.json makes the object "SR_Default" in the package
// "/Game/Spawning/SR_Default". Values are in the engine's text form (FJsonPropertyImporter); the
// object's PostLoad runs once its properties are set.
#pragma once

#include "Content/AssetLoader.h"

class FObjectAsset
{
public:
    // The "Object" factory.
    static UObject* Create(const FAssetLoadContext& context);
};
