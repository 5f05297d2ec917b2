// UPackage: the outermost object of everything: "/Script/RKGame" for native classes, "/Game/Maps/Sample"
// for content, "/Engine/Transient" for objects that belong nowhere.
#pragma once

#include "CoreUObject/Object.h"

class UPackage : public UObject
{
    DECLARE_CLASS(UPackage, UObject)

public:
    using UObject::UObject;

    bool IsScriptPackage() const { return GetName().StartsWith("/Script/"); }
    bool IsDirty() const { return m_dirty; }
    void SetDirtyFlag(bool bDirty) { m_dirty = bDirty; }

private:
    bool m_dirty = false;
};
