// FMapLoader: reads the map files of the content folder into worlds and levels.
//
// A map "/Game/Maps/Sample" is the file Content/Maps/Sample.json (the content folder's file scheme,
// FAssetPaths; tests move the content root with FAssetPaths::SetContentRootForTests):
//   {
//     "type": "World",
//     "worldSettings": { "class": "/Script/Engine.WorldSettings", "properties": { "KillZ": "-5000" } },
//     "levelScript": "/Game/Maps/BP_Sample_LevelScript",   (the level's script actor class; optional)
//     "actors": [ { "class": "/Script/Engine.PlayerStart", "name": "PlayerStart_0",
//                   "location": [0, 0, 100], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//                   "properties": { "PlayerStartTag": "Red" }, "components": { "Root": { ... } } } ],
//     "geometry": [ { "type": "box", "center": [0, 0, -50], "extent": [5000, 5000, 50], "rotation": [0, 0, 0] },
//                   { "type": "convex", "points": [[...], ...] },
//                   { "type": "mesh", "vertices": [[...], ...], "indices": [0, 1, 2, ...] } ],
//     "streamingLevels": [ { "package": "/Game/Maps/Sample_Yard", "loaded": true, "visible": true } ],
//     "burnableGround": [ { "min": [0, 0, 0], "max": [1024, 512, 0], "spacing": 128 },
//                         { "points": [[100, 200, 0], [300, 200, 0]] } ],
//     "staticLootPositions": [ { "owner": "LootContainer_Shed", "localIndex": 0, "location": [0, 0, 0],
//                                "rotation": [0, 0, 0], "scale": [1, 1, 1], "randomiseYaw": false, "physicalise": false,
//                                "initialVelocity": [0, 0, 0], "initialAngularVelocity": [0, 0, 0], "attachBone": "None" } ]
//   }
// "burnableGround" lists the level's ground growth (foliage) that fire can burn, as instance positions
// (ULevel::BurnableGroundInstances): an area is a rectangle filled row by row (x outer, y inner) with
// one instance every "spacing" units (at least 16; z from "min"), points are taken as they stand.
// At most MaxBurnableGroundInstances instances per level; the rest is left out with a warning.
// "staticLootPositions" are the level's placed loot positions (ULevel::m_staticLootPositions) in file
// order: the index is the position id. "owner" names a placed actor of the same level; only "location"
// is required. At most MaxStaticLootPositions; a malformed entry keeps its slot as an empty position
// (no owner, identity transform) with a warning, so later ids stay the file's.
// A streamed level's file has the same form without worldSettings and streamingLevels.
// Property values are the engine's text form ("(X=1,Y=2,Z=3)", "True", "/Script/Engine.Pawn").
#pragma once

#include "Engine/World.h"

class FMapLoader
{
public:
    static constexpr int32 MaxBurnableGroundInstances = 1 << 20;
    static constexpr int32 MaxStaticLootPositions = 1 << 18;

    // A new world for the map; null with an error text when the file is missing or malformed.
    static UWorld* LoadWorld(const FString& mapPackage, EWorldType::Type worldType, FString& outError);
    // A level of a streamed package, owned by the world but not shown yet; null when it can not be read.
    static ULevel* LoadLevel(UWorld* world, FName packageName);
    // The file a package name maps to; false for names outside the content folder.
    static bool GetMapFilename(const FString& mapPackage, FString& outFilename);
    // "/Game/Maps/Sample" from "Sample", "/Game/Maps/Sample", "/Game/Maps/Sample.Sample"; empty when invalid.
    static FString NormalizeMapName(const FString& mapName);
    // Installs LoadLevel as the world's streamed-level loader.
    static void Install();
};
