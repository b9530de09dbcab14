// Dents: which hits dent, how far a vertex moves with its distance from the contact, and the 0.5
// limit against the undamaged shape.

#include <memory>

#include "platform/mesh/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "vehicle_test_support.hpp"

namespace vehicle_test {
namespace {

class DentTest : public VehicleWorld {
 protected:
  void SetUp() override {
    VehicleWorld::SetUp();
    car = SpawnCar({0, 30, 0});
    ASSERT_NE(car, nullptr);
    Steps(1);
    Physics::SetGravity(Vector3::zero());
    car->rigid->SetVelocity(Vector3::zero());

    GameObject* bodyObject = Objects::Create("Body");
    bodyObject->transform().SetParent(&car->transform(), false);
    filter = bodyObject->AddComponent<MeshFilter>();
    contact = car->transform().TransformPoint({0, 0.8f, 2.1f});
    const Vector3 p = bodyObject->transform().InverseTransformPoint(contact);
    // At the contact, at exactly the damage radius, halfway, and far away.
    shape = std::make_shared<Mesh>("panel");
    shape->SetVertices({p, p + Vector3{0.5f, 0, 0}, p + Vector3{0.25f, 0, 0}, p + Vector3{0, 2, 0}});
    shape->SetTriangles({0, 1, 2, 0, 2, 3});
    filter->SetSharedMesh(shape);
    undented = shape->vertices();
    car->deformableMeshFilters = {filter};
    car->randomizeVertices = 0;  // exact positions; the noise has its own test
    wall = Objects::Create("Wall");
  }
  /// A head-on hit: the contact normal points back at the car (−z), the wall comes at it at `speed`.
  Collision HeadOn(float speed, Vector3 normal = {0, 0, -1}) {
    Collision c;
    c.gameObject = wall;
    c.contacts.push_back({contact, normal});
    c.relativeVelocity = {0, 0, -speed};
    return c;
  }
  Vector3 Vertex(int i) { return filter->mesh()->vertices()[static_cast<std::size_t>(i)]; }
  Vector3 Undented(int i) { return undented[static_cast<std::size_t>(i)]; }

  C_CarController* car = nullptr;
  MeshFilter* filter = nullptr;
  std::shared_ptr<Mesh> shape;  ///< the shared mesh the filter starts from
  std::vector<Vector3> undented;
  GameObject* wall = nullptr;
  Vector3 contact;
};

TEST_F(DentTest, AnImpactUnderFiveLeavesTheMeshAndFiveDents) {
  car->OnCollisionEnter(HeadOn(4.99f));
  EXPECT_TRUE(car->originalMeshData.empty()) << "nothing is copied before the first dent";
  EXPECT_EQ(Vertex(0), Undented(0));
  car->OnCollisionEnter(HeadOn(5.0f));
  ASSERT_EQ(car->originalMeshData.size(), 1u);
  EXPECT_EQ(car->originalMeshData[0].meshVerts.size(), 4u);
  // localVector = relative velocity in vehicle axes / 50; the vertex at the contact moves by all of it.
  EXPECT_NEAR(car->localVector.z, -0.1f, 1e-6f);
  EXPECT_NEAR((Vertex(0) - Undented(0)).z, -0.1f, 1e-5f);
}

TEST_F(DentTest, HitsAlongTheVehiclesVerticalNeverDent) {
  for (Vector3 rv : {Vector3{0, -40, 0}, Vector3{0, 0, -40}, Vector3{3, -40, 7}}) {
    Collision c = HeadOn(0, {0, 1, 0});
    c.relativeVelocity = rv;
    car->OnCollisionEnter(c);
  }
  EXPECT_TRUE(car->originalMeshData.empty());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Vertex(i), Undented(i));
}

TEST_F(DentTest, PushFallsOffLinearlyToNothingAtTheDamageRadius) {
  car->OnCollisionEnter(HeadOn(10.0f));  // push 0.2 at the contact
  EXPECT_NEAR((Vertex(0) - Undented(0)).magnitude(), 0.2f, 1e-5f);
  EXPECT_NEAR((Vertex(2) - Undented(2)).magnitude(), 0.1f, 1e-5f);  // halfway out
  EXPECT_EQ(Vertex(1), Undented(1));  // exactly at the radius
  EXPECT_EQ(Vertex(3), Undented(3));
}

TEST_F(DentTest, NoVertexEverEndsMoreThanHalfAUnitFromItsUndentedPlace) {
  car->damageMultiplier = 0.8f;
  car->OnCollisionEnter(HeadOn(50.0f));  // a push of 0.8 at the contact
  Vector3 moved = Vertex(0) - Undented(0);
  EXPECT_NEAR(moved.magnitude(), 0.5f, 1e-5f);
  EXPECT_NEAR(moved.normalized().z, -1.0f, 1e-5f);
  EXPECT_NEAR((Vertex(2) - Undented(2)).magnitude(), 0.4f, 1e-5f);  // (0.5 − 0.25) / 0.5 × 0.8
  // Later dents add up, but only to the same limit against the undamaged shape.
  contact = car->transform().TransformPoint(Vertex(2));
  for (int i = 0; i < 3; ++i) car->OnCollisionEnter(HeadOn(50.0f));
  EXPECT_NEAR((Vertex(2) - Undented(2)).magnitude(), 0.5f, 1e-5f);
  EXPECT_NEAR((Vertex(0) - Undented(0)).magnitude(), 0.5f, 1e-5f);
}

TEST_F(DentTest, NoiseMovesEachVertexByAFiveHundredthOfRandomize) {
  car->randomizeVertices = 1;
  car->damageRadius = 0.5f;
  Collision c = HeadOn(5.0f);
  c.relativeVelocity = {0, 0, -5.0f};
  car->OnCollisionEnter(c);
  // At the contact: push 0.1 along −z plus noise of length 1/500 in a direction fixed by the position.
  const Vector3 moved = Vertex(0) - Undented(0);
  const Vector3 noise = moved - Vector3{0, 0, -0.1f};
  EXPECT_NEAR(noise.magnitude(), 0.002f, 1e-5f);
}

TEST_F(DentTest, DentsAreTheVehiclesOwnTheSharedMeshStaysUndamaged) {
  car->OnCollisionEnter(HeadOn(20.0f));
  EXPECT_TRUE(filter->ownsMesh());
  EXPECT_NE(Vertex(0), Undented(0));
  EXPECT_EQ(shape->vertices(), undented);
}

}  // namespace
}  // namespace vehicle_test
