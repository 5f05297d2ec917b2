// Bullet alone, in metres as the physics scene keeps it, with the scene's box margins: the reference
// that tests and benchmarks ask beside the scene.
#pragma once

#include <btBulletCollisionCommon.h>

#include "Core/Math/Transform.h"

#include <memory>
#include <vector>

namespace PhysicsTest
{
inline btVector3 ToBulletMetres(const FVector& v) { return btVector3(v.X * 0.01f, v.Y * 0.01f, v.Z * 0.01f); }

inline btTransform ToBulletTransform(const FTransform& at)
{
    const FQuat q = at.GetRotation().GetNormalized();
    return btTransform(btQuaternion(q.X, q.Y, q.Z, q.W), ToBulletMetres(at.GetTranslation()));
}

// A box of these half extents (cm) with the margin the scene gives it.
inline std::unique_ptr<btBoxShape> MakeBulletBox(const FVector& halfCm)
{
    const btVector3 half = ToBulletMetres(halfCm);
    auto box = std::make_unique<btBoxShape>(half);
    box->setMargin(btMin(0.004f, 0.2f * half.minAxis()));
    return box;
}

struct FBulletReferenceWorld
{
    FBulletReferenceWorld() : Dispatcher(&Configuration), World(&Dispatcher, &Broadphase, &Configuration) {}
    ~FBulletReferenceWorld()
    {
        for (auto& object : Objects) World.removeCollisionObject(object.get());
    }
    FBulletReferenceWorld(const FBulletReferenceWorld&) = delete;
    FBulletReferenceWorld& operator=(const FBulletReferenceWorld&) = delete;

    // A shape the world keeps.
    btCollisionObject& Add(std::unique_ptr<btCollisionShape> shape, const btTransform& at)
    {
        Shapes.push_back(std::move(shape));
        return AddObject(*Shapes.back(), at);
    }
    // A shape the caller keeps (a plain collision object is static).
    btCollisionObject& AddObject(btCollisionShape& shape, const btTransform& at, int group = btBroadphaseProxy::DefaultFilter,
                                 int mask = btBroadphaseProxy::AllFilter)
    {
        auto object = std::make_unique<btCollisionObject>();
        object->setWorldTransform(at);
        object->setCollisionShape(&shape);
        World.addCollisionObject(object.get(), group, mask);
        Objects.push_back(std::move(object));
        return *Objects.back();
    }
    // A static box that pairs with nothing static.
    void AddStaticBox(const FVector& halfCm, const FTransform& at)
    {
        Shapes.push_back(MakeBulletBox(halfCm));
        AddObject(*Shapes.back(), ToBulletTransform(at), btBroadphaseProxy::StaticFilter,
                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    }

    btDefaultCollisionConfiguration Configuration;
    btCollisionDispatcher Dispatcher;
    btDbvtBroadphase Broadphase;
    btCollisionWorld World;
    std::vector<std::unique_ptr<btCollisionShape>> Shapes;
    std::vector<std::unique_ptr<btCollisionObject>> Objects;
};
}
