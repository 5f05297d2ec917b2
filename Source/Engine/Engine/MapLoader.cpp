/*
 * Turns JSON map files into worlds and levels. A map name is normalised, mapped to a file and
 * parsed, then a reader for each section fills a ULevel from it. LoadWorld builds a whole world
 * this way, with settings and streaming entries, while LoadLevel builds one streamed level for a
 * world that exists already and reaches UWorld through Install. Both call the readers in the same
 * order, because loot positions look up their owners among the actors made before them. An
 * unreadable file fails the load; a malformed entry inside it costs at most that entry.
 */
#include <nlohmann/json.hpp>

#include <cmath>

#include "Engine/MapLoader.h"

#include "Content/AssetPaths.h"
#include "Core/Misc/FileHelper.h"
#include "Engine/WorldSettings.h"
#include "GameFramework/LevelScriptActor.h"

DEFINE_LOG_CATEGORY_STATIC(LogMapLoader, Log, All);

namespace
{
using json = nlohmann::json;

// Accepts exactly three numbers, so [1, 2] and [1, 2, "3"] both give false. The output is written
// only after all three have passed, which lets callers preset a default and ignore the result.
bool ReadVector(const json& value, FVector& out)
{
    if (!value.is_array() || value.size() != 3) return false;
    for (const json& v : value)
    {
        if (!v.is_number()) return false;
    }
    out = FVector(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
    return true;
}

// Goes through a local vector so that a failed read leaves the output untouched, as ReadVector
// does. [0, 90, 0] is a yaw of 90.
bool ReadRotator(const json& value, FRotator& out)
{
    FVector v;
    if (!ReadVector(value, v)) return false;
    out = FRotator(v.X, v.Y, v.Z);  // pitch, yaw, roll
    return true;
}

// Sets one property of an object (or of a struct inside it) from the engine's text form.
bool ApplyProperty(UObject* object, const std::string& key, const json& value, const FString& context)
{
    // FNAME_Find looks the name up without adding it to the name table, so a misspelt key in a
    // file leaves no new name behind.
    FProperty* property = object->GetClass()->FindPropertyByName(FName(key.c_str(), FNAME_Find));
    if (!property)
    {
        UE_LOG(LogMapLoader, Warning, "%s: %s has no property %s", *context, *object->GetName(), key.c_str());
        return false;
    }
    FString text;
    // Text goes through unchanged, true becomes "True" and a number is printed back, so 0.5
    // becomes "0.5". Null, lists and objects are refused, which means a struct has to be given as
    // one string such as "(X=1,Y=2,Z=3)".
    if (value.is_string()) text = FString(value.get<std::string>());
    else if (value.is_boolean()) text = value.get<bool>() ? "True" : "False";
    else if (value.is_number()) text = FString(value.dump());
    else
    {
        UE_LOG(LogMapLoader, Warning, "%s: %s.%s wants a text value", *context, *object->GetName(), key.c_str());
        return false;
    }
    // The text is parsed straight into the object's own memory at the property's place.
    if (!property->ImportText(*text, property->ContainerPtrToValuePtr(object)))
    {
        UE_LOG(LogMapLoader, Warning, "%s: bad value for %s.%s: %s", *context, *object->GetName(), key.c_str(), *text);
        return false;
    }
    return true;
}

void ApplyProperties(UObject* object, const json& properties, const FString& context)
{
    if (!properties.is_object()) return;
    // nlohmann's default object type keeps its keys sorted, so properties are applied in key order
    // and not in file order. The result of each is ignored: one bad property is logged and the
    // others still apply.
    for (auto it = properties.begin(); it != properties.end(); ++it) ApplyProperty(object, it.key(), it.value(), context);
}

// Each shape is built completely in a local and moved into the level only if every check passed,
// so StaticGeometry never holds a half-read shape.
void ReadGeometry(ULevel* level, const json& list, const FString& context)
{
    if (!list.is_array()) return;
    int32 index = 0;
    for (const json& entry : list)
    {
        // Counted before any check, so the number in a warning is the entry's place in the file,
        // starting at 1, however many were left out before it.
        ++index;
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
        {
            UE_LOG(LogMapLoader, Warning, "%s: geometry %d has no type", *context, index);
            continue;
        }
        FWorldGeometryShape shape;
        const std::string type = entry["type"].get<std::string>();
        FVector location = FVector::ZeroVector, scale = FVector::OneVector;
        FRotator rotation = FRotator::ZeroRotator;
        if (entry.contains("center")) ReadVector(entry["center"], location);
        // Read after "center", so "location" wins when an entry has both.
        if (entry.contains("location")) ReadVector(entry["location"], location);
        if (entry.contains("rotation")) ReadRotator(entry["rotation"], rotation);
        if (entry.contains("scale")) ReadVector(entry["scale"], scale);
        shape.Transform = FTransform(rotation, location, scale);
        if (entry.contains("name") && entry["name"].is_string()) shape.Name = FName(entry["name"].get<std::string>().c_str());
        if (entry.contains("material") && entry["material"].is_string()) shape.PhysMaterial = FName(entry["material"].get<std::string>().c_str());
        bool ok = true;
        if (type == "box")
        {
            shape.Type = EWorldGeometryType::Box;
            // All three extents must be above zero: [100, 100, 0] is refused as a flat box.
            ok = entry.contains("extent") && ReadVector(entry["extent"], shape.BoxExtent) && shape.BoxExtent.GetMin() > 0.0f;
        }
        else if (type == "convex" || type == "mesh")
        {
            shape.Type = type == "convex" ? EWorldGeometryType::ConvexHull : EWorldGeometryType::TriangleMesh;
            // Both shape types accept either key, with "points" taken first. With neither, a null
            // value stands in and fails the list check below.
            const json& points = entry.contains("points") ? entry["points"] : entry.contains("vertices") ? entry["vertices"] : json();
            if (!points.is_array()) ok = false;
            // A range loop over a JSON object or a single value would still visit elements, so
            // anything but a list is swapped for an empty one.
            for (const json& p : points.is_array() ? points : json::array())
            {
                FVector v;
                if (!ReadVector(p, v)) { ok = false; break; }
                shape.Vertices.Add(v);
            }
            if (ok && shape.Type == EWorldGeometryType::TriangleMesh)
            {
                const json& indices = entry.contains("indices") ? entry["indices"] : json();
                // Only whole triangles, and at least one: 6 indices pass, 4 or 0 do not.
                ok = indices.is_array() && indices.size() % 3 == 0 && !indices.empty();
                for (const json& i : indices.is_array() ? indices : json::array())
                {
                    // With 4 vertices, index 3 passes and 4 fails. The comparison is made in 64
                    // bits before the cast below, so a huge index can not wrap round into the
                    // valid range. The vertices must have been read by now, since their count is
                    // the limit.
                    if (!i.is_number_integer() || i.get<int64>() < 0 || i.get<int64>() >= shape.Vertices.Num()) { ok = false; break; }
                    shape.Indices.Add(static_cast<int32>(i.get<int64>()));
                }
            }
            // Four points are the fewest that can enclose a volume.
            if (shape.Type == EWorldGeometryType::ConvexHull && shape.Vertices.Num() < 4) ok = false;
        }
        else
        {
            ok = false;
        }
        if (!ok)
        {
            UE_LOG(LogMapLoader, Warning, "%s: geometry %d (%s) is malformed; left out", *context, index, type.c_str());
            continue;
        }
        level->StaticGeometry.Add(std::move(shape));
    }
}

// False means malformed, and the caller logs it. An area that is well formed but too large returns
// true, because it has logged its own warning and a second one would be misleading. Nothing is
// appended until every check has passed, so the level's own array can be passed as the output.
bool ReadBurnableArea(const json& entry, TArray<FVector>& out, const FString& context, int32 index)
{
    FVector min, max;
    if (!entry.contains("min") || !entry.contains("max") || !ReadVector(entry["min"], min) || !ReadVector(entry["max"], max)) return false;
    // Used when the entry gives no "spacing"; one that is present but not a number makes the entry
    // malformed.
    float spacing = 128.0f;
    if (entry.contains("spacing"))
    {
        if (!entry["spacing"].is_number()) return false;
        spacing = entry["spacing"].get<float>();
    }
    // a tiny or non-finite spacing would fill memory with instances
    if (!(spacing >= 16.0f) || !FMath::IsFinite(spacing) || min.ContainsNaN() || max.ContainsNaN()) return false;
    // Equal bounds are allowed and give a single row or column. The z values are not compared,
    // since only the one from "min" is used.
    if (!(min.X <= max.X) || !(min.Y <= max.Y)) return false;
    // The added one counts the starting edge: 0 to 1024 at spacing 128 is floor(8) + 1 = 9
    // columns, and 0 to 512 is 5 rows, so 45 instances. If the span is not a multiple of the
    // spacing, the last instance falls short of "max".
    const double countX = std::floor((double(max.X) - min.X) / spacing) + 1.0;
    const double countY = std::floor((double(max.Y) - min.Y) / spacing) + 1.0;
    // Compared in double, before the casts below, so a vast area can not overflow an int32. The
    // output already holds the instances of earlier entries, which makes this a limit for the
    // whole level and not for one area.
    if (countX * countY + out.Num() > FMapLoader::MaxBurnableGroundInstances)
    {
        UE_LOG(LogMapLoader, Warning, "%s: burnable ground %d holds more than %d instances; left out", *context, index,
               FMapLoader::MaxBurnableGroundInstances);
        return true;
    }
    // Both counts are at least 1 and their product is within the limit, so each fits an int32
    // here.
    for (int32 ix = 0; ix < static_cast<int32>(countX); ++ix)
    {
        for (int32 iy = 0; iy < static_cast<int32>(countY); ++iy) out.Add(FVector(min.X + ix * spacing, min.Y + iy * spacing, min.Z));
    }
    return true;
}

void ReadBurnableGround(ULevel* level, const json& list, const FString& context)
{
    if (!list.is_array())
    {
        UE_LOG(LogMapLoader, Warning, "%s: burnableGround is not a list; left out", *context);
        return;
    }
    int32 index = 0;
    for (const json& entry : list)
    {
        ++index;
        bool ok = entry.is_object();
        // An entry with "points" is read as a point list even if it has "min" and "max" too.
        if (ok && entry.contains("points"))
        {
            const json& points = entry["points"];
            ok = points.is_array();
            // Points are gathered here first, so one bad point discards the whole entry instead of
            // leaving the points before it in the level.
            TArray<FVector> read;
            for (const json& p : ok ? points : json::array())
            {
                FVector v;
                if (!ReadVector(p, v) || v.ContainsNaN()) { ok = false; break; }
                read.Add(v);
            }
            // An entry that would pass the limit is dropped whole, not cut short. Reading goes on,
            // so a smaller entry after it may still fit, and the continue skips the "malformed"
            // warning at the end of the loop.
            if (ok && read.Num() + level->BurnableGroundInstances.Num() > FMapLoader::MaxBurnableGroundInstances)
            {
                UE_LOG(LogMapLoader, Warning, "%s: burnable ground %d holds more than %d instances; left out", *context, index,
                       FMapLoader::MaxBurnableGroundInstances);
                continue;
            }
            if (ok) level->BurnableGroundInstances.Append(read);
        }
        else if (ok)
        {
            ok = ReadBurnableArea(entry, level->BurnableGroundInstances, context, index);
        }
        if (!ok) UE_LOG(LogMapLoader, Warning, "%s: burnable ground %d is malformed; left out", *context, index);
    }
}

// Placed actors: made in the level with their names, placed and given their property values. They come
// alive (components registered, initialised) when the level is added to the world.
void ReadActors(ULevel* level, const json& list, const FString& context)
{
    if (!list.is_array()) return;
    int32 index = 0;
    for (const json& entry : list)
    {
        ++index;
        if (!entry.is_object() || !entry.contains("class") || !entry["class"].is_string())
        {
            UE_LOG(LogMapLoader, Warning, "%s: actor %d has no class", *context, index);
            continue;
        }
        const std::string classPath = entry["class"].get<std::string>();
        // The base class passed here restricts the path to actor classes. Abstract ones are
        // refused next because they can not be instantiated.
        UClass* cls = StaticLoadClass(AActor::StaticClass(), nullptr, classPath.c_str());
        if (!cls || cls->HasAnyClassFlags(CLASS_Abstract))
        {
            UE_LOG(LogMapLoader, Warning, "%s: actor %d: class %s is not a placeable actor class", *context, index, classPath.c_str());
            continue;
        }
        FName name;
        if (entry.contains("name") && entry["name"].is_string()) name = FName(entry["name"].get<std::string>().c_str());
        // The lookup covers only objects directly inside this level, so the same name may be used
        // in another level. Clearing the name makes NewObject choose a free one instead of
        // clashing with the object that holds it.
        if (!name.IsNone() && StaticFindObjectFast(nullptr, level, name))
        {
            UE_LOG(LogMapLoader, Warning, "%s: actor name %s is used twice; the second gets a new name", *context, *name.ToString());
            name = NAME_None;
        }
        AActor* actor = NewObject<AActor>(level, cls, name, RF_Transactional);
        if (!actor) continue;
        actor->SetLevel(level);
        // Marks the actor as one that came with the map and was not spawned during play.
        actor->bNetStartup = true;
        level->AddActor(actor);
        const FString actorContext = context + ":" + actor->GetName();
        if (entry.contains("properties")) ApplyProperties(actor, entry["properties"], actorContext);
        // as a spawned actor: one that replicates is simulated on the other side, so the server sends it
        actor->SetRemoteRole(actor->GetIsReplicated() ? ROLE_SimulatedProxy : ROLE_None);
        if (entry.contains("components") && entry["components"].is_object())
        {
            const json& components = entry["components"];
            // Keys are matched against objects that already exist inside the actor, so this
            // section can change components but never create them.
            for (auto it = components.begin(); it != components.end(); ++it)
            {
                UObject* component = StaticFindObjectFast(nullptr, actor, FName(it.key().c_str(), FNAME_Find));
                if (!component)
                {
                    UE_LOG(LogMapLoader, Warning, "%s: no component %s", *actorContext, it.key().c_str());
                    continue;
                }
                ApplyProperties(component, it.value(), actorContext);
            }
        }
        FVector location = FVector::ZeroVector, scale = FVector::OneVector;
        FRotator rotation = FRotator::ZeroRotator;
        if (entry.contains("location")) ReadVector(entry["location"], location);
        if (entry.contains("rotation")) ReadRotator(entry["rotation"], rotation);
        if (entry.contains("scale")) ReadVector(entry["scale"], scale);
        // This comes after the component properties, so the entry's placement replaces a relative
        // transform set on the root there. Keys left out count too: without "location" the root
        // goes to the origin, and without "scale" it gets a scale of 1.
        if (USceneComponent* root = actor->GetRootComponent())
        {
            root->RelativeLocation = location;
            root->RelativeRotation = rotation;
            root->RelativeScale3D = scale;
            // The relative fields are written directly, so the world transform has to be
            // recomputed by hand.
            root->UpdateComponentToWorld(true);
        }
    }
}

// An absent key leaves the value; one of another type is malformed.
bool ReadOptionalBool(const json& entry, const char* key, bool& out)
{
    if (!entry.contains(key)) return true;
    if (!entry[key].is_boolean()) return false;
    out = entry[key].get<bool>();
    return true;
}

// The level's placed loot positions, in the file's order (the index is the position id). A malformed
// entry keeps its slot as an empty position (no owner, at the origin) with a warning, so the ids after
// it stay those of the file on every machine; an owner the level does not hold leaves the position
// without one. Warnings name positions by their id.
void ReadStaticLootPositions(ULevel* level, const json& list, const FString& context)
{
    if (!list.is_array())
    {
        UE_LOG(LogMapLoader, Warning, "%s: staticLootPositions is not a list; left out", *context);
        return;
    }
    for (const json& entry : list)
    {
        // Each pass adds exactly one position, real or empty, so the count before adding is the
        // entry's index in the file. This holds as long as the array starts out empty.
        const int32 id = level->m_staticLootPositions.Num();
        // Stopping here, and not skipping, keeps the ids handed out so far unbroken.
        if (id >= FMapLoader::MaxStaticLootPositions)
        {
            UE_LOG(LogMapLoader, Warning, "%s: more than %d loot positions; the rest is left out", *context, FMapLoader::MaxStaticLootPositions);
            return;
        }
        FQManagedLootPosition position;
        FVector location = FVector::ZeroVector, scale = FVector::OneVector;
        FRotator rotation = FRotator::ZeroRotator;
        // Only "location" is required. An optional key may be missing, but one that is present
        // must parse or the whole entry counts as malformed.
        bool ok = entry.is_object() && entry.contains("location") && ReadVector(entry["location"], location);
        if (ok && entry.contains("rotation")) ok = ReadRotator(entry["rotation"], rotation);
        if (ok && entry.contains("scale")) ok = ReadVector(entry["scale"], scale);
        if (ok && entry.contains("initialVelocity")) ok = ReadVector(entry["initialVelocity"], position.m_initialVelocity);
        if (ok && entry.contains("initialAngularVelocity")) ok = ReadVector(entry["initialAngularVelocity"], position.m_initialAngularVelocity);
        ok = ok && !location.ContainsNaN() && !scale.ContainsNaN() && !position.m_initialVelocity.ContainsNaN() &&
             !position.m_initialAngularVelocity.ContainsNaN() && FMath::IsFinite(rotation.Pitch) && FMath::IsFinite(rotation.Yaw) &&
             FMath::IsFinite(rotation.Roll);
        if (ok && entry.contains("localIndex"))
        {
            // Checked in 64 bits before the cast: 2147483647 passes, 2147483648 does not.
            ok = entry["localIndex"].is_number_integer() && entry["localIndex"].get<int64>() >= 0 && entry["localIndex"].get<int64>() <= MAX_int32;
            if (ok) position.m_localIndex = static_cast<int32>(entry["localIndex"].get<int64>());
        }
        ok = ok && ReadOptionalBool(entry, "randomiseYaw", position.m_randomiseYaw) && ReadOptionalBool(entry, "physicalise", position.m_physicaliseActor);
        if (ok && entry.contains("attachBone"))
        {
            ok = entry["attachBone"].is_string();
            if (ok) position.m_lootAttachBone = FName(entry["attachBone"].get<std::string>().c_str());
        }
        // Only the type is checked here. A string that names no actor is handled further down and
        // does not cost the entry its other values.
        if (ok && entry.contains("owner")) ok = entry["owner"].is_string();
        if (!ok)
        {
            UE_LOG(LogMapLoader, Warning, "%s: loot position %d is malformed; its slot stays empty", *context, id);
            // Adds a fresh default and not the local position, which may be partly filled by the
            // time a check fails.
            level->m_staticLootPositions.AddDefaulted();
            continue;
        }
        position.m_lootTransform = FTransform(rotation, location, scale);
        if (entry.contains("owner"))
        {
            const std::string owner = entry["owner"].get<std::string>();
            // Works only once ReadActors has filled the level. If the file used a name twice, it
            // finds the first actor, as the second was renamed. The cast gives null when the name
            // belongs to something that is not an actor.
            position.m_owningActor = Cast<AActor>(StaticFindObjectFast(nullptr, level, FName(owner.c_str(), FNAME_Find)));
            if (!position.m_owningActor) UE_LOG(LogMapLoader, Warning, "%s: loot position %d names no actor %s of the level", *context, id, owner.c_str());
        }
        level->m_staticLootPositions.Add(position);
    }
}

// The level's script actor, of the class the map names ("levelScript"); none without one.
void ReadLevelScript(ULevel* level, const json& map, const FString& context)
{
    if (!map.contains("levelScript")) return;
    if (!map["levelScript"].is_string())
    {
        UE_LOG(LogMapLoader, Warning, "%s: \"levelScript\" wants a class path", *context);
        return;
    }
    const std::string classPath = map["levelScript"].get<std::string>();
    UClass* cls = StaticLoadClass(ALevelScriptActor::StaticClass(), nullptr, classPath.c_str());
    if (!cls || cls->HasAnyClassFlags(CLASS_Abstract))
    {
        UE_LOG(LogMapLoader, Warning, "%s: level script class %s is not a level script actor class", *context, classPath.c_str());
        return;
    }
    ALevelScriptActor* script = NewObject<ALevelScriptActor>(level, cls, NAME_None, RF_Transactional);
    if (!script) return;
    script->SetLevel(level);
    script->bNetStartup = true;
    // The script joins the actor list like a placed actor, so in LoadWorld the registering loop
    // reaches it as well; the pointer set below is an extra, direct way to it.
    level->AddActor(script);
    level->LevelScriptActor = script;
}

// Reports failure as text and logs nothing itself: LoadWorld passes the text to its caller,
// LoadLevel writes it to the log.
bool ReadMapFile(const FString& mapPackage, json& out, FString& error)
{
    FString filename;
    if (!FMapLoader::GetMapFilename(mapPackage, filename))
    {
        error = FString::Printf("'%s' is not a map name", *mapPackage);
        return false;
    }
    FString text;
    if (!FFileHelper::LoadFileToString(text, *filename))
    {
        error = FString::Printf("Failed to load map '%s': no file %s", *mapPackage, *filename);
        return false;
    }
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value. A
    // file whose top level is a list is refused too, because the sections are looked up by key.
    out = json::parse(text.GetStd(), nullptr, false);
    if (out.is_discarded() || !out.is_object())
    {
        error = FString::Printf("Failed to load map '%s': %s is not a map file", *mapPackage, *filename);
        return false;
    }
    return true;
}
}

// " Sample.Sample " is trimmed, cut at the first dot to "Sample" and becomes "/Game/Maps/Sample".
// "/Engine/Sample" gives an empty string, which callers take as invalid. The cut also means that
// no ".." is left in a result. A full name passes unchanged, so normalising it again in
// GetMapFilename does no harm.
FString FMapLoader::NormalizeMapName(const FString& rawName)
{
    FString name = rawName.TrimStartAndEnd();
    int32 dot = INDEX_NONE;
    if (name.FindChar('.', dot)) name = name.Left(dot);
    if (name.IsEmpty()) return FString();
    if (!name.StartsWith("/")) name = "/Game/Maps/" + name;
    if (!name.StartsWith("/Game/")) return FString();
    return name;
}

bool FMapLoader::GetMapFilename(const FString& mapPackage, FString& outFilename)
{
    // a name from a client or a command line must not reach outside the content folder
    const FString package = NormalizeMapName(mapPackage);
    return !package.IsEmpty() && FAssetPaths::TryConvertLongPackageNameToFilename(package, outFilename);
}

UWorld* FMapLoader::LoadWorld(const FString& mapName, EWorldType::Type worldType, FString& outError)
{
    const FString mapPackage = NormalizeMapName(mapName);
    json map;
    // Nothing has been created yet, so a failed read leaves no world to clean up.
    if (!ReadMapFile(mapPackage, map, outError)) return nullptr;

    UClass* settingsClass = AWorldSettings::StaticClass();
    // Points into the parsed map, so it is valid only while that local lives. Here and below
    // contains comes before each [] access, as [] on a non-const json would insert a missing key.
    const json* settings = map.contains("worldSettings") && map["worldSettings"].is_object() ? &map["worldSettings"] : nullptr;
    if (settings && settings->contains("class") && (*settings)["class"].is_string())
    {
        // A class that can not be loaded is not fatal: the world gets the default settings class,
        // and the properties are still applied to it.
        UClass* cls = StaticLoadClass(AWorldSettings::StaticClass(), nullptr, (*settings)["class"].get<std::string>().c_str());
        if (cls) settingsClass = cls;
        else UE_LOG(LogMapLoader, Warning, "%s: world settings class %s not found; using the engine's", *mapPackage,
                    (*settings)["class"].get<std::string>().c_str());
    }
    UWorld* world = UWorld::CreateWorld(worldType, mapPackage, settingsClass);
    // The settings object exists only after CreateWorld has run, so its properties can not be
    // applied any earlier.
    if (settings && settings->contains("properties")) ApplyProperties(world->GetWorldSettings(), (*settings)["properties"], mapPackage);
    ULevel* level = world->PersistentLevel;
    if (map.contains("geometry")) ReadGeometry(level, map["geometry"], mapPackage);
    if (map.contains("actors")) ReadActors(level, map["actors"], mapPackage);
    if (map.contains("burnableGround")) ReadBurnableGround(level, map["burnableGround"], mapPackage);
    if (map.contains("staticLootPositions")) ReadStaticLootPositions(level, map["staticLootPositions"], mapPackage);
    ReadLevelScript(level, map, mapPackage);
    if (map.contains("streamingLevels") && map["streamingLevels"].is_array())
    {
        for (const json& entry : map["streamingLevels"])
        {
            if (!entry.is_object() || !entry.contains("package") || !entry["package"].is_string()) continue;
            // Short names work here too: "Sample_Yard" becomes "/Game/Maps/Sample_Yard".
            const FString package = NormalizeMapName(FString(entry["package"].get<std::string>()));
            if (package.IsEmpty()) continue;
            ULevelStreaming* streaming = NewObject<ULevelStreaming>(world);
            // Giving the number explicitly keeps an ending such as "_2" in the name's text instead
            // of splitting it off as a number.
            streaming->PackageName = FName(*package, NAME_NO_NUMBER_INTERNAL);
            // Only what is wanted is recorded; the streamed level's own file is not read here.
            streaming->bShouldBeLoaded = entry.value("loaded", false);
            streaming->bShouldBeVisible = entry.value("visible", false);
            world->StreamingLevels.Add(streaming);
        }
    }
    // the persistent level's actors come alive now; InitializeActorsForPlay initialises them
    for (AActor* actor : TArray<AActor*>(level->Actors))
    {
        // The loop runs over a copy of the actor list because registering components may add or
        // remove actors. An actor in the copy may therefore have been destroyed since, hence the
        // check.
        if (actor && !actor->IsPendingKill()) actor->RegisterAllComponents();
    }
    UE_LOG(LogMapLoader, Log, "Loaded map %s: %d actors, %d geometry pieces, %d streaming levels", *mapPackage, level->Actors.Num(),
           level->StaticGeometry.Num(), world->StreamingLevels.Num());
    return world;
}

ULevel* FMapLoader::LoadLevel(UWorld* world, FName packageName)
{
    const FString package = packageName.ToString();
    json map;
    FString error;
    if (!ReadMapFile(package, map, error))
    {
        UE_LOG(LogMapLoader, Warning, "%s", *error);
        return nullptr;
    }
    UPackage* levelPackage = CreatePackage(nullptr, *package);
    // The object has the same name in each streamed level; the package around it tells them apart.
    ULevel* level = NewObject<ULevel>(levelPackage, FName("PersistentLevel"));
    // Set before the readers run, so the actors they make are in a level that already knows its
    // world.
    level->OwningWorld = world;
    if (map.contains("geometry")) ReadGeometry(level, map["geometry"], package);
    if (map.contains("actors")) ReadActors(level, map["actors"], package);
    if (map.contains("burnableGround")) ReadBurnableGround(level, map["burnableGround"], package);
    if (map.contains("staticLootPositions")) ReadStaticLootPositions(level, map["staticLootPositions"], package);
    ReadLevelScript(level, map, package);
    // Unlike LoadWorld, this registers no components; that waits until the level is added to the
    // world. "worldSettings" and "streamingLevels" in the file are ignored.
    return level;
}

void FMapLoader::Install()
{
    // The world can not stream levels through LoadLevel until this has run, so call it before the
    // first one is needed.
    UWorld::SetLevelLoader(&FMapLoader::LoadLevel);
}
