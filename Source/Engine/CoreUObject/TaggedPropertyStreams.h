// What save games ask of the tagged property format beyond UStruct::SerializeTaggedProperties: writing
// against defaults (a value equal to its default is left out, so a fresh profile is a short one),
// reading the names and types that earlier builds wrote, and archives that resolve the object paths
// inside tagged values themselves (the save game's asset gathering, the checked path reader).
#pragma once

#include "Core/CoreMinimal.h"

class FArchive;
class UObject;
class UStruct;

// An archive that decides what the object paths of tagged values it reads become. inOutObject holds
// the value the reference had before the read; a resolver may leave it so.
class IObjectPathResolver
{
public:
    virtual ~IObjectPathResolver() = default;
    virtual void ResolveObjectPath(const FString& path, UObject*& inOutObject) = 0;
};

namespace UE::TaggedProperties
{
// Writes data's tagged properties as SerializeTaggedProperties does, leaving out, in a save-game
// archive, each property whose value equals its value in defaults (a container of the same type;
// null writes every one). A struct-valued property is written against the defaults' struct in turn;
// the elements of arrays, sets and maps are always written whole. Saving archives only.
void SerializeAgainstDefaults(const UStruct* type, FArchive& ar, void* data, const void* defaults);

// From now on a stream entry named oldName of type oldType is read into owner's property named
// propertyName (an own property of owner). The old stored form must read as the property's own type
// reads: a renamed member, or an array of int32 now of uint32. Call it from DeclareReflection.
void AddReadAlias(const UStruct* owner, const char* oldName, const char* oldType, FName propertyName);
}
