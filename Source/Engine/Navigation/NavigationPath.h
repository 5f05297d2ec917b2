// UNavigationPath: a found path as an object script code can hold (what
// FindPathToLocationSynchronously returns): the points, whether it is partial, and the path itself.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "Navigation/NavMeshPath.h"

class UNavigationPath : public UObject
{
    DECLARE_CLASS(UNavigationPath, UObject)

public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);

    void SetPath(FNavPathSharedPtr path);
    FNavPathSharedPtr GetPath() const { return m_path; }
    bool IsValid() const { return m_path.IsValid() && m_path->IsValid(); }
    bool IsPartial() const { return m_path.IsValid() && m_path->IsPartial(); }
    float GetPathLength() const { return m_path.IsValid() ? m_path->GetLength() : -1.f; }

    TArray<FVector> PathPoints;

private:
    FNavPathSharedPtr m_path;
};
