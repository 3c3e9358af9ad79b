#pragma once
// Bullet's headers, read as system headers so our warning flags do not apply
// to them. Private to engine/physics.
#pragma GCC system_header
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
