/*
 * Holds a shared path result in an object and copies its point locations into a reflected array.
 */
#include "Navigation/NavigationPath.h"

IMPLEMENT_CLASS(UNavigationPath, "/Script/Engine", CLASS_None)

void UNavigationPath::DeclareReflection(FClassBuilder& c)
{
    c.Property("PathPoints", &UNavigationPath::PathPoints, CPF_Transient);
    c.Function("IsValid", &UNavigationPath::IsValid);
    c.Function("IsPartial", &UNavigationPath::IsPartial);
    c.Function("GetPathLength", &UNavigationPath::GetPathLength);
}

void UNavigationPath::SetPath(FNavPathSharedPtr path)
{
    m_path = std::move(path);
    // Emptied before the null check, so setting a null path also drops the previous path's points.
    PathPoints.Reset();
    if (!m_path.IsValid()) return;
    for (const FNavPathPoint& point : m_path->PathPoints) PathPoints.Add(point.Location);
}
